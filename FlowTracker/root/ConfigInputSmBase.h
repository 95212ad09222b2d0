#pragma once

#include <string>

#include "FlowTracker/root/AgentReqSm.h"
#include "FlowTracker/root/ConfigSmBase.h"

namespace FlowTracking {

class ConfigInputSmBase;

// Watches one candidate configuration for its input machine: a change of its trackers or of its
// enabled flag schedules the selection.
class PELLIX_EXPORT NestedSm_Config : public Zamo::PtrInterface {
 public:
  using Self = NestedSm_Config;
  NestedSm_Config(Pellix::Ptr<Config const> const& config, ConfigInputSmBase* owner);
  Pellix::Ptr<Config const> const& notifier() const { return config_.ptr(); }
  void notifierIs(Pellix::Ptr<Config const> const& config);
  void ownerIs(ConfigInputSmBase* owner) { owner_ = owner; }
  void zamoDoZombieReactors(bool marked) override;
  void handleConfigChange();

  using configDispatch =
      Zamo::Dispatch<Zamo::On<Config::flowTrackerConfigAttr, &Self::handleConfigChange>,
                     Zamo::On<Config::enabledAttr, &Self::handleConfigChange>>;

 private:
  Zamo::Input<Config const, configDispatch> config_;
  ConfigInputSmBase* owner_;
};

// The entry of an agent that serves one tracking type.
//
// It watches every candidate configuration in the input directory, selects the active one in the
// coalescing task "ConfigInput" (the enabled "cli", else the first enabled one, else a disabled
// "cli"), and builds the root for it through the virtual createConfigSm; once built, the root
// stays for the machine's lifetime. It also keeps one request machine per agent request.
//
// Built through configInputSmBaseFactory; the agent then calls handleInitializedBase(). Agents
// derive from it and override createConfigSm to build their own root.
// Thread: the agent's event-loop thread that runs `scheduler`; nothing is locked.
class PELLIX_EXPORT ConfigInputSmBase : public Zamo::PtrInterface,
                                        public ConfigSmContextReaders<ConfigInputSmBase> {
 public:
  using Self = ConfigInputSmBase;
  static constexpr char const* zamoTypeName = "FlowTracking::ConfigInputSmBase";

  // What the input machine is built from: its two directories and the context it hands to the
  // root it builds.
  struct Inputs {
    Pellix::Ptr<Zamo::Dir const> inputDir;
    Pellix::Ptr<Zamo::Dir const> reqInputDir;
    ConfigSmBase::Context context;
    bool operator==(Inputs const&) const = default;
  };

  // Raises the null-argument error for a null inputDir, status, hwConfig, capabilities,
  // ethPhyIntfStatusDir, ethLagIntfStatusDir or scheduler, before anything is built; so does
  // the constructor of a derived input machine. reqInputDir and subIntfStatusDir may be null;
  // agentDir is needed only when the root starts or shuts down. Both also take the two
  // directories and then the context one by one.
  static Pellix::Ptr<ConfigInputSmBase> ConfigInputSmBaseIs(Inputs const& in);
  explicit ConfigInputSmBase(Inputs const& in);
  template <class... A>
  requires Zamo::inputsInOrder<ConfigSmBase::Context, A...>
  static Pellix::Ptr<ConfigInputSmBase> ConfigInputSmBaseIs(
      Pellix::Ptr<Zamo::Dir const> const& inputDir, Pellix::Ptr<Zamo::Dir const> const& reqInputDir,
      A const&... context) {
    return ConfigInputSmBaseIs(Inputs{inputDir, reqInputDir, ConfigSmBase::Context{context...}});
  }
  template <class... A>
  requires Zamo::inputsInOrder<ConfigSmBase::Context, A...>
  explicit ConfigInputSmBase(Pellix::Ptr<Zamo::Dir const> const& inputDir,
                             Pellix::Ptr<Zamo::Dir const> const& reqInputDir, A const&... context)
      : ConfigInputSmBase(Inputs{inputDir, reqInputDir, ConfigSmBase::Context{context...}}) {}
  ~ConfigInputSmBase() override;

  // The initial pass: creates "ConfigInput", then scans both directories.
  void handleInitializedBase();
  bool initialized() const { return initialized_; }

  void handleInput();
  void handleInput(std::string const& name);
  void handleReqInput();
  void handleReqInput(std::string const& name);
  void handleConfigTask();
  void disableConfig();
  // Builds the root for `config` and stores it; the base builds a plain ConfigSmBase.
  virtual void createConfigSm(Pellix::Ptr<Config const> config);

  Pellix::Ptr<ConfigSmBase> const& configSm() const { return configSm_; }
  void configSmIs(Pellix::Ptr<ConfigSmBase> root) { configSm_ = std::move(root); }

  // The watched configurations, by name.
  Pellix::Ptr<NestedSm_Config> configIs(Pellix::Ptr<Config const> const& config);
  Pellix::Ptr<Config const> configDel(std::string const& name);
  void configDelAll();
  Zamo::HashMap2018<std::string, Pellix::Ptr<NestedSm_Config>> const& configAll() const {
    return config_;
  }

  Pellix::Ptr<Vumo::Task> const& configTask() const { return configTask_.ptr(); }
  Pellix::Ptr<Vumo::Task> configTaskIs(Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
                                       Vumo::TaskPriority priority, std::string const& name);
  Pellix::Ptr<Vumo::Task> configTaskDel();

  Pellix::Ptr<AgentReqSm> agentReqSmIs(std::string const& name,
                                       Pellix::Ptr<AgentReq const> const& agentReq,
                                       Pellix::Ptr<HwFlowTracking::Config> const& hwConfig);
  ZAMO_CHILDREN(std::string, AgentReqSm, agentReqSm);

 public:
  void hasNotificationActiveIs(bool on) override;
  void zamoDoZombieReactors(bool marked) override;
  void notifierIs(Pellix::Ptr<Zamo::Dir const> const& dir) { inputDir_ = dir; }

  // The inputs the machine was built from (inputDir() follows notifierIs), and those handed to
  // the root.
  Inputs const& inputs() const { return in_; }
  ConfigSmBase::Context const& context() const { return in_.context; }
  Pellix::Ptr<Zamo::Dir const> const& inputDir() const { return inputDir_.ptr(); }
  Pellix::Ptr<Zamo::Dir const> const& reqInputDir() const { return reqInputDir_.ptr(); }
  Pellix::Ptr<HwFlowTracking::Config> const& hwConfig() const { return in_.context.hwConfig; }
  Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities() const {
    return in_.context.capabilities;
  }
  Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const> const& ethPhyIntfStatusDir() const {
    return in_.context.ethPhyIntfStatusDir;
  }
  Pellix::Ptr<Interface::EthLagIntfStatusDir const> const& ethLagIntfStatusDir() const {
    return in_.context.ethLagIntfStatusDir;
  }
  Pellix::Ptr<Interface::SubIntfStatusDir const> const& subIntfStatusDir() const {
    return in_.context.subIntfStatusDir;
  }
  FlowTrackingType ftrType() const { return in_.context.ftrType; }

  void scheduleConfigTask();

  using inputDirDispatch = Zamo::Dispatch<
      Zamo::On<Zamo::Dir::entryAttr, Zamo::keyed<Self, Zamo::Dir::entryAttr>(&Self::handleInput)>>;
  using reqInputDirDispatch =
      Zamo::Dispatch<Zamo::On<Zamo::Dir::entryAttr,
                              Zamo::keyed<Self, Zamo::Dir::entryAttr>(&Self::handleReqInput)>>;
  using configTaskDispatch = Zamo::Dispatch<Zamo::On<Vumo::Task::runAttr, &Self::handleConfigTask>>;

 private:
  // Refuses a null required input; the constructor's first step.
  static Inputs const& checked(Inputs const& in);

  Inputs const in_;
  Zamo::Input<Zamo::Dir const, reqInputDirDispatch> reqInputDir_;
  Zamo::Input<Vumo::Task, configTaskDispatch> configTask_;
  Zamo::HashMap2018<std::string, Pellix::Ptr<NestedSm_Config>> config_;
  Pellix::Ptr<ConfigSmBase> configSm_;
  bool initialized_ = false;
  Zamo::Input<Zamo::Dir const, inputDirDispatch> inputDir_;
};

PELLIX_EXPORT Pellix::Ptr<ConfigInputSmBase> configInputSmBaseFactory(
    Pellix::Ptr<Zamo::Dir const> const& inputDir, Pellix::Ptr<Zamo::Dir const> const& reqInputDir,
    Pellix::Ptr<Status> const& status, Pellix::Ptr<Zamo::Dir> const& agentDir,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities,
    Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const> const& ethPhyIntfStatusDir,
    Pellix::Ptr<Interface::EthLagIntfStatusDir const> const& ethLagIntfStatusDir,
    Pellix::Ptr<Interface::SubIntfStatusDir const> const& subIntfStatusDir,
    Pellix::Ptr<Ip::Status const> const& ipStatus, Pellix::Ptr<Ip6::Status const> const& ip6Status,
    Pellix::Ptr<Ip::AllVrfStatusLocal const> const& allVrfStatusLocal,
    Pellix::Ptr<Interface::AllIntfStatusDir const> const& allIntfStatusDir,
    Pellix::Ptr<Vumo::TaskSchedulerRoot> const& scheduler, FlowTrackingType ftrType);

}  // namespace FlowTracking
