#include "FlowTracker/root/ConfigInputSmBase.h"

namespace FlowTracking {

NestedSm_Config::NestedSm_Config(Pellix::Ptr<Config const> const& config, ConfigInputSmBase* owner)
    : config_(this, config), owner_(owner) {}

void NestedSm_Config::notifierIs(Pellix::Ptr<Config const> const& config) {
  if (config == config_.ptr()) return;
  config_ = config;
  if (config && !zamoMarkedForDeletion() && owner_ && owner_->configTask()) {
    owner_->scheduleConfigTask();
  }
}

void NestedSm_Config::zamoDoZombieReactors(bool marked) {
  if (marked == zamoMarkedForDeletion()) return;
  if (config_) hasNotificationActiveIs(!marked);
  Zamo::PtrInterface::zamoDoZombieReactors(marked);
}

void NestedSm_Config::handleConfigChange() {
  if (owner_ && owner_->configTask()) owner_->scheduleConfigTask();
}

Pellix::Ptr<ConfigInputSmBase> ConfigInputSmBase::ConfigInputSmBaseIs(Inputs const& in) {
  return Zamo::create<ConfigInputSmBase>(in);
}

Pellix::Ptr<ConfigInputSmBase> configInputSmBaseFactory(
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
    Pellix::Ptr<Vumo::TaskSchedulerRoot> const& scheduler, FlowTrackingType ftrType) {
  return ConfigInputSmBase::ConfigInputSmBaseIs(
      inputDir, reqInputDir, status, agentDir, hwConfig, capabilities, ethPhyIntfStatusDir,
      ethLagIntfStatusDir, subIntfStatusDir, ipStatus, ip6Status, allVrfStatusLocal,
      allIntfStatusDir, scheduler, ftrType);
}

// The inputs without which the machine cannot work are refused before anything is built.
ConfigInputSmBase::Inputs const& ConfigInputSmBase::checked(Inputs const& in) {
  requireInput(in.inputDir, "inputDir");
  ConfigSmBase::requireContext(in.context);
  return in;
}

ConfigInputSmBase::ConfigInputSmBase(Inputs const& in)
    : in_(checked(in)),
      reqInputDir_(this, in.reqInputDir),
      configTask_(this),
      inputDir_(this, in.inputDir) {}

ConfigInputSmBase::~ConfigInputSmBase() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
  for (auto const& e : config_) e.value->ownerIs(nullptr);
  configTaskDel();
  agentReqSmDelAll();
  configSm_ = nullptr;
  config_.clear();
}

void ConfigInputSmBase::handleInitializedBase() {
  FT_TRACE(4, "ConfigInputSmBase::handleInitializedBase");
  configTaskIs(scheduler(), 3, "ConfigInput");
  initialized_ = true;
  handleInput();
  handleReqInput();
}

void ConfigInputSmBase::scheduleConfigTask() {
  if (configTask_) configTask_->scheduleTask();
}

void ConfigInputSmBase::handleInput() {
  for (auto const& e : inputDir_->entryAll()) {
    if (auto cfg = Pellix::ptrCast<Config const>(e.value)) configIs(cfg);
  }
}

void ConfigInputSmBase::handleInput(std::string const& name) {
  FT_TRACE(4, "ConfigInputSmBase::handleInput %s", name);
  if (!initialized_) return;
  if (auto cfg = Pellix::ptrCast<Config const>(inputDir_->entityPtr(name))) {
    configIs(cfg);
  } else {
    configDel(name);
  }
}

void ConfigInputSmBase::handleReqInput() {
  if (!reqInputDir_) return;
  for (auto const& e : reqInputDir_->entryAll()) {
    if (auto req = Pellix::ptrCast<AgentReq const>(e.value)) agentReqSmIs(e.key, req, hwConfig());
  }
}

void ConfigInputSmBase::handleReqInput(std::string const& name) {
  FT_TRACE(4, "ConfigInputSmBase::handleReqInput %s", name);
  if (!initialized_) return;
  // Without a request directory no request exists: nothing is served.
  Pellix::Ptr<Zamo::Entity> entry;
  if (reqInputDir_) entry = reqInputDir_->entityPtr(name);
  if (auto req = Pellix::ptrCast<AgentReq const>(entry)) {
    // A request replaced by another object of the same name gets a new machine.
    if (auto present = agentReqSm(name); present && !present->zamoInputsEqual(req, hwConfig())) {
      agentReqSmDel(name);
    }
    agentReqSmIs(name, req, hwConfig());
  } else {
    agentReqSmDel(name);
  }
}

void ConfigInputSmBase::handleConfigTask() {
  if (!initialized_) return;
  Pellix::Ptr<Config const> cli;
  if (auto const* nested = config_.find("cli")) cli = (*nested)->notifier();
  if (configSm_) {
    if (cli && cli->enabled() && cli != configSm_->config()) disableConfig();
    return;
  }
  Pellix::Ptr<Config const> chosen;
  if (cli && cli->enabled()) chosen = cli;
  if (!chosen) {
    for (auto const& e : config_) {
      auto const& cfg = e.value->notifier();
      if (cfg && cfg->enabled()) {
        chosen = cfg;
        break;
      }
    }
  }
  if (!chosen) chosen = cli;
  if (!chosen) return;
  FT_TRACE(3, "ConfigInputSmBase::handleConfigTask selecting %s", chosen->name());
  createConfigSm(chosen);
}

void ConfigInputSmBase::disableConfig() {
  if (!configSm_ || !configSm_->isActiveConfig()) return;
  FT_TRACE(3, "ConfigInputSmBase::disableConfig %s previously enabled is disabled",
           configSm_->config()->name());
  configSm_->isActiveConfigIs(false);
  configSm_->handleConfigEnabled();
}

void ConfigInputSmBase::createConfigSm(Pellix::Ptr<Config const> config) {
  configSm_ = ConfigSmBase::ConfigSmBaseIs({config, in_.context});
}

Pellix::Ptr<NestedSm_Config> ConfigInputSmBase::configIs(Pellix::Ptr<Config const> const& config) {
  requireInput(config, "config");
  std::string const& name = config->name();
  if (auto const* present = config_.find(name)) {
    auto nested = *present;
    if (nested->notifier() != config) {
      nested->notifierIs(config);
      nested->zamoDoZombieReactors(zamoMarkedForDeletion());
      scheduleConfigTask();
    }
    return nested;
  }
  auto nested = Zamo::create<NestedSm_Config>(config, this);
  config_.set(name, nested);
  nested->zamoDoZombieReactors(zamoMarkedForDeletion());
  scheduleConfigTask();
  return nested;
}

Pellix::Ptr<Config const> ConfigInputSmBase::configDel(std::string const& name) {
  auto old = config_.erase(name);
  if (!old) return nullptr;
  auto nested = std::move(*old);
  nested->zamoDoZombieReactors(true);
  scheduleConfigTask();
  nested->ownerIs(nullptr);
  nested->hasNotificationActiveIs(false);
  return nested->notifier();
}

void ConfigInputSmBase::configDelAll() {
  std::vector<std::string> names;
  config_.keysInto(names);
  for (auto const& n : names) configDel(n);
}

Pellix::Ptr<Vumo::Task> ConfigInputSmBase::configTaskIs(
    Pellix::Ptr<Vumo::TaskScheduler> const& scheduler, Vumo::TaskPriority priority,
    std::string const& name) {
  if (Vumo::taskIs(configTask_, scheduler, priority, name)) handleConfigTask();
  return configTask_.ptr();
}

Pellix::Ptr<Vumo::Task> ConfigInputSmBase::configTaskDel() {
  auto old = configTask_.ptr();
  configTask_ = nullptr;
  return old;
}

Pellix::Ptr<AgentReqSm> ConfigInputSmBase::agentReqSmIs(
    std::string const& name, Pellix::Ptr<AgentReq const> const& agentReq,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig) {
  return Zamo::childIs(
      agentReqSm_, name, [&] { return AgentReqSm::AgentReqSmIs(name, agentReq, hwConfig); },
      agentReq, hwConfig);
}

void ConfigInputSmBase::hasNotificationActiveIs(bool on) {
  if (on == hasNotificationActive()) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  for (auto const& e : config_) e.value->hasNotificationActiveIs(on);
  Zamo::childrenNotificationActiveIs(agentReqSm_, on);
}

void ConfigInputSmBase::zamoDoZombieReactors(bool marked) {
  if (marked == zamoMarkedForDeletion()) return;
  if (inputDir_) hasNotificationActiveIs(!marked);
  for (auto const& e : config_) e.value->zamoDoZombieReactors(marked);
  Zamo::PtrInterface::zamoDoZombieReactors(marked);
}

}  // namespace FlowTracking
