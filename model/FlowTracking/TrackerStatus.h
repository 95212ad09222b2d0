#pragma once

#include <string>

#include "model/FlowTracking/ExporterStatus.h"
#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// The operator-visible status of one configured tracker: whether it holds a hardware tracker,
// why not, and the status of its exporters. Event-loop thread only.
class TrackerStatus : public Zamo::Entity {
  ZAMO_ENTITY(TrackerStatus, "FlowTracking::TrackerStatus");
  ZAMO_ATTRIBUTE(258, bool, active, false);
  ZAMO_ATTRIBUTE(259, TrackerInactiveReason, inactiveReason, trackerReasonNone);
  ZAMO_ENTITY_COLLECTION(260, std::string, ExporterStatus, expStatus);

 public:
  explicit TrackerStatus(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
