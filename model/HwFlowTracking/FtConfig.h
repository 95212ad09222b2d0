#pragma once

#include <cstdint>
#include <string>

#include "model/FlowTracking/EffectiveCongestionConfig.h"
#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/ChildEntity.h"
#include "model/HwFlowTracking/ExporterConfig.h"
#include "model/HwFlowTracking/FgConfig.h"
#include "model/HwFlowTracking/HwFgConfigMap.h"
#include "platform/entity/Entity.h"

namespace HwFlowTracking {

// The hardware configuration of one admitted tracker, keyed in the configuration by the tracker
// name: its flow settings, its hardware flow groups (ascending by sequence number) with the
// record of which flow group made which, its exporters and their slot bookkeeping, its
// congestion settings and monitored CPU queues. `hwFgConfigGenId` rises at each tracker commit
// that follows group-level changes, which `hwFgConfigGenIdUpdateNeeded` marks. The name and the
// tracker id are its identity, given at creation.
class PELLIX_EXPORT FtConfig : public Zamo::Entity {
  ZAMO_ENTITY(FtConfig, "HwFlowTracking::FtConfig");
  ZAMO_CONSTANT(258, FlowTracking::FtId, ftId);
  ZAMO_ORDERED_ENTITY_COLLECTION(259, std::uint32_t, FgConfig, hwFgConfig);
  ZAMO_ENTITY_COLLECTION(260, std::string, HwFgConfigMap, hwFgConfigMap);
  ZAMO_COUNTER(261, std::uint32_t, hwFgConfigGenId);
  ZAMO_ATTRIBUTE(262, bool, hwFgConfigGenIdUpdateNeeded, false);
  ZAMO_ATTRIBUTE(263, bool, tcpStateChangeExport, false);
  // CPU-queue name to hardware queue id.
  ZAMO_COLLECTION(264, std::string, std::uint16_t, monitoredCpuQueue);
  ZAMO_ATTRIBUTE(265, FlowTracking::InactiveTimeout, inactiveTimeout);
  ZAMO_ATTRIBUTE(266, FlowTracking::ActiveInterval, activeInterval);
  ZAMO_ATTRIBUTE(267, FlowTracking::FlowTableSize, flowTableSize);
  ZAMO_ATTRIBUTE(268, Pellix::Ptr<FlowTracking::EffectiveCongestionConfig>, congestionConfig);
  ZAMO_ATTRIBUTE(269, bool, mplsExport, false);
  ZAMO_ENTITY_COLLECTION(270, std::string, ExporterConfig, expConfig);
  // Exporters holding one of the tracker's exporter slots.
  ZAMO_SET(271, std::string, resolvedExporter);
  // Exporters that lost their slot and wait for the next evaluation.
  ZAMO_SET(272, std::string, waitingExporter);

 public:
  explicit FtConfig(std::string const& name, FlowTracking::FtId ftId = {})
      : Zamo::Entity(name), ftId_(ftId) {}

  // Another tracker id under a present name is another tracker: find-or-create refuses it.
  bool zamoInputsEqual(FlowTracking::FtId const& id) const { return ftId_ == id; }

  // The effective congestion settings: returned when present under `name`, created otherwise.
  // Present settings of another name raise Zamo::ReinstantiationException.
  Pellix::Ptr<FlowTracking::EffectiveCongestionConfig> congestionConfigIs(std::string const& name) {
    return childEntityIs<congestionConfigAttr>(*this, name);
  }
  // Removes the effective congestion settings; returns them, or null when there were none.
  Pellix::Ptr<FlowTracking::EffectiveCongestionConfig> congestionConfigDel() {
    return childEntityDel<congestionConfigAttr>(*this);
  }

  // A new detached tracker with this tracker's name and id and nothing else; safe to hand to
  // another thread. Never null.
  Pellix::Ptr<FtConfig> instantiate() const { return Zamo::make<FtConfig>(name(), ftId_); }
};

}  // namespace HwFlowTracking
