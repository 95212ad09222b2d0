#include "FlowTracker/root/ConfigSmBase.h"

#include "FlowTracker/root/LogMessages.h"
#include "FlowTracker/tracker/FtConfigSm.h"

namespace FlowTracking {

Pellix::Ptr<ConfigSmBase> ConfigSmBase::ConfigSmBaseIs(Inputs const& in) {
  return Zamo::create<ConfigSmBase>(in);
}

Pellix::Ptr<ConfigSmBase> configSmBaseFactory(
    Pellix::Ptr<Config const> const& config, Pellix::Ptr<Status> const& status,
    Pellix::Ptr<Zamo::Dir> const& agentDir, Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities,
    Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const> const& ethPhyIntfStatusDir,
    Pellix::Ptr<Interface::EthLagIntfStatusDir const> const& ethLagIntfStatusDir,
    Pellix::Ptr<Interface::SubIntfStatusDir const> const& subIntfStatusDir,
    Pellix::Ptr<Ip::Status const> const& ipStatus, Pellix::Ptr<Ip6::Status const> const& ip6Status,
    Pellix::Ptr<Ip::AllVrfStatusLocal const> const& allVrfStatusLocal,
    Pellix::Ptr<Interface::AllIntfStatusDir const> const& allIntfStatusDir,
    Pellix::Ptr<Vumo::TaskSchedulerRoot> const& scheduler, FlowTrackingType ftrType) {
  return ConfigSmBase::ConfigSmBaseIs(config, status, agentDir, hwConfig, capabilities,
                                      ethPhyIntfStatusDir, ethLagIntfStatusDir, subIntfStatusDir,
                                      ipStatus, ip6Status, allVrfStatusLocal, allIntfStatusDir,
                                      scheduler, ftrType);
}

void ConfigSmBase::requireContext(Context const& c) {
  requireInput(c.status, "status");
  requireInput(c.hwConfig, "hwConfig");
  requireInput(c.capabilities, "capabilities");
  requireInput(c.ethPhyIntfStatusDir, "ethPhyIntfStatusDir");
  requireInput(c.ethLagIntfStatusDir, "ethLagIntfStatusDir");
  requireInput(c.scheduler, "scheduler");
}

// The inputs without which the root cannot work are refused before anything is built.
ConfigSmBase::Inputs const& ConfigSmBase::checked(Inputs const& in) {
  requireInput(in.config, "config");
  requireContext(in.context);
  return in;
}

ConfigSmBase::ConfigSmBase(Inputs const& in)
    : ftrType(in.context.ftrType),
      in_(checked(in)),
      config_(this, in.config),
      hwConfig_(this, in.context.hwConfig),
      capabilities_(this, in.context.capabilities),
      ethPhyIntfStatusDir_(this, in.context.ethPhyIntfStatusDir),
      ethLagIntfStatusDir_(this, in.context.ethLagIntfStatusDir),
      subIntfStatusDir_(this, in.context.subIntfStatusDir),
      evalFlowTrackersTask_(this) {
  handleInitializedBase();
}

ConfigSmBase::~ConfigSmBase() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
  groupTypeOffsetAndSuffix_ = nullptr;
  if (auto sm = namquestSmDel()) sm->hasNotificationActiveIs(false);
  namquestRequestDel();
  namquestRecordDel();
  ethIntfStatusSmDelAll();
  lagIntfStatusSmDelAll();
  subIntfStatusSmDelAll();
  ftConfigSmDelAll();
  ftIdToNameMapDelAll();
  evalFlowTrackersTaskDel();
  ftNameToIntfIdMapDelAll();
  ftNameToEgressIntfIdMapDelAll();
  egressIntfIdToFtNameMap_.clear();
  intfIdToFtNameMap_.clear();
}

void ConfigSmBase::handleInitializedBase() {
  FT_TRACE(4, "ConfigSmBase::handleInitializedBase");
  namquestRecordIs("record");
  namquestRequestIs("request");
  namquestSmIs(namquestRecord_, namquestRequest_);
  namquestSm_->aiFlagsIs(Vumo::TristateU32(0, 1));
  evalFlowTrackersTaskIs(scheduler(), 3, "EvalFlowTrackersTask");
  initialized_ = true;
}

void ConfigSmBase::hasNotificationActiveIs(bool on) {
  if (on == hasNotificationActive()) return;
  if (!on) trackerIndexSynced_ = false;  // its changes stop arriving
  // The inputs, the task's subscription among them, follow the switch.
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  if (namquestSm_) namquestSm_->hasNotificationActiveIs(on);
  Zamo::childrenNotificationActiveIs(ethIntfStatusSm_, on);
  Zamo::childrenNotificationActiveIs(lagIntfStatusSm_, on);
  Zamo::childrenNotificationActiveIs(subIntfStatusSm_, on);
  Zamo::childrenNotificationActiveIs(ftConfigSm_, on);
}

void ConfigSmBase::zamoDoZombieReactors(bool marked) {
  if (marked) trackerIndexSynced_ = false;  // its dispatch ignores changes from here
  if (marked != zamoMarkedForDeletion()) Zamo::PtrInterface::zamoDoZombieReactors(marked);
}

// Resolution members.

Pellix::Ptr<Namquest::ResolutionRecordDir> ConfigSmBase::namquestRecordIs(std::string const& name) {
  if (namquestRecord_ && namquestRecord_->name() == name) return namquestRecord_;
  namquestRecord_ = Zamo::create<Namquest::ResolutionRecordDir>(name);
  return namquestRecord_;
}

Pellix::Ptr<Namquest::ResolutionRequestDir> ConfigSmBase::namquestRequestIs(
    std::string const& name) {
  if (namquestRequest_ && namquestRequest_->name() == name) return namquestRequest_;
  namquestRequest_ = Zamo::create<Namquest::ResolutionRequestDir>(name);
  return namquestRequest_;
}

Pellix::Ptr<Namquest::NamquestSm> ConfigSmBase::namquestSmIs(
    Pellix::Ptr<Namquest::ResolutionRecordDir> const& record,
    Pellix::Ptr<Namquest::ResolutionRequestDir> const& request) {
  if (namquestSm_ && namquestSm_->record() == record && namquestSm_->request() == request) {
    return namquestSm_;
  }
  namquestSm_ = Namquest::NamquestSm::NamquestSmIs(record, request);
  namquestSm_->hasNotificationActiveIs(true);
  return namquestSm_;
}

Pellix::Ptr<Namquest::NamquestSm> ConfigSmBase::namquestSmDel() {
  auto old = std::move(namquestSm_);
  namquestSm_ = nullptr;
  if (old) old->hasNotificationActiveIs(false);
  return old;
}

Pellix::Ptr<Namquest::ResolutionRequestDir> ConfigSmBase::namquestRequestDel() {
  auto old = std::move(namquestRequest_);
  namquestRequest_ = nullptr;
  return old;
}

Pellix::Ptr<Namquest::ResolutionRecordDir> ConfigSmBase::namquestRecordDel() {
  auto old = std::move(namquestRecord_);
  namquestRecord_ = nullptr;
  return old;
}

// Applying the whole configuration, start-up and shut-down.

void ConfigSmBase::handleFtrConfig() {
  FT_TRACE(4, "ConfigSmBase::handleFtrConfig");
  handleSwExport();
  handleEncap();
  handleFilter();
  handleSampleRate();
  handleSampleSize();
  handleSampleLimit();
  handleHwOffloadIpv4();
  handleHwOffloadIpv6();
  handleMinSamplesBeforeHwOffload();
  handlePacketBufferShaperRate();
  handlePacketBufferShaperBurst();
  handleFlowTrackerConfig();
  handleFlowTrackerIntfConfig();
  handleFlowTrackerEgressIntfConfig();
}

void ConfigSmBase::handleConfigEnabled() {
  FT_TRACE(4, "ConfigSmBase::handleConfigEnabled configEnabled: %s", enabledNow());
  handleFtrConfig();
}

void ConfigSmBase::handleStartup() {
  FT_TRACE(4, "ConfigSmBase::handleStartup");
  requireInput(in_.context.agentDir, "agentDir");
  in_.context.agentDir->createEntity("Zamo::Dir", agentName());
  if (!ftLogDisabled()) Zamo::log(flowTrackingActiveLog(), trackingTypeString(ftrType));
  handleFtrConfig();
}

void ConfigSmBase::handleShutdown(AgentBase::CAgent* agent) {
  FT_TRACE(4, "ConfigSmBase::handleShutdown");
  requireInput(in_.context.agentDir, "agentDir");
  handleFtrConfig();
  if (enabledNow()) return;
  // The agent leaves only a directory that holds entries: its own, normally.
  if (in_.context.agentDir->entries() == 0) return;
  if (!ftLogDisabled()) Zamo::log(flowTrackingInactiveLog(), trackingTypeString(ftrType));
  maybeLogFlushEntityRequest(agent);
  in_.context.agentDir->deleteEntity(agentName());
}

// Hooks whose base does nothing or only traces.

void ConfigSmBase::handleFlowTracker(std::string const& ftName) {
  FT_TRACE(4, "ConfigSmBase::handleFlowTracker %s", ftName);
}
void ConfigSmBase::handleCapabilitiesSupported() {}
void ConfigSmBase::initializeReservedGroups(Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig) {
  FT_TRACE(4, "ConfigSmBase::initializeReservedGroups %s", hwFtConfig ? hwFtConfig->name() : "");
}
void ConfigSmBase::resetReservedGroup(std::uint32_t seqno, std::string fgName,
                                      Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig) {
  FT_TRACE(4, "ConfigSmBase::resetReservedGroup %s %s", seqno, fgName);
}
void ConfigSmBase::addConfigFlowGroupParams(Pellix::Ptr<HwFlowTracking::FgConfig> hwFgConfig) {
  FT_TRACE(4, "ConfigSmBase::addConfigFlowGroupParams %s", hwFgConfig ? hwFgConfig->name() : "");
}
void ConfigSmBase::handleSwExport(std::string const&, bool) {}
void ConfigSmBase::handleHwOffloadIpv4() {}
void ConfigSmBase::handleHwOffloadIpv6() {}
void ConfigSmBase::handleMinSamplesBeforeHwOffload() {}
void ConfigSmBase::handleEncap(EncapType) {}
void ConfigSmBase::handleEncap() {}
void ConfigSmBase::handleFilter(FilterType) {}
void ConfigSmBase::handleFilter() {}
bool ConfigSmBase::configEnabled() { return config_->enabled(); }
std::string ConfigSmBase::agentName() { return "base"; }
void ConfigSmBase::maybeLogFlushEntityRequest(AgentBase::CAgent*) {
  FT_TRACE(4, "ConfigSmBase::maybeLogFlushEntityRequest");
}

}  // namespace FlowTracking
