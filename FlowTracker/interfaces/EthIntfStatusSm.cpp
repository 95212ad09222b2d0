#include "FlowTracker/interfaces/EthIntfStatusSm.h"

namespace FlowTracking {

Pellix::Ptr<EthIntfStatusSm> EthIntfStatusSm::EthIntfStatusSmIs(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::EthIntfStatus const> const& ethIntfStatus) {
  return Zamo::create<EthIntfStatusSm>(intfId, config, hwConfig, configSm, ethIntfStatus);
}

EthIntfStatusSm::EthIntfStatusSm(Pakto::IntfId const& intfId,
                                 Pellix::Ptr<Config const> const& config,
                                 Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
                                 ConfigSmBase* configSm,
                                 Pellix::Ptr<Interface::EthIntfStatus const> const& ethIntfStatus)
    : IntfStatusSm(intfId, config, hwConfig, configSm, ethIntfStatus),
      ethIntfStatus_(this, ethIntfStatus) {
  handleInitializedBase();
}

EthIntfStatusSm::~EthIntfStatusSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

bool EthIntfStatusSm::isIntfRunning() {
  return ethIntfStatus_ && ethIntfStatus_->linkStatus() == Interface::linkStatusUp;
}

void EthIntfStatusSm::handleInitializedBase() {
  FT_TRACE(4, "EthIntfStatusSm::handleInitializedBase %s", intfId());
  initializedIs(true);
  doInit();
}

bool EthIntfStatusSm::zamoInputsEqual(
    Pellix::Ptr<Config const> const& config, Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
    ConfigSmBase* configSm,
    Pellix::Ptr<Interface::EthIntfStatus const> const& ethIntfStatus) const {
  return config == this->config() && hwConfig == this->hwConfig() && configSm == this->configSm() &&
         ethIntfStatus == this->ethIntfStatus();
}

}  // namespace FlowTracking
