#pragma once

#include <cstdint>
#include <string>

#include "platform/entity/Entity.h"

namespace FlowTracking {

// A request to an agent: each increment of `templateExportReq` asks every hardware exporter of
// every tracker to send its templates again. Event-loop thread only.
class AgentReq : public Zamo::Entity {
  ZAMO_ENTITY(AgentReq, "FlowTracking::AgentReq");
  ZAMO_COUNTER(258, std::uint32_t, templateExportReq);

 public:
  explicit AgentReq(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
