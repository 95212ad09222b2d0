#pragma once

#include <string>

#include "model/L3/VrfName.h"
#include "platform/core/Export.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace L3::Intf {

// The layer-3 status of one interface: the VRF it routes in. The IPv4 and IPv6 statuses of the
// interface both refer to it, so a VRF change reaches both families through one notification.
// An interface is in the default VRF until told otherwise.
class PELLIX_EXPORT Status : public Zamo::Entity {
  ZAMO_ENTITY(Status, "L3::Intf::Status");
  ZAMO_CONSTANT(258, Pakto::IntfId, intfId);
  ZAMO_ATTRIBUTE(259, L3::VrfName, vrfName, L3::VrfName::defaultVrfName);

 public:
  explicit Status(Pakto::IntfId const& intfId)
      : Zamo::Entity(intfId.stringValue()), intfId_(intfId) {}
  explicit Status(std::string const& name) : Status(Pakto::IntfId(name)) {}
};

}  // namespace L3::Intf
