#pragma once

#include <cstdint>
#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// One configured flow group of a tracker: the traffic it selects (access lists per family and
// encapsulations), its place in the tracker's order, its mirroring and its exporters.
// `groupCommitted` is set by the configuration session when the group's changes are complete.
// Event-loop thread only.
class FlowGroup : public Zamo::Entity {
  ZAMO_ENTITY(FlowGroup, "FlowTracking::FlowGroup");
  ZAMO_ATTRIBUTE(259, std::uint32_t, seqno, 0);
  ZAMO_ATTRIBUTE(261, AccessList, ipAccessList);
  ZAMO_ATTRIBUTE(262, AccessList, ip6AccessList);
  ZAMO_SET(263, EncapType, encapType);
  ZAMO_ATTRIBUTE(264, MirrorConfig, mirrorConfig);
  ZAMO_SET(265, std::string, expName);
  ZAMO_ATTRIBUTE(266, bool, groupCommitted, false);

 public:
  explicit FlowGroup(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
