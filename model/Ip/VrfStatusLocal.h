#pragma once

#include <cstdint>
#include <string>

#include "model/L3/VrfName.h"
#include "platform/core/Export.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Value.h"

namespace Ip {

// Whether a VRF can carry traffic on this switch.
enum VrfState : std::uint8_t {
  vrfStateInactive = 0,
  vrfStateActive = 1,
};
ZAMO_ENUM_NAMES(VrfState, vrfStateInactive, vrfStateActive)

// The local status of one VRF; usable while its state is vrfStateActive. The entity is named
// after the VRF.
class PELLIX_EXPORT VrfStatusLocal : public Zamo::Entity {
  ZAMO_ENTITY(VrfStatusLocal, "Ip::VrfStatusLocal");
  ZAMO_CONSTANT(258, L3::VrfName, vrfName);
  ZAMO_ATTRIBUTE(259, VrfState, state, vrfStateInactive);

 public:
  explicit VrfStatusLocal(L3::VrfName const& vrfName)
      : Zamo::Entity(vrfName.value()), vrfName_(vrfName) {}
  // Raises Zamo::RangeException for a name longer than a VRF name may be.
  explicit VrfStatusLocal(std::string const& name) : VrfStatusLocal(L3::VrfName(name)) {}
};

}  // namespace Ip
