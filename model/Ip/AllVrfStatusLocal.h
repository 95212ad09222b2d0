#pragma once

#include <string>

#include "model/Ip/VrfStatusLocal.h"
#include "model/L3/VrfName.h"
#include "platform/core/Export.h"
#include "platform/entity/Entity.h"

namespace Ip {

// The local status of every VRF, by VRF name. The collection owns its members: vrfIs(name)
// creates one, vrfDel(name) removes it.
class PELLIX_EXPORT AllVrfStatusLocal : public Zamo::Entity {
  ZAMO_ENTITY(AllVrfStatusLocal, "Ip::AllVrfStatusLocal");
  ZAMO_ENTITY_COLLECTION(258, L3::VrfName, VrfStatusLocal, vrf);

 public:
  explicit AllVrfStatusLocal(std::string const& name = {}) : Zamo::Entity(name) {}
};

}  // namespace Ip
