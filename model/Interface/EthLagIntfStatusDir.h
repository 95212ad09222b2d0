#pragma once

#include <string>

#include "model/Interface/EthLagIntfStatus.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace Interface {

// The status of every port-channel, by interface id. The directory owns its
// members: intfStatusIs(id) creates one, intfStatusDel(id) removes it.
class PELLIX_EXPORT EthLagIntfStatusDir : public Zamo::Entity {
  ZAMO_ENTITY(EthLagIntfStatusDir, "Interface::EthLagIntfStatusDir");
  ZAMO_ENTITY_COLLECTION(386, Pakto::IntfId, EthLagIntfStatus, intfStatus);

 public:
  explicit EthLagIntfStatusDir(std::string const& name = {}) : Zamo::Entity(name) {}
};

}  // namespace Interface
