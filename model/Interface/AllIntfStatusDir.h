#pragma once

#include <string>

#include "model/Interface/IntfStatus.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace Interface {

// The generic status of every interface of any kind, by interface id. The entries refer to
// statuses that the directories of their kind own; this directory only indexes them.
class PELLIX_EXPORT AllIntfStatusDir : public Zamo::Entity {
  ZAMO_ENTITY(AllIntfStatusDir, "Interface::AllIntfStatusDir");
  ZAMO_COLLECTION(386, Pakto::IntfId, Pellix::Ptr<IntfStatus const>, intfStatus);

 public:
  explicit AllIntfStatusDir(std::string const& name = {}) : Zamo::Entity(name) {}
};

}  // namespace Interface
