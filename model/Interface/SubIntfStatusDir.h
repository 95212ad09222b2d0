#pragma once

#include <string>

#include "model/Interface/SubIntfStatus.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace Interface {

// The status of every sub-interface, by interface id. The directory owns its
// members: intfStatusIs(id) creates one, intfStatusDel(id) removes it.
class PELLIX_EXPORT SubIntfStatusDir : public Zamo::Entity {
  ZAMO_ENTITY(SubIntfStatusDir, "Interface::SubIntfStatusDir");
  ZAMO_ENTITY_COLLECTION(386, Pakto::IntfId, SubIntfStatus, intfStatus);

 public:
  explicit SubIntfStatusDir(std::string const& name = {}) : Zamo::Entity(name) {}
};

}  // namespace Interface
