#pragma once

#include <map>
#include <string>

#include "FlowTracker/interfaces/EthIntfStatusSm.h"
#include "FlowTracker/interfaces/LagIntfStatusSm.h"
#include "FlowTracker/interfaces/SubIntfStatusSm.h"
#include "FlowTracker/root/Capabilities.h"
#include "FlowTracker/root/FtIdEntry.h"
#include "FlowTracker/root/FtIdSpace.h"
#include "FlowTracker/root/FtNameToIntfIdMap.h"
#include "FlowTracker/root/GroupTypeOffsetAndSuffix.h"
#include "FlowTracker/root/Machine.h"
#include "FlowTracker/tracker/FtConfigSm.h"
#include "model/FlowTracking/Config.h"
#include "model/FlowTracking/Status.h"
#include "model/HwFlowTracking/Capabilities.h"
#include "model/HwFlowTracking/Config.h"
#include "model/Interface/AllEthPhyIntfStatusDir.h"
#include "model/Interface/AllIntfStatusDir.h"
#include "model/Interface/EthLagIntfStatusDir.h"
#include "model/Interface/SubIntfStatusDir.h"
#include "model/Ip/AllVrfStatusLocal.h"
#include "model/Ip/Status.h"
#include "model/Ip6/Status.h"
#include "platform/entity/Dir.h"
#include "platform/resolver/NamquestSm.h"
#include "platform/resolver/ResolutionRecordDir.h"
#include "platform/resolver/ResolutionRequestDir.h"
#include "platform/runtime/Agent.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace FlowTracking {

// What the root is built from besides its configuration: what an input machine hands on.
struct ConfigSmContext {
  Pellix::Ptr<Status> status;
  Pellix::Ptr<Zamo::Dir> agentDir;
  Pellix::Ptr<HwFlowTracking::Config> hwConfig;
  Pellix::Ptr<HwFlowTracking::Capabilities const> capabilities;
  Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const> ethPhyIntfStatusDir;
  Pellix::Ptr<Interface::EthLagIntfStatusDir const> ethLagIntfStatusDir;
  Pellix::Ptr<Interface::SubIntfStatusDir const> subIntfStatusDir;
  Pellix::Ptr<Ip::Status const> ipStatus;
  Pellix::Ptr<Ip6::Status const> ip6Status;
  Pellix::Ptr<Ip::AllVrfStatusLocal const> allVrfStatusLocal;
  Pellix::Ptr<Interface::AllIntfStatusDir const> allIntfStatusDir;
  Pellix::Ptr<Vumo::TaskSchedulerRoot> scheduler;
  FlowTrackingType ftrType{};
  bool operator==(ConfigSmContext const&) const = default;
};

// Reads of the context that both the root and the input machine that hands it on expose under
// the same names. `Owner` gives `context()`.
template <class Owner>
class ConfigSmContextReaders {
 public:
  Pellix::Ptr<Status> const& status() const { return ctx().status; }
  Pellix::Ptr<Zamo::Dir> const& agentDir() const { return ctx().agentDir; }
  Pellix::Ptr<Ip::Status const> const& ipStatus() const { return ctx().ipStatus; }
  Pellix::Ptr<Ip6::Status const> const& ip6Status() const { return ctx().ip6Status; }
  Pellix::Ptr<Ip::AllVrfStatusLocal const> const& allVrfStatusLocal() const {
    return ctx().allVrfStatusLocal;
  }
  Pellix::Ptr<Interface::AllIntfStatusDir const> const& allIntfStatusDir() const {
    return ctx().allIntfStatusDir;
  }
  Pellix::Ptr<Vumo::TaskSchedulerRoot> const& scheduler() const { return ctx().scheduler; }

 private:
  ConfigSmContext const& ctx() const { return static_cast<Owner const&>(*this).context(); }
};

// The root machine of one active flow-tracking configuration.
//
// It watches the configuration, the hardware configuration, the hardware capabilities and the
// interface status directories; writes the global hardware settings; admits trackers within the
// hardware limit with their ids and owns their tracker machines; registers the agent in the
// active-agent directory at start-up and removes it at shut-down.
//
// Agents derive from it and override the virtual operations; every caller calls them virtually,
// so an override applies everywhere. Built only through ConfigSmBaseIs or configSmBaseFactory.
// Thread: the event-loop thread of the agent that built it; nothing is locked.
class PELLIX_EXPORT ConfigSmBase : public Zamo::PtrInterface,
                                   public ConfigSmContextReaders<ConfigSmBase> {
 public:
  using Self = ConfigSmBase;
  static constexpr char const* zamoTypeName = "FlowTracking::ConfigSmBase";
  ZAMO_MEMBERS_BEGIN();
  // Set from outside through reflection: while true, the module's messages are not written.
  ZAMO_STATE(bool, ftLogDisabled, false);
  // Set from outside through reflection; nothing in the library reads it.
  ZAMO_STATE(bool, exitAgent, false);

 public:
  // The interface machines, one per tracked interface. The find-or-create returns the present
  // machine when it was built on these inputs, raises the reinstantiation error when it was
  // built on others, and otherwise builds one, which evaluates its interface before it is
  // entered.
  Pellix::Ptr<EthIntfStatusSm> ethIntfStatusSmIs(
      Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
      Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
      Pellix::Ptr<Interface::EthIntfStatus const> const& status);
  ZAMO_CHILDREN(Pakto::IntfId, EthIntfStatusSm, ethIntfStatusSm);

 public:
  // Hands this root to the machine.
  Pellix::Ptr<LagIntfStatusSm> lagIntfStatusSmIs(
      Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
      Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
      Pellix::Ptr<Interface::EthLagIntfStatus const> const& status);
  ZAMO_CHILDREN(Pakto::IntfId, LagIntfStatusSm, lagIntfStatusSm);

 public:
  Pellix::Ptr<SubIntfStatusSm> subIntfStatusSmIs(
      Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
      Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
      Pellix::Ptr<Interface::SubIntfStatus const> const& status);
  ZAMO_CHILDREN(Pakto::IntfId, SubIntfStatusSm, subIntfStatusSm);

 public:
  using Context = ConfigSmContext;
  struct Inputs {
    Pellix::Ptr<Config const> config;
    Context context;
    bool operator==(Inputs const&) const = default;
  };

  // Raises the null-argument error for a null config, status, hwConfig, capabilities,
  // ethPhyIntfStatusDir, ethLagIntfStatusDir or scheduler, before anything is built; so does
  // the constructor of a derived root. The other inputs may be null; agentDir is needed only by
  // handleStartup() and handleShutdown(). Both also take the configuration and then the context
  // one by one.
  static Pellix::Ptr<ConfigSmBase> ConfigSmBaseIs(Inputs const& in);
  explicit ConfigSmBase(Inputs const& in);
  // Raises the null-argument error naming the first required input that the context lacks.
  static void requireContext(Context const& context);
  template <class... A>
  requires Zamo::inputsInOrder<Context, A...>
  static Pellix::Ptr<ConfigSmBase> ConfigSmBaseIs(Pellix::Ptr<Config const> const& config,
                                                  A const&... context) {
    return ConfigSmBaseIs(Inputs{config, Context{context...}});
  }
  template <class... A>
  requires Zamo::inputsInOrder<Context, A...>
  explicit ConfigSmBase(Pellix::Ptr<Config const> const& config, A const&... context)
      : ConfigSmBase(Inputs{config, Context{context...}}) {}

 public:
  ~ConfigSmBase() override;

  // Agent entry points. Both raise the null-argument error, before anything is written, when
  // the root was built without agentDir.
  void handleStartup();
  void handleShutdown(AgentBase::CAgent* agent);

  void hasNotificationActiveIs(bool on) override;
  void zamoDoZombieReactors(bool marked) override;

  // Inputs, as the machines below read them.
  Inputs const& inputs() const { return in_; }
  Context const& context() const { return in_.context; }
  Pellix::Ptr<Config const> const& config() const { return config_.ptr(); }
  Pellix::Ptr<HwFlowTracking::Config> const& hwConfig() const { return hwConfig_.ptr(); }
  Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities() const {
    return capabilities_.ptr();
  }
  Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const> const& ethPhyIntfStatusDir() const {
    return ethPhyIntfStatusDir_.ptr();
  }
  Pellix::Ptr<Interface::EthLagIntfStatusDir const> const& ethLagIntfStatusDir() const {
    return ethLagIntfStatusDir_.ptr();
  }
  Pellix::Ptr<Interface::SubIntfStatusDir const> const& subIntfStatusDir() const {
    return subIntfStatusDir_.ptr();
  }
  FlowTrackingType const ftrType;

  bool isActiveConfig() const { return isActiveConfig_; }
  void isActiveConfigIs(bool v) { isActiveConfig_ = v; }
  bool initialized() const { return initialized_; }
  // The capability set of the tracking type; computed on each read.
  Capabilities swCapabilities() const { return Capabilities(ftrType); }

  // Resolution members.
  Pellix::Ptr<Namquest::ResolutionRecordDir> namquestRecordIs(std::string const& name);
  Pellix::Ptr<Namquest::ResolutionRequestDir> namquestRequestIs(std::string const& name);
  Pellix::Ptr<Namquest::NamquestSm> namquestSmIs(
      Pellix::Ptr<Namquest::ResolutionRecordDir> const& record,
      Pellix::Ptr<Namquest::ResolutionRequestDir> const& request);
  Pellix::Ptr<Namquest::NamquestSm> namquestSmDel();
  Pellix::Ptr<Namquest::ResolutionRequestDir> namquestRequestDel();
  Pellix::Ptr<Namquest::ResolutionRecordDir> namquestRecordDel();
  Pellix::Ptr<Namquest::NamquestSm> const& namquestSm() const { return namquestSm_; }
  Pellix::Ptr<Namquest::ResolutionRequestDir> const& namquestRequest() const {
    return namquestRequest_;
  }
  Pellix::Ptr<Namquest::ResolutionRecordDir> const& namquestRecord() const {
    return namquestRecord_;
  }

  // Global settings.
  void handleSampleRate();
  void handleSampleSize();
  void handleSampleLimit();
  void handleSwExport();
  void handlePacketBufferShaperRate();
  void handlePacketBufferShaperBurst();
  void zamo_handleCapabilities_packetBufferShaperSupport();

  // Tracker admission and ids.
  void handleFlowTrackerConfig(std::string const& name);
  void handleFlowTrackerConfig();
  void handleEvalFlowTrackersTask();
  void deleteHwFtConfig(std::string const& name);
  FtId allocateFtId(std::string const& name);
  void releaseFtId(FtId ftId);
  std::string ftIdToName(FtId ftId) const;
  Pellix::Ptr<FtIdEntry> ftIdToNameMapIs(FtId ftId, std::string const& name);
  Pellix::Ptr<FtIdEntry> ftIdToNameMap(FtId const& ftId) const {
    auto const* p = ftIdToNameMap_.find(ftId);
    return p ? *p : Pellix::Ptr<FtIdEntry>();
  }
  Pellix::Ptr<FtIdEntry> ftIdToNameMapDel(FtId const& ftId);
  void ftIdToNameMapDelAll();
  Zamo::HashMap2018<FtId, Pellix::Ptr<FtIdEntry>> const& ftIdToNameMapAll() const {
    return ftIdToNameMap_;
  }

 public:
  // Find-or-create of a tracker machine, keyed by its name. The form with the inputs one by one
  // hands this root to the machine.
  Pellix::Ptr<FtConfigSm> ftConfigSmIs(
      std::string const& name, Pellix::Ptr<HwFlowTracking::Config const> const& hwConfig,
      Pellix::Ptr<FlowTrackerConfig const> const& ftConfig,
      Pellix::Ptr<TrackerStatus> const& ftStatus,
      Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
      Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
      Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities,
      Pellix::Ptr<GroupTypeOffsetAndSuffix const> const& groupTypeOffsetAndSuffix,
      FlowTrackingType ftrType) {
    return ftConfigSmIs({name, hwConfig, ftConfig, ftStatus, hwFtConfig, scheduler, capabilities,
                         this, groupTypeOffsetAndSuffix, ftrType});
  }
  Pellix::Ptr<FtConfigSm> ftConfigSmIs(FtConfigSm::Inputs const& in);
  ZAMO_CHILDREN(std::string, FtConfigSm, ftConfigSm);
  void prefetchRemovalEntries(std::uint64_t named) const;
  void prefetchRemovalObjects(std::string const& name, std::uint64_t named,
                              HwFlowTracking::FtConfig const* hwFt) const;

 public:
  FtId nextFtId() const { return nextFtId_; }
  Pellix::Ptr<Vumo::Task> const& evalFlowTrackersTask() const {
    return evalFlowTrackersTask_.ptr();
  }
  Pellix::Ptr<Vumo::Task> evalFlowTrackersTaskIs(Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
                                                 Vumo::TaskPriority priority,
                                                 std::string const& name);
  Pellix::Ptr<Vumo::Task> evalFlowTrackersTaskDel();

  // The group-type table and the reserved groups.
  Pellix::Ptr<GroupTypeOffsetAndSuffix const> groupTypeOffsetAndSuffix() const {
    return groupTypeOffsetAndSuffix_;
  }
  Pellix::Ptr<GroupTypeOffsetAndSuffix> groupTypeOffsetAndSuffixIs();
  Pellix::Ptr<GroupTypeOffsetAndSuffix> groupTypeOffsetAndSuffixDel();
  void initializeGroupTypeOffsetAndSuffix();
  static bool isReservedGroup(std::string const& name);

  // The tracker-to-interface maps, one pair per direction.
  void intfIdToFtNameMapIs(Pakto::IntfId const& id, std::string const& name);
  std::string intfIdToFtNameMapDel(Pakto::IntfId const& id);
  void intfIdToFtNameMapDelAll();
  std::string intfIdToFtNameMap(Pakto::IntfId const& id) const;
  void egressIntfIdToFtNameMapIs(Pakto::IntfId const& id, std::string const& name);
  std::string egressIntfIdToFtNameMapDel(Pakto::IntfId const& id);
  void egressIntfIdToFtNameMapDelAll();
  std::string egressIntfIdToFtNameMap(Pakto::IntfId const& id) const;
  Pellix::Ptr<FtNameToIntfIdMap> ftNameToIntfIdMapIs(std::string const& name);
  Pellix::Ptr<FtNameToIntfIdMap> ftNameToEgressIntfIdMapIs(std::string const& name);
  ZAMO_CHILDREN(std::string, FtNameToIntfIdMap, ftNameToIntfIdMap);
  ZAMO_CHILDREN(std::string, FtNameToIntfIdMap, ftNameToEgressIntfIdMap);

 public:
  // Virtual operations, in the order of their slots. An override may change the configuration
  // from inside any of them, the queries included: what it changes is handled, nested, before
  // the call returns, and the library reads what it goes on with after the call.
  virtual void handleFlowTracker(std::string const& ftName);
  virtual bool matchingIntfStatus(Pakto::IntfId const& intfId);
  virtual bool matchingEgressIntfStatus(Pakto::IntfId const& intfId);
  virtual void handleIntfStatus(Pakto::IntfId const& intfId);
  virtual void handleEthIntfStatus(Pakto::IntfId const& intfId);
  virtual void handleLagIntfStatus(Pakto::IntfId const& intfId);
  virtual void handleSubIntfStatus(Pakto::IntfId const& intfId);
  virtual void handleFlowTrackerIntfConfig(Pakto::IntfId const& intfId);
  virtual void handleFlowTrackerIntfConfig();
  virtual void handleFlowTrackerEgressIntfConfig(Pakto::IntfId const& intfId);
  virtual void handleFlowTrackerEgressIntfConfig();
  virtual void handleCapabilitiesSupported();
  virtual void initializeReservedGroups(Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig);
  virtual void resetReservedGroup(std::uint32_t seqno, std::string fgName,
                                  Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig);
  virtual void addConfigFlowGroupParams(Pellix::Ptr<HwFlowTracking::FgConfig> hwFgConfig);
  virtual void handleFtrConfig();
  virtual void handleConfigEnabled();
  virtual void handleSwExport(std::string const& ftName, bool swExport);
  virtual void handleHwOffloadIpv4();
  virtual void handleHwOffloadIpv6();
  virtual void handleMinSamplesBeforeHwOffload();
  virtual void handleEncap(EncapType encap);
  virtual void handleEncap();
  virtual void handleFilter(FilterType filter);
  virtual void handleFilter();
  virtual bool configEnabled();
  virtual std::string agentName();
  virtual void maybeLogFlushEntityRequest(AgentBase::CAgent* agent);

  void handleInitializedBase();

  // The answer of a query among the virtual operations, as the library asks it: an override may
  // change what the root watches from inside the query and answer for the state before, so the
  // query is asked again while a call lets changes arrive. An agent that changes the
  // configuration at every call gets the answer of the last of a few calls.
  template <class Query>
  auto settled(Query const& query) {
    for (int asked = 1;; ++asked) {
      std::uint64_t const seen = changesArrived_;
      auto answer = query();
      if (changesArrived_ == seen || asked == 8) return answer;
    }
  }
  bool enabledNow() {
    return settled([this] { return configEnabled(); });
  }
  // Counts the changes that the root's inputs deliver (called by their dispatch).
  void zamoChangeArrived() { ++changesArrived_; }

 private:
  // The changes of a tracker's configuration entry and of its hardware tracker, which keep the
  // tracker index in step before they reach their handlers.
  void flowTrackerConfigChanged(std::string const& name);
  void hwFtConfigChanged(std::string const& name);

 public:
  using configDispatch = Zamo::Dispatch<
      Zamo::On<Config::flowTrackerConfigAttr, &Self::flowTrackerConfigChanged>,
      Zamo::On<Config::flowTrackerIntfConfigAttr,
               Zamo::keyed<Self, Config::flowTrackerIntfConfigAttr>(
                   &Self::handleFlowTrackerIntfConfig)>,
      Zamo::On<Config::flowTrackerEgressIntfConfigAttr,
               Zamo::keyed<Self, Config::flowTrackerEgressIntfConfigAttr>(
                   &Self::handleFlowTrackerEgressIntfConfig)>,
      Zamo::On<Config::enabledAttr, &Self::handleConfigEnabled>,
      Zamo::On<Config::sampleSizeAttr, &Self::handleSampleSize>,
      Zamo::On<Config::sampleRateAttr, &Self::handleSampleRate>,
      Zamo::On<Config::sampleLimitAttr, &Self::handleSampleLimit>,
      Zamo::On<Config::hwOffloadIpv4Attr, &Self::handleHwOffloadIpv4>,
      Zamo::On<Config::hwOffloadIpv6Attr, &Self::handleHwOffloadIpv6>,
      Zamo::On<Config::minSamplesBeforeHwOffloadAttr, &Self::handleMinSamplesBeforeHwOffload>,
      Zamo::On<Config::swExportAttr, Zamo::plain<Self>(&Self::handleSwExport)>,
      Zamo::On<Config::encapAttr, Zamo::keyed<Self, Config::encapAttr>(&Self::handleEncap)>,
      Zamo::On<Config::filterAttr, Zamo::keyed<Self, Config::filterAttr>(&Self::handleFilter)>,
      Zamo::On<Config::packetBufferShaperRateAttr, &Self::handlePacketBufferShaperRate>,
      Zamo::On<Config::packetBufferShaperBurstAttr, &Self::handlePacketBufferShaperBurst>>;

  using capabilitiesDispatch = Zamo::Dispatch<
      Zamo::On<HwFlowTracking::Capabilities::flowTrackingSupportedAttr,
               &Self::handleCapabilitiesSupported>,
      Zamo::On<HwFlowTracking::Capabilities::swExportSupportedAttr,
               Zamo::plain<Self>(&Self::handleSwExport)>,
      Zamo::On<HwFlowTracking::Capabilities::hwOffloadIpv4SupportedAttr,
               &Self::handleHwOffloadIpv4>,
      Zamo::On<HwFlowTracking::Capabilities::hwOffloadIpv6SupportedAttr,
               &Self::handleHwOffloadIpv6>,
      Zamo::On<HwFlowTracking::Capabilities::packetBufferShaperSupportAttr,
               &Self::zamo_handleCapabilities_packetBufferShaperSupport>,
      Zamo::On<HwFlowTracking::Capabilities::maxPacketBufferShaperRateAttr,
               &Self::handlePacketBufferShaperRate>,
      Zamo::On<HwFlowTracking::Capabilities::maxPacketBufferShaperBurstAttr,
               &Self::handlePacketBufferShaperBurst>,
      Zamo::On<HwFlowTracking::Capabilities::defaultSampleLimitAttr, &Self::handleSampleLimit>>;

  using hwConfigDispatch =
      Zamo::Dispatch<Zamo::On<HwFlowTracking::Config::hwFtConfigAttr, &Self::hwFtConfigChanged>>;

  // The Ethernet-phy directory's entries, handled by the kind of their id: an Ethernet id by
  // handleEthIntfStatus, any other as handleIntfStatus routes it.
  void handleEthPhyIntfStatus(Pakto::IntfId const& intfId);

  using ethPhyIntfStatusDirDispatch = Zamo::Dispatch<
      Zamo::On<Interface::AllEthPhyIntfStatusDir::intfStatusAttr, &Self::handleEthPhyIntfStatus>>;
  using ethLagIntfStatusDirDispatch = Zamo::Dispatch<
      Zamo::On<Interface::EthLagIntfStatusDir::intfStatusAttr, &Self::handleLagIntfStatus>>;
  using subIntfStatusDirDispatch = Zamo::Dispatch<
      Zamo::On<Interface::SubIntfStatusDir::intfStatusAttr, &Self::handleSubIntfStatus>>;

  using evalFlowTrackersTaskDispatch =
      Zamo::Dispatch<Zamo::On<Vumo::Task::runAttr, &Self::handleEvalFlowTrackersTask>>;

 private:
  void removeUnconfiguredStatuses();
  // The tracker index: the ids in use and the waiting trackers. It follows the configuration and
  // the hardware configuration through the root's own subscriptions; while they are off (or the
  // root is marked for deletion) it is rebuilt from them wherever it is used. Where it is used,
  // it first learns the hardware trackers whose change has not been delivered to the root yet.
  void trackerIndexSync();
  void hwFtIdRecheck(std::string const& name);
  void waitingRecheck(std::string const& name);

  // Refuses a null required input; the constructor's first step.
  static Inputs const& checked(Inputs const& in);

  Inputs const in_;
  // Watched inputs, in the order their subscriptions are made.
  Zamo::Input<Config const, configDispatch> config_;
  Zamo::Input<HwFlowTracking::Config, hwConfigDispatch> hwConfig_;
  Zamo::Input<HwFlowTracking::Capabilities const, capabilitiesDispatch> capabilities_;
  Zamo::Input<Interface::AllEthPhyIntfStatusDir const, ethPhyIntfStatusDirDispatch>
      ethPhyIntfStatusDir_;
  Zamo::Input<Interface::EthLagIntfStatusDir const, ethLagIntfStatusDirDispatch>
      ethLagIntfStatusDir_;
  Zamo::Input<Interface::SubIntfStatusDir const, subIntfStatusDirDispatch> subIntfStatusDir_;

  bool isActiveConfig_ = true;
  Pellix::Ptr<GroupTypeOffsetAndSuffix> groupTypeOffsetAndSuffix_;
  Pellix::Ptr<Namquest::NamquestSm> namquestSm_;
  Pellix::Ptr<Namquest::ResolutionRequestDir> namquestRequest_;
  Pellix::Ptr<Namquest::ResolutionRecordDir> namquestRecord_;
  Zamo::HashMap2018<FtId, Pellix::Ptr<FtIdEntry>> ftIdToNameMap_;
  FtId nextFtId_;
  Zamo::Input<Vumo::Task, evalFlowTrackersTaskDispatch> evalFlowTrackersTask_;
  FtIdSpace ftIds_;
  Zamo::HashMap2018<std::string, FtId> hwFtIds_;  // the id of each hardware tracker
  // Configured trackers without a hardware tracker, by their place in the configuration's walk.
  std::map<std::uint64_t, std::string> waiting_;
  Zamo::HashMap2018<std::string, std::uint64_t> waitingPlace_;
  bool trackerIndexSynced_ = false;
  Zamo::HashMap2018<Pakto::IntfId, std::string> intfIdToFtNameMap_;
  Zamo::HashMap2018<Pakto::IntfId, std::string> egressIntfIdToFtNameMap_;
  bool initialized_ = false;
  std::uint64_t changesArrived_ = 0;
};

// The exported entry for other agents: exactly ConfigSmBase::ConfigSmBaseIs.
PELLIX_EXPORT Pellix::Ptr<ConfigSmBase> configSmBaseFactory(
    Pellix::Ptr<Config const> const& config, Pellix::Ptr<Status> const& status,
    Pellix::Ptr<Zamo::Dir> const& agentDir, Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities,
    Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const> const& ethPhyIntfStatusDir,
    Pellix::Ptr<Interface::EthLagIntfStatusDir const> const& ethLagIntfStatusDir,
    Pellix::Ptr<Interface::SubIntfStatusDir const> const& subIntfStatusDir,
    Pellix::Ptr<Ip::Status const> const& ipStatus, Pellix::Ptr<Ip6::Status const> const& ip6Status,
    Pellix::Ptr<Ip::AllVrfStatusLocal const> const& allVrfStatusLocal,
    Pellix::Ptr<Interface::AllIntfStatusDir const> const& allIntfStatusDir,
    Pellix::Ptr<Vumo::TaskSchedulerRoot> const& scheduler, FlowTrackingType ftrType);

}  // namespace FlowTracking
