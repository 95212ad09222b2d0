#pragma once

#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// The congestion settings in force for one hardware tracker: each configured value, or its
// default. Held by the tracker's hardware configuration. Event-loop thread only.
class EffectiveCongestionConfig : public Zamo::Entity {
  ZAMO_ENTITY(EffectiveCongestionConfig, "FlowTracking::EffectiveCongestionConfig");
  ZAMO_ATTRIBUTE(258, DampingTimeout, dampingTimeout);
  ZAMO_ATTRIBUTE(259, CongestionInterval, interval);

 public:
  explicit EffectiveCongestionConfig(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
