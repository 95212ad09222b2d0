#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Export.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace Interface {

// How an interface forwards. Only values above 6 describe a forwarding interface; lower values
// mean that the interface does not forward (yet) in any model.
enum IntfForwardingModel : std::uint8_t {
  intfForwardingModelUnknown = 0,
  intfForwardingModelBridged = 7,
  intfForwardingModelRouted = 8,
};
ZAMO_ENUM_NAMES(IntfForwardingModel, intfForwardingModelUnknown, intfForwardingModelBridged,
                intfForwardingModelRouted)

// The generic status of one interface, kept by the agent that owns the interface and read by
// everyone else. The name of the entity is the interface's name. Single-threaded, like every
// entity: read and written on the thread of the agent that mounted it.
class PELLIX_EXPORT IntfStatus : public Zamo::Entity {
  ZAMO_ENTITY(IntfStatus, "Interface::IntfStatus");
  ZAMO_CONSTANT(258, Pakto::IntfId, intfId);
  ZAMO_ATTRIBUTE(262, IntfForwardingModel, forwardingModel, intfForwardingModelUnknown);
  ZAMO_ATTRIBUTE(263, std::uint32_t, mtu, 1500);

 public:
  explicit IntfStatus(Pakto::IntfId const& intfId)
      : Zamo::Entity(intfId.stringValue()), intfId_(intfId) {}
  explicit IntfStatus(std::string const& name) : IntfStatus(Pakto::IntfId(name)) {}
};

}  // namespace Interface
