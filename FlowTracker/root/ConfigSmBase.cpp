#include "FlowTracker/root/ConfigSmBase.h"

#include "FlowTracker/root/LogMessages.h"
#include "FlowTracker/tracker/FtConfigSm.h"

namespace FlowTracking {

Pellix::Ptr<ConfigSmBase> ConfigSmBase::ConfigSmBaseIs(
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
  return Zamo::create<ConfigSmBase>(config, status, agentDir, hwConfig, capabilities,
                                    ethPhyIntfStatusDir, ethLagIntfStatusDir, subIntfStatusDir,
                                    ipStatus, ip6Status, allVrfStatusLocal, allIntfStatusDir,
                                    scheduler, ftrType);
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

namespace {

// The inputs without which the root cannot work are refused before anything is built.
template <class C, class S, class H, class K, class E, class L, class T>
C const& checkedConfig(C const& config, S const& status, H const& hwConfig, K const& capabilities,
                       E const& ethPhyIntfStatusDir, L const& ethLagIntfStatusDir,
                       T const& scheduler) {
  requireInput(config, "config");
  requireInput(status, "status");
  requireInput(hwConfig, "hwConfig");
  requireInput(capabilities, "capabilities");
  requireInput(ethPhyIntfStatusDir, "ethPhyIntfStatusDir");
  requireInput(ethLagIntfStatusDir, "ethLagIntfStatusDir");
  requireInput(scheduler, "scheduler");
  return config;
}

}  // namespace

ConfigSmBase::ConfigSmBase(
    Pellix::Ptr<Config const> const& config, Pellix::Ptr<Status> const& status,
    Pellix::Ptr<Zamo::Dir> const& agentDir, Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities,
    Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const> const& ethPhyIntfStatusDir,
    Pellix::Ptr<Interface::EthLagIntfStatusDir const> const& ethLagIntfStatusDir,
    Pellix::Ptr<Interface::SubIntfStatusDir const> const& subIntfStatusDir,
    Pellix::Ptr<Ip::Status const> const& ipStatus, Pellix::Ptr<Ip6::Status const> const& ip6Status,
    Pellix::Ptr<Ip::AllVrfStatusLocal const> const& allVrfStatusLocal,
    Pellix::Ptr<Interface::AllIntfStatusDir const> const& allIntfStatusDir,
    Pellix::Ptr<Vumo::TaskSchedulerRoot> const& scheduler, FlowTrackingType ftrType)
    : ftrType(ftrType),
      config_(this, checkedConfig(config, status, hwConfig, capabilities, ethPhyIntfStatusDir,
                                  ethLagIntfStatusDir, scheduler)),
      hwConfig_(this, hwConfig),
      capabilities_(this, capabilities),
      ethPhyIntfStatusDir_(this, ethPhyIntfStatusDir),
      ethLagIntfStatusDir_(this, ethLagIntfStatusDir),
      subIntfStatusDir_(this, subIntfStatusDir),
      status_(status),
      agentDir_(agentDir),
      ipStatus_(ipStatus),
      ip6Status_(ip6Status),
      allVrfStatusLocal_(allVrfStatusLocal),
      allIntfStatusDir_(allIntfStatusDir),
      scheduler_(scheduler),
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
  evalFlowTrackersTaskIs(scheduler_, 3, "EvalFlowTrackersTask");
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
  FT_TRACE(4, "ConfigSmBase::handleConfigEnabled configEnabled: %s", configEnabled());
  handleFtrConfig();
}

void ConfigSmBase::handleStartup() {
  FT_TRACE(4, "ConfigSmBase::handleStartup");
  requireInput(agentDir_, "agentDir");
  agentDir_->createEntity("Zamo::Dir", agentName());
  if (!ftLogDisabled()) Zamo::log(flowTrackingActiveLog(), trackingTypeString(ftrType));
  handleFtrConfig();
}

void ConfigSmBase::handleShutdown(AgentBase::CAgent* agent) {
  FT_TRACE(4, "ConfigSmBase::handleShutdown");
  requireInput(agentDir_, "agentDir");
  handleFtrConfig();
  if (configEnabled()) return;
  // The agent leaves only a directory that holds entries: its own, normally.
  if (agentDir_->entries() == 0) return;
  if (!ftLogDisabled()) Zamo::log(flowTrackingInactiveLog(), trackingTypeString(ftrType));
  maybeLogFlushEntityRequest(agent);
  agentDir_->deleteEntity(agentName());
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
