#pragma once

#include <string>

#include "model/FlowTracking/TrackerStatus.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// The flow-tracking status that operators read: one entry per configured tracker. Written by
// the library. Event-loop thread only.
class Status : public Zamo::Entity {
  ZAMO_ENTITY(Status, "FlowTracking::Status");
  ZAMO_ENTITY_COLLECTION(258, std::string, TrackerStatus, ftStatus);

 public:
  explicit Status(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
