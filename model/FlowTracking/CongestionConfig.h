#pragma once

#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// A tracker's configured congestion settings; a setting left unset takes its default in the
// effective settings. Event-loop thread only.
class CongestionConfig : public Zamo::Entity {
  ZAMO_ENTITY(CongestionConfig, "FlowTracking::CongestionConfig");
  ZAMO_ATTRIBUTE(258, Zamo::Optional<DampingTimeout>, dampingTimeout);
  ZAMO_ATTRIBUTE(259, Zamo::Optional<CongestionInterval>, interval);

 public:
  explicit CongestionConfig(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
