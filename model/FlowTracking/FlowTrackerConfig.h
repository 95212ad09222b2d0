#pragma once

#include <string>

#include "model/FlowTracking/CongestionConfig.h"
#include "model/FlowTracking/ExporterConfig.h"
#include "model/FlowTracking/FlowGroup.h"
#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// One configured flow tracker: its exporters, flow groups, monitored CPU queues, congestion
// settings (absent when null) and flow-table settings. The group flags are the configuration
// session's commit and resequencing protocol: `groupResequencingInProgress` while the groups are
// renumbered, `groupsCommitted` once the group changes are complete. Event-loop thread only.
class FlowTrackerConfig : public Zamo::Entity {
  ZAMO_ENTITY(FlowTrackerConfig, "FlowTracking::FlowTrackerConfig");
  ZAMO_ENTITY_COLLECTION(258, std::string, ExporterConfig, expConfig);
  ZAMO_ENTITY_COLLECTION(259, std::string, FlowGroup, fgConfig);
  ZAMO_SET(260, std::string, monitoredCpuQueue);
  ZAMO_ATTRIBUTE(261, Pellix::Ptr<CongestionConfig>, congestionConfig);
  ZAMO_ATTRIBUTE(262, InactiveTimeout, inactiveTimeout);
  ZAMO_ATTRIBUTE(263, ActiveInterval, activeInterval);
  ZAMO_ATTRIBUTE(264, FlowTableSize, flowTableSize);
  ZAMO_ATTRIBUTE(265, bool, tcpStateChangeExport, false);
  ZAMO_ATTRIBUTE(266, bool, mplsExport, false);
  ZAMO_ATTRIBUTE(267, bool, groupResequencingInProgress, false);
  ZAMO_ATTRIBUTE(268, bool, groupResequencingDone, false);
  ZAMO_ATTRIBUTE(269, bool, groupsCommitted, false);
  ZAMO_ATTRIBUTE(270, bool, groupsCommitInProgress, false);

 public:
  explicit FlowTrackerConfig(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
