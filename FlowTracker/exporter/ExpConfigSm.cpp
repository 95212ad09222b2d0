#include "FlowTracker/exporter/ExpConfigSm.h"

#include <algorithm>

#include "FlowTracker/root/ConfigSmBase.h"
#include "platform/runtime/TaskInput.h"

namespace FlowTracking {

Pellix::Ptr<ExpConfigSm> ExpConfigSm::ExpConfigSmIs(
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
  return Zamo::create<ExpConfigSm>(expName, ftName, expConfig, expStatus, hwExpConfig, hwFtConfig,
                                   ipStatus, ip6Status, allVrfStatusLocal, allIntfStatusDir,
                                   capabilities, swCapabilities, scheduler, namquestRequest,
                                   namquestRecord, configSm);
}

Pellix::Ptr<ExpConfigSm> expConfigSmFactory(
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
  return ExpConfigSm::ExpConfigSmIs(expName, ftName, expConfig, expStatus, hwExpConfig, hwFtConfig,
                                    ipStatus, ip6Status, allVrfStatusLocal, allIntfStatusDir,
                                    capabilities, swCapabilities, scheduler, namquestRequest,
                                    namquestRecord, configSm);
}

ExpConfigSm::ExpConfigSm(Pellix::String const& expName, Pellix::String const& ftName,
                         Pellix::Ptr<ExporterConfig const> const& expConfig,
                         Pellix::Ptr<ExporterStatus> const& expStatus,
                         Pellix::Ptr<HwFlowTracking::ExporterConfig> const& hwExpConfig,
                         Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
                         Pellix::Ptr<Ip::Status const> const& ipStatus,
                         Pellix::Ptr<Ip6::Status const> const& ip6Status,
                         Pellix::Ptr<Ip::AllVrfStatusLocal const> const& allVrfStatusLocal,
                         Pellix::Ptr<Interface::AllIntfStatusDir const> const& allIntfStatusDir,
                         Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities,
                         Capabilities const& swCapabilities,
                         Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
                         Pellix::Ptr<Namquest::ResolutionRequestDir> const& namquestRequest,
                         Pellix::Ptr<Namquest::ResolutionRecordDir const> const& namquestRecord,
                         ConfigSmBase* configSm)
    : expName_(expName),
      ftName_(ftName),
      expConfig_(this, expConfig),
      expStatus_(expStatus),
      hwExpConfig_(hwExpConfig),
      hwFtConfig_(this, hwFtConfig),
      ipStatus_(this, ipStatus),
      ip6Status_(this, ip6Status),
      allVrfStatusLocal_(this, allVrfStatusLocal),
      allIntfStatusDir_(allIntfStatusDir),
      capabilities_(this, capabilities),
      swCapabilities_(swCapabilities),
      scheduler_(scheduler),
      namquestRequest_(namquestRequest),
      namquestRecord_(this, namquestRecord),
      configSm_(configSm),
      ipIntfStatus_(this),
      ip6IntfStatus_(this),
      vrfStatusLocal_(this),
      localIntfStatus_(this),
      ipL3Status_(this),
      ip6L3Status_(this),
      evalCollectorsTask_(this) {
  handleDscpValue();
  handleIpfixVersion();
  handleTemplateInterval();
  requireInput(expConfig_, "expConfig");
  requireInput(expStatus_, "expStatus");
  requireInput(hwExpConfig_, "hwExpConfig");
  requireInput(hwFtConfig_, "hwFtConfig");
  requireInput(capabilities_, "capabilities");
  requireInput(scheduler_, "scheduler");
  requireInput(configSm_, "configSm");
  if (namquestRecord_) {
    for (auto const& e : namquestRecord_->recordAll()) recordIs(e.value);
  }
  collectorPcapIs(expConfig_->collectorPcap());
  // A hardware collector left by an earlier run goes when none is configured now.
  if (!collectorPcap_) hwExpConfig_->collectorPcapDel();
  handleInitialized();
}

ExpConfigSm::~ExpConfigSm() {
  hasNotificationActiveIs(false);
  cleanUpNamquestRequests();
  zamoDoZombieReactors(true);
  for (auto const& e : record_) e.value->ownerIs(nullptr);
  if (collectorPcap_) collectorPcap_->expConfigSmIs(nullptr);
  evalCollectorsTaskDel();
  record_.clear();
  collectorPcap_ = nullptr;
}

bool ExpConfigSm::zamoInputsEqual(
    Pellix::String const& ftName, Pellix::Ptr<ExporterConfig const> const& expConfig,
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
    ConfigSmBase* configSm) const {
  return ftName == ftName_ && expConfig == expConfig_.ptr() && expStatus == expStatus_ &&
         hwExpConfig == hwExpConfig_ && hwFtConfig == hwFtConfig_.ptr() &&
         ipStatus == ipStatus_.ptr() && ip6Status == ip6Status_.ptr() &&
         allVrfStatusLocal == allVrfStatusLocal_.ptr() && allIntfStatusDir == allIntfStatusDir_ &&
         capabilities == capabilities_.ptr() &&
         Capabilities::isEq(swCapabilities, swCapabilities_) && scheduler == scheduler_ &&
         namquestRequest == namquestRequest_ && namquestRecord == namquestRecord_.ptr() &&
         configSm == configSm_;
}

void ExpConfigSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  for (auto const& e : record_) e.value->hasNotificationActiveIs(on);
  if (collectorPcap_) collectorPcap_->hasNotificationActiveIs(on);
}

void ExpConfigSm::zamoDoZombieReactors(bool marked) {
  if (zamoMarkedForDeletion() == marked) return;
  for (auto const& e : record_) e.value->zamoDoZombieReactors(marked);
  if (collectorPcap_) collectorPcap_->zamoDoZombieReactors(marked);
  Zamo::PtrInterface::zamoDoZombieReactors(marked);
}

void ExpConfigSm::handleInitialized() {
  FT_TRACE(4, "ExpConfigSm::handleInitialized %s %s", ftName_, expName_);
  Pellix::String const taskName = "EvalCollectorsTask-" + ftName_;
  expStatus_->inactiveReasonIs(Pakto::ipv4, ExporterInactiveReason(0));
  expStatus_->inactiveReasonIs(Pakto::ipv6, ExporterInactiveReason(0));
  evalCollectorsTaskIs(scheduler_, 3, taskName);
  handleExportFormat();
  handleLocalIntf();
  handleVrfNameip4();
  handleVrfNameip6();
  handleCollectorHostAndPort();
  handleUseSflowCollectorConfig();
  initializedIs(true);
}

void ExpConfigSm::handleDscpValue() {
  FT_TRACE(4, "ExpConfigSm::handleDscpValue %s", expName_);
  if (!hwExpConfig_) return;
  hwExpConfig_->dscpValueIs(expConfig_ ? expConfig_->dscpValue() : Pakto::DscpValue());
}

void ExpConfigSm::handleIpfixVersion() {
  FT_TRACE(4, "ExpConfigSm::handleIpfixVersion %s", expName_);
  if (!hwExpConfig_) return;
  hwExpConfig_->ipfixVersionIs(expConfig_ ? expConfig_->ipfixVersion() : IpfixVersion());
}

void ExpConfigSm::handleTemplateInterval() {
  FT_TRACE(4, "ExpConfigSm::handleTemplateInterval %s", expName_);
  if (!hwExpConfig_) return;
  hwExpConfig_->templateIntervalIs(expConfig_ ? expConfig_->templateInterval()
                                              : TemplateInterval());
}

void ExpConfigSm::handleIpfixMtu() {
  FT_TRACE(4, "ExpConfigSm::handleIpfixMtu %s", expName_);
  std::uint32_t mtu = expConfig_->ipfixMtu().value();
  if (localIntfStatus_) mtu = std::max(std::min(localIntfStatus_->mtu(), mtu), IpfixMtu::minMtu);
  if (hwExpConfig_->ipfixMtu().value() == mtu) return;
  FT_TRACE(3, "ExpConfigSm::handleIpfixMtu %s ipfixMtu %s", expName_, mtu);
  hwExpConfig_->ipfixMtuIs(IpfixMtu(mtu));  // IpfixMtu raises the range error outside its bounds
}

void ExpConfigSm::handleExportFormat() {
  FT_TRACE(4, "ExpConfigSm::handleExportFormat %s", expName_);
  resolveExporter();
  ExportFormat format = expConfig_->exportFormat();
  if (format == exportFormatNone) format = capabilities_->defaultExportFormat();
  if (format == exportFormatNone) format = swCapabilities_.defaultExportFormat();
  FT_TRACE(3, "ExpConfigSm::handleExportFormat %s exportFormat %s", expName_, format);
  hwExpConfig_->exportFormatIs(format);
  setExporterInactiveReason();
  // An exporter refused under one format's limit gets its chance under the new one.
  if (initialized()) scheduleEvalExporters();
}

void ExpConfigSm::handleUseSflowCollectorConfig() {
  FT_TRACE(4, "ExpConfigSm::handleUseSflowCollectorConfig %s", expName_);
  hwExpConfig_->useSflowCollectorConfigIs(expConfig_->useSflowCollectorConfig());
  updateExporterResolved();
}

void ExpConfigSm::localIntfStatusIs(Pellix::Ptr<Interface::IntfStatus const> const& s) {
  if (s == localIntfStatus_.ptr()) return;
  localIntfStatus_ = s;
  if (s && !zamoMarkedForDeletion()) handleIpfixMtu();
}

Pellix::Ptr<Interface::IntfStatus const> ExpConfigSm::localIntfStatusDel() {
  Pellix::Ptr<Interface::IntfStatus const> old = localIntfStatus_.ptr();
  localIntfStatus_ = nullptr;
  return old;
}

void ExpConfigSm::handleCollectorPcapConfig() {
  FT_TRACE(4, "ExpConfigSm::handleCollectorPcapConfig %s", expName_);
  collectorPcapIs(expConfig_->collectorPcap());
}

void ExpConfigSm::collectorPcapIs(Pellix::Ptr<CollectorPcap const> const& pcap) {
  bool const marked = zamoMarkedForDeletion();
  if (Pellix::Ptr<PcapCollectorSm> m = collectorPcap_) {
    if (m->collectorPcap() == pcap) return;
    if (!pcap) {
      collectorPcap_ = nullptr;
      m->zamoDoZombieReactors(true);
      m->expConfigSmIs(nullptr);
      return;
    }
    m->notifierIs(pcap);
    m->zamoDoZombieReactors(marked);
    return;
  }
  if (!pcap) return;
  Pellix::Ptr<PcapCollectorSm> m = Zamo::make<PcapCollectorSm>(nullptr, this);
  m->hasNotificationActiveIs(true);
  collectorPcap_ = m;
  m->notifierIs(pcap);
  m->zamoDoZombieReactors(marked);
}

Pellix::Ptr<CollectorPcap const> ExpConfigSm::collectorPcapDel() {
  Pellix::Ptr<PcapCollectorSm> m = std::move(collectorPcap_);
  if (!m) return nullptr;
  m->zamoDoZombieReactors(true);
  m->expConfigSmIs(nullptr);
  m->hasNotificationActiveIs(false);
  return m->collectorPcap();
}

void ExpConfigSm::scheduleEvalExporters() const {
  Pellix::Ptr<FtConfigSm> tracker = configSm_->ftConfigSm(ftName_);
  if (!tracker || !tracker->evalExportersTask()) {
    FT_TRACE(3, "ExpConfigSm::scheduleEvalExporters %s no tracker machine %s", expName_, ftName_);
    return;
  }
  tracker->evalExportersTask()->scheduleTask();
}

}  // namespace FlowTracking
