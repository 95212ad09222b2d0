#pragma once

#include <cstdint>
#include <string>

#include "model/HwFlowTracking/FtConfig.h"
#include "model/HwFlowTracking/IntfFtConfig.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace HwFlowTracking {

// The hardware flow-tracking configuration that other agents program the hardware from: the
// global sampling, shaper and software-export settings, one tracker per admitted flow tracker,
// and the trackers assigned to interfaces in the ingress and egress directions.
class PELLIX_EXPORT Config : public Zamo::Entity {
  ZAMO_ENTITY(Config, "HwFlowTracking::Config");
  ZAMO_ATTRIBUTE(259, std::uint32_t, sampleRate, 0);
  // Bytes of each sampled packet kept; 0 leaves it to the hardware.
  ZAMO_ATTRIBUTE(260, std::uint16_t, sampleSize, 0);
  ZAMO_ATTRIBUTE(261, std::uint32_t, sampleLimit, 0);
  ZAMO_ATTRIBUTE(262, std::uint32_t, packetBufferShaperRate, 0);
  ZAMO_ATTRIBUTE(263, std::uint32_t, packetBufferShaperBurst, 0);
  ZAMO_ENTITY_COLLECTION(264, Pakto::IntfId, IntfFtConfig, hwIntfFtConfig);
  ZAMO_ENTITY_COLLECTION(265, Pakto::IntfId, IntfFtConfig, hwEgressIntfFtConfig);
  ZAMO_ENTITY_COLLECTION(267, std::string, FtConfig, hwFtConfig);
  ZAMO_ATTRIBUTE(270, bool, swExport, false);
  // Export switches of the hardware, written by the hardware side; see the bit constants.
  ZAMO_ATTRIBUTE(271, std::uint32_t, hwExportFlags, 0);

 public:
  // The bit of hwExportFlags that turns MPLS export on.
  static constexpr std::uint32_t mplsExportFlag = 0x8;

  explicit Config(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace HwFlowTracking
