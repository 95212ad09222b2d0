#pragma once

#include <string>
#include <utility>

#include "model/L3/IntfStatus.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/entity/PtrInterface.h"
#include "platform/net/IntfId.h"
#include "platform/net/IpAddr.h"

namespace Ip {

// The IPv4 status of one interface: its address and the layer-3 status it routes with. The
// layer-3 status is fixed when the status is made and is never null: a status made without one
// gets a layer-3 status of its own, in the default VRF. The address is 0.0.0.0 until one is
// configured.
class PELLIX_EXPORT IpIntfStatus : public Zamo::Entity {
  ZAMO_ENTITY(IpIntfStatus, "Ip::IpIntfStatus");
  ZAMO_CONSTANT(258, Pakto::IntfId, intfId);
  ZAMO_ATTRIBUTE(259, Pakto::IpAddr, addr);
  ZAMO_CONSTANT(260, Pellix::Ptr<L3::Intf::Status const>, l3IntfStatus);

 public:
  explicit IpIntfStatus(Pakto::IntfId const& intfId,
                        Pellix::Ptr<L3::Intf::Status const> l3IntfStatus = nullptr)
      : Zamo::Entity(intfId.stringValue()),
        intfId_(intfId),
        l3IntfStatus_(l3IntfStatus ? std::move(l3IntfStatus)
                                   : Zamo::make<L3::Intf::Status>(intfId)) {}
  explicit IpIntfStatus(std::string const& name) : IpIntfStatus(Pakto::IntfId(name)) {}

  // The find-or-create of a collection returns the present status for the same layer-3
  // status (or when none is named) and refuses another one.
  bool zamoInputsEqual() const { return true; }
  bool zamoInputsEqual(Pellix::Ptr<L3::Intf::Status const> const& l3) const {
    return l3 == l3IntfStatus_;
  }
};

}  // namespace Ip
