#pragma once

#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// Requests to the agents that serve flow tracking: the latest request to clear counters.
// Used on one thread at a time; mirrors copy it to another.
class ConfigReq : public Zamo::Entity {
  ZAMO_ENTITY(ConfigReq, "FlowTracking::ConfigReq");
  ZAMO_ATTRIBUTE(258, ClearCountersReq, clearCounters);

 public:
  explicit ConfigReq(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
