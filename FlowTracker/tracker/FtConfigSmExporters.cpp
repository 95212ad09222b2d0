#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/tracker/FtConfigSm.h"

namespace FlowTracking {

void FtConfigSm::handleExpConfig(Pellix::String const& name) {
  FT_TRACE(4, "FtConfigSm::handleExpConfig %s %s", ftName_, name);
  Pellix::Ptr<ExporterConfig const> const expConfig =
      ftConfig_ ? ftConfig_->expConfig(name) : Pellix::Ptr<ExporterConfig>();
  if (expConfig) {
    Pellix::Ptr<HwFlowTracking::ExporterConfig> const hwExpConfig = hwFtConfig_->expConfigIs(name);
    Pellix::Ptr<ExporterStatus> const expStatus = ftStatus_->expStatusIs(name);
    Capabilities const swCapabilities = configSm_->swCapabilities();
    // A configuration entity replaced under the same name is a new exporter: the old one goes
    // first, so that the find-or-create below never meets other inputs.
    if (Pellix::Ptr<ExpConfigSm> present = expConfigSm(name);
        present &&
        !present->zamoInputsEqual(
            ftName_, expConfig, expStatus, hwExpConfig, hwFtConfig_, configSm_->ipStatus(),
            configSm_->ip6Status(), configSm_->allVrfStatusLocal(), configSm_->allIntfStatusDir(),
            configSm_->capabilities(), swCapabilities, scheduler_, configSm_->namquestRequest(),
            configSm_->namquestRecord(), configSm_)) {
      FT_TRACE(3, "FtConfigSm::handleExpConfig %s %s replaced", ftName_, name);
      present = nullptr;
      removeExporter(name);
      handleExpConfig(name);
      return;
    }
    expConfigSmIs(name, ftName_, expConfig, expStatus, hwExpConfig, hwFtConfig_,
                  configSm_->ipStatus(), configSm_->ip6Status(), configSm_->allVrfStatusLocal(),
                  configSm_->allIntfStatusDir(), configSm_->capabilities(), swCapabilities,
                  scheduler_, configSm_->namquestRequest(), configSm_->namquestRecord(), configSm_);
  } else {
    removeExporter(name);
  }
  updateReservedGroupExporters(name);
}

void FtConfigSm::removeExporter(Pellix::String const& name) {
  FT_TRACE(3, "FtConfigSm::handleExpConfig %s removing %s", ftName_, name);
  expConfigSmDel(name);
  hwFtConfig_->expConfigDel(name);
  ftStatus_->expStatusDel(name);
  hwFtConfig_->resolvedExporterDel(name);
  hwFtConfig_->waitingExporterDel(name);
  if (evalExportersTask_) evalExportersTask_->scheduleTask();
}

void FtConfigSm::handleExpConfig() {
  FT_TRACE(4, "FtConfigSm::handleExpConfig %s", ftName_);
  if (!hwFtConfig_ || !ftConfig_) return;
  // Exporters of an earlier run may have freed slots while their machines were built; nobody
  // would be offered them without one evaluation after the pass.
  bool const hadHwExporters = !hwFtConfig_->expConfigAll().empty();
  for (auto const& name : hwFtConfig_->resolvedExporterAll()) {
    if (ftConfig_->expConfigAll().contains(name)) handleExpConfig(Pellix::String(name));
  }
  for (auto const& name : hwFtConfig_->waitingExporterAll()) {
    if (ftConfig_->expConfigAll().contains(name)) handleExpConfig(Pellix::String(name));
  }
  hwFtConfig_->waitingExporterDelAll();
  for (auto const& e : ftConfig_->expConfigAll()) {
    if (!expConfigSm(e.key)) handleExpConfig(Pellix::String(e.key));
  }
  for (auto const& e : hwFtConfig_->expConfigAll()) {
    if (!ftConfig_->expConfigAll().contains(e.key)) handleExpConfig(Pellix::String(e.key));
  }
  if (hadHwExporters && !initialized() && evalExportersTask_) evalExportersTask_->scheduleTask();
}

Pellix::Ptr<ExpConfigSm> FtConfigSm::expConfigSmIs(
    Pellix::String const& expName, Pellix::String const& ftName,
    Pellix::Ptr<ExporterConfig const> const& expConfig,
    Pellix::Ptr<ExporterStatus> const& expStatus,
    Pellix::Ptr<HwFlowTracking::ExporterConfig> const& hwExpConfig,
    Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
    Pellix::Ptr<Ip::Status const> const& ipStatus, Pellix::Ptr<Ip6::Status const> const& ip6Status,
    Pellix::Ptr<Ip::AllVrfStatusLocal const> const& allVrfStatusLocal,
    Pellix::Ptr<Interface::AllIntfStatusDir const> const& allIntfStatusDir,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities,
    Capabilities const& swCapabilities, Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
    Pellix::Ptr<Namquest::ResolutionRequestDir> const& namquestRequest,
    Pellix::Ptr<Namquest::ResolutionRecordDir const> const& namquestRecord,
    ConfigSmBase* configSm) {
  return Zamo::childIs(
      expConfigSm_, expName,
      [&] {
        return ExpConfigSm::ExpConfigSmIs(expName, ftName, expConfig, expStatus, hwExpConfig,
                                          hwFtConfig, ipStatus, ip6Status, allVrfStatusLocal,
                                          allIntfStatusDir, capabilities, swCapabilities, scheduler,
                                          namquestRequest, namquestRecord, configSm);
      },
      ftName, expConfig, expStatus, hwExpConfig, hwFtConfig, ipStatus, ip6Status, allVrfStatusLocal,
      allIntfStatusDir, capabilities, swCapabilities, scheduler, namquestRequest, namquestRecord,
      configSm);
}

void FtConfigSm::updateReservedGroupExporters(Pellix::String const& name) {
  bool const configured = ftConfig_ && ftConfig_->expConfigAll().contains(name);
  for (unsigned i = staticGroupIpv4; i <= staticGroupVxlanIpv6; ++i) {
    Pellix::Ptr<HwFlowTracking::FgConfig> const group =
        hwFtConfig_->hwFgConfig(Constants::reservedGroupSeqno(i));
    if (!group) continue;
    if (configured) {
      group->expNameIs(name);
    } else {
      group->expNameDel(name);
    }
  }
}

bool FtConfigSm::offerSlot(Pellix::String const& name) const {
  return configSm_->capabilities()->maxExportersPerTracker() >
             hwFtConfig_->resolvedExporterAll().size() &&
         !hwFtConfig_->resolvedExporterAll().contains(name) && ftConfig_ &&
         ftConfig_->expConfigAll().contains(name) && expConfigSm(name);
}

bool FtConfigSm::evaluationOwed() const {
  if (!hwFtConfig_) return false;
  // An exporter that lost its resolution asked for one; so would one that can take a slot now.
  if (!hwFtConfig_->waitingExporterAll().empty()) return true;
  for (auto const& e : hwFtConfig_->expConfigAll()) {
    if (!offerSlot(e.key)) continue;
    Pellix::Ptr<ExpConfigSm> const sm = expConfigSm(e.key);
    bool const usable =
        e.value->useSflowCollectorConfig() || sm->isValidIpAddr() || sm->isValidIp6Addr();
    if (usable && sm->belowExporterLimits()) return true;
  }
  return false;
}

void FtConfigSm::handleEvalExportersTask() {
  FT_TRACE(4, "FtConfigSm::handleEvalExportersTask %s", ftName_);
  if (!evalExportersTask_ || !evalExportersTask_->taskCurrentlyRunning()) {
    FT_TRACE(3, "Returning because evalExportersTask not running.");
    return;
  }
  for (auto const& name : hwFtConfig_->waitingExporterAll()) {
    if (offerSlot(name)) expConfigSm(name)->handleSrcAddress();
  }
  hwFtConfig_->waitingExporterDelAll();
  for (auto const& e : hwFtConfig_->expConfigAll()) {
    Pellix::String const key = e.key;
    if (offerSlot(key)) expConfigSm(key)->handleSrcAddress();
  }
}

}  // namespace FlowTracking
