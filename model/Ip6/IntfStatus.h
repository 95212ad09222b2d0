#pragma once

#include <string>
#include <utility>

#include "model/Ip6/AddressInfo.h"
#include "model/L3/IntfStatus.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/entity/PtrInterface.h"
#include "platform/net/IntfId.h"
#include "platform/net/Ip6AddrWithMask.h"

namespace Ip6 {

// The IPv6 status of one interface: its addresses, in the order they were added, and the
// layer-3 status it routes with. The layer-3 status is fixed when the status is made and is
// never null: a status made without one gets a layer-3 status of its own, in the default VRF.
class PELLIX_EXPORT IntfStatus : public Zamo::Entity {
  ZAMO_ENTITY(IntfStatus, "Ip6::IntfStatus");
  ZAMO_CONSTANT(258, Pakto::IntfId, intfId);
  ZAMO_CONSTANT(260, Pellix::Ptr<L3::Intf::Status const>, l3IntfStatus);
  ZAMO_COLLECTION(262, Pakto::Ip6AddrWithMask, AddressInfo, addr);

 public:
  explicit IntfStatus(Pakto::IntfId const& intfId,
                      Pellix::Ptr<L3::Intf::Status const> l3IntfStatus = nullptr)
      : Zamo::Entity(intfId.stringValue()),
        intfId_(intfId),
        l3IntfStatus_(l3IntfStatus ? std::move(l3IntfStatus)
                                   : Zamo::make<L3::Intf::Status>(intfId)) {}
  explicit IntfStatus(std::string const& name) : IntfStatus(Pakto::IntfId(name)) {}

  // The find-or-create of a collection returns the present status for the same layer-3
  // status (or when none is named) and refuses another one.
  bool zamoInputsEqual() const { return true; }
  bool zamoInputsEqual(Pellix::Ptr<L3::Intf::Status const> const& l3) const {
    return l3 == l3IntfStatus_;
  }
};

}  // namespace Ip6
