#include "FlowTracker/exporter/ExpConfigSm.h"

#include <algorithm>

#include "FlowTracker/root/ConfigSmBase.h"
#include "platform/runtime/TaskInput.h"

namespace FlowTracking {

Pellix::Ptr<ExpConfigSm> ExpConfigSm::ExpConfigSmIs(Inputs const& in) {
  return Zamo::create<ExpConfigSm>(in);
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

ExpConfigSm::ExpConfigSm(Inputs const& in)
    : in_(in),
      expConfig_(this, in.expConfig),
      hwFtConfig_(this, in.hwFtConfig),
      ipStatus_(this, in.ipStatus),
      ip6Status_(this, in.ip6Status),
      allVrfStatusLocal_(this, in.allVrfStatusLocal),
      capabilities_(this, in.capabilities),
      namquestRecord_(this, in.namquestRecord),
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
  requireInput(in_.expStatus, "expStatus");
  requireInput(in_.hwExpConfig, "hwExpConfig");
  requireInput(hwFtConfig_, "hwFtConfig");
  requireInput(capabilities_, "capabilities");
  requireInput(in_.scheduler, "scheduler");
  requireInput(in_.configSm, "configSm");
  if (namquestRecord_) {
    for (auto const& e : namquestRecord_->recordAll()) recordIs(e.value);
  }
  collectorPcapIs(expConfig_->collectorPcap());
  // A hardware collector left by an earlier run goes when none is configured now.
  if (!collectorPcap_) in_.hwExpConfig->collectorPcapDel();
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
  FT_TRACE(4, "ExpConfigSm::handleInitialized %s %s", in_.ftName, in_.expName);
  Pellix::String const taskName = "EvalCollectorsTask-" + in_.ftName;
  in_.expStatus->inactiveReasonIs(Pakto::ipv4, ExporterInactiveReason(0));
  in_.expStatus->inactiveReasonIs(Pakto::ipv6, ExporterInactiveReason(0));
  evalCollectorsTaskIs(in_.scheduler, 3, taskName);
  handleExportFormat();
  handleLocalIntf();
  handleVrfNameip4();
  handleVrfNameip6();
  handleCollectorHostAndPort();
  handleUseSflowCollectorConfig();
  initializedIs(true);
}

void ExpConfigSm::handleDscpValue() {
  FT_TRACE(4, "ExpConfigSm::handleDscpValue %s", in_.expName);
  if (!in_.hwExpConfig) return;
  in_.hwExpConfig->dscpValueIs(expConfig_ ? expConfig_->dscpValue() : Pakto::DscpValue());
}

void ExpConfigSm::handleIpfixVersion() {
  FT_TRACE(4, "ExpConfigSm::handleIpfixVersion %s", in_.expName);
  if (!in_.hwExpConfig) return;
  in_.hwExpConfig->ipfixVersionIs(expConfig_ ? expConfig_->ipfixVersion() : IpfixVersion());
}

void ExpConfigSm::handleTemplateInterval() {
  FT_TRACE(4, "ExpConfigSm::handleTemplateInterval %s", in_.expName);
  if (!in_.hwExpConfig) return;
  in_.hwExpConfig->templateIntervalIs(expConfig_ ? expConfig_->templateInterval()
                                                 : TemplateInterval());
}

void ExpConfigSm::handleIpfixMtu() {
  FT_TRACE(4, "ExpConfigSm::handleIpfixMtu %s", in_.expName);
  std::uint32_t mtu = expConfig_->ipfixMtu().value();
  if (localIntfStatus_) mtu = std::max(std::min(localIntfStatus_->mtu(), mtu), IpfixMtu::minMtu);
  if (in_.hwExpConfig->ipfixMtu().value() == mtu) return;
  FT_TRACE(3, "ExpConfigSm::handleIpfixMtu %s ipfixMtu %s", in_.expName, mtu);
  in_.hwExpConfig->ipfixMtuIs(IpfixMtu(mtu));  // IpfixMtu raises the range error outside its bounds
}

void ExpConfigSm::handleExportFormat() {
  FT_TRACE(4, "ExpConfigSm::handleExportFormat %s", in_.expName);
  resolveExporter();
  ExportFormat format = expConfig_->exportFormat();
  if (format == exportFormatNone) format = capabilities_->defaultExportFormat();
  if (format == exportFormatNone) format = in_.swCapabilities.defaultExportFormat();
  FT_TRACE(3, "ExpConfigSm::handleExportFormat %s exportFormat %s", in_.expName, format);
  in_.hwExpConfig->exportFormatIs(format);
  setExporterInactiveReason();
  // An exporter refused under one format's limit gets its chance under the new one.
  if (initialized()) scheduleEvalExporters();
}

void ExpConfigSm::handleUseSflowCollectorConfig() {
  FT_TRACE(4, "ExpConfigSm::handleUseSflowCollectorConfig %s", in_.expName);
  in_.hwExpConfig->useSflowCollectorConfigIs(expConfig_->useSflowCollectorConfig());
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
  FT_TRACE(4, "ExpConfigSm::handleCollectorPcapConfig %s", in_.expName);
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
  Pellix::Ptr<FtConfigSm> tracker = in_.configSm->ftConfigSm(in_.ftName);
  if (!tracker || !tracker->evalExportersTask()) {
    FT_TRACE(3, "ExpConfigSm::scheduleEvalExporters %s no tracker machine %s", in_.expName,
             in_.ftName);
    return;
  }
  tracker->evalExportersTask()->scheduleTask();
}

}  // namespace FlowTracking
