#pragma once

#include <string>

#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/FgStatus.h"
#include "platform/entity/Entity.h"

namespace HwFlowTracking {

// What the hardware reports of one tracker, keyed by the tracker name: the flow timeouts in
// force and its flow groups. The name is its identity.
class PELLIX_EXPORT FtStatus : public Zamo::Entity {
  ZAMO_ENTITY(FtStatus, "HwFlowTracking::FtStatus");
  ZAMO_ENTITY_COLLECTION(258, std::string, FgStatus, hwFgStatus);
  ZAMO_ATTRIBUTE(260, FlowTracking::InactiveTimeout, inactiveTimeout);
  ZAMO_ATTRIBUTE(261, FlowTracking::ActiveInterval, activeInterval);

 public:
  explicit FtStatus(std::string const& name) : Zamo::Entity(name) {}

  // A new detached tracker with this tracker's name and nothing else; safe to hand to another
  // thread. Never null.
  Pellix::Ptr<FtStatus> instantiate() const { return Zamo::make<FtStatus>(name()); }
};

}  // namespace HwFlowTracking
