#pragma once

#include <cstdint>
#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"

namespace HwFlowTracking {

// What the hardware offers flow tracking, written by the hardware side: the limits on trackers,
// exporters and collectors, the features it supports and the defaults it prefers. A new
// entity declares nothing: every limit 0, every feature off, no defaults.
class PELLIX_EXPORT Capabilities : public Zamo::Entity {
  ZAMO_ENTITY(Capabilities, "HwFlowTracking::Capabilities");
  ZAMO_ATTRIBUTE(258, bool, flowTrackingSupported, false);
  ZAMO_ATTRIBUTE(259, bool, swExportSupported, false);
  ZAMO_ATTRIBUTE(260, std::uint32_t, maxFlowTrackers, 0);
  ZAMO_ATTRIBUTE(261, std::uint32_t, maxExportersPerTracker, 0);
  ZAMO_ATTRIBUTE(262, std::uint32_t, maxSflowExportersPerTracker, 0);
  ZAMO_ATTRIBUTE(263, std::uint32_t, maxCollectorsPerExporter, 0);
  ZAMO_ATTRIBUTE(268, bool, nonDefaultVrfSupported, false);
  ZAMO_ATTRIBUTE(270, bool, hwOffloadIpv4Supported, false);
  ZAMO_ATTRIBUTE(271, bool, hwOffloadIpv6Supported, false);
  ZAMO_ATTRIBUTE(274, bool, flowGroupConfigSupported, false);
  ZAMO_ATTRIBUTE(275, bool, mirroringSupported, false);
  ZAMO_ATTRIBUTE(285, bool, packetBufferShaperSupport, false);
  ZAMO_ATTRIBUTE(286, std::uint32_t, maxPacketBufferShaperRate, 0);
  ZAMO_ATTRIBUTE(287, std::uint32_t, maxPacketBufferShaperBurst, 0);
  // The export format of an exporter that configures none; exportFormatNone when the hardware
  // has no preference.
  ZAMO_ATTRIBUTE(288, FlowTracking::ExportFormat, defaultExportFormat,
                 FlowTracking::exportFormatNone);
  ZAMO_ATTRIBUTE(289, Zamo::Optional<std::uint32_t>, defaultSampleLimit);
  // CPU-queue name to hardware queue id; id 0 means the queue cannot be monitored.
  ZAMO_COLLECTION(296, std::string, std::uint16_t, monitoredCpuQueueSupported);

 public:
  explicit Capabilities(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace HwFlowTracking
