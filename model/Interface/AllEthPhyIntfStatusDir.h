#pragma once

#include <string>

#include "model/Interface/EthPhyIntfStatus.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace Interface {

// The status of every physical Ethernet port, by interface id. The directory owns its
// members: intfStatusIs(id) creates one, intfStatusDel(id) removes it.
class PELLIX_EXPORT AllEthPhyIntfStatusDir : public Zamo::Entity {
  ZAMO_ENTITY(AllEthPhyIntfStatusDir, "Interface::AllEthPhyIntfStatusDir");
  ZAMO_ENTITY_COLLECTION(386, Pakto::IntfId, EthPhyIntfStatus, intfStatus);

 public:
  explicit AllEthPhyIntfStatusDir(std::string const& name = {}) : Zamo::Entity(name) {}
};

}  // namespace Interface
