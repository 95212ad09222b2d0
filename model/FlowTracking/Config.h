#pragma once

#include <cstdint>
#include <string>

#include "model/FlowTracking/FlowTrackerConfig.h"
#include "model/FlowTracking/FlowTrackerIntfConfig.h"
#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace FlowTracking {

// One candidate flow-tracking configuration: whether it is enabled, the global sampling,
// offload, shaper and software-export settings, its flow trackers, and which tracker each
// interface is bound to per direction. Agents mount these and hand them to the library, which
// only reads them. Event-loop thread only.
class Config : public Zamo::Entity {
  ZAMO_ENTITY(Config, "FlowTracking::Config");
  ZAMO_ENTITY_COLLECTION(258, std::string, FlowTrackerConfig, flowTrackerConfig);
  ZAMO_ENTITY_COLLECTION(259, Pakto::IntfId, FlowTrackerIntfConfig, flowTrackerIntfConfig);
  ZAMO_ENTITY_COLLECTION(260, Pakto::IntfId, FlowTrackerIntfConfig, flowTrackerEgressIntfConfig);
  ZAMO_ATTRIBUTE(261, bool, enabled, false);
  ZAMO_ATTRIBUTE(262, Zamo::Optional<SampleSize>, sampleSize);
  ZAMO_ATTRIBUTE(263, std::uint32_t, sampleRate, defaultSampleRate);
  ZAMO_ATTRIBUTE(264, Zamo::Optional<std::uint32_t>, sampleLimit);
  ZAMO_ATTRIBUTE(265, bool, hwOffloadIpv4, false);
  ZAMO_ATTRIBUTE(266, bool, hwOffloadIpv6, false);
  ZAMO_ATTRIBUTE(267, std::uint32_t, minSamplesBeforeHwOffload, 0);
  ZAMO_ATTRIBUTE(268, bool, swExport, false);
  ZAMO_SET(269, EncapType, encap);
  ZAMO_SET(270, FilterType, filter);
  ZAMO_ATTRIBUTE(278, PacketBufferRate, packetBufferShaperRate);
  ZAMO_ATTRIBUTE(279, PacketBufferBurst, packetBufferShaperBurst);

 public:
  // One packet in 2^20: the rate that stands for sampling switched off.
  static constexpr std::uint32_t defaultSampleRate = 1048576;

  explicit Config(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
