#include "FlowTracker/interfaces/SubIntfStatusSm.h"

namespace FlowTracking {

Pellix::Ptr<SubIntfStatusSm> SubIntfStatusSm::SubIntfStatusSmIs(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::SubIntfStatus const> const& subIntfStatus) {
  return Zamo::create<SubIntfStatusSm>(intfId, config, hwConfig, configSm, subIntfStatus);
}

SubIntfStatusSm::SubIntfStatusSm(Pakto::IntfId const& intfId,
                                 Pellix::Ptr<Config const> const& config,
                                 Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
                                 ConfigSmBase* configSm,
                                 Pellix::Ptr<Interface::SubIntfStatus const> const& subIntfStatus)
    : EthIntfStatusSm(intfId, config, hwConfig, configSm, subIntfStatus),
      subIntfStatus_(subIntfStatus) {}

SubIntfStatusSm::~SubIntfStatusSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

bool SubIntfStatusSm::zamoInputsEqual(
    Pellix::Ptr<Config const> const& config, Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
    ConfigSmBase* configSm,
    Pellix::Ptr<Interface::SubIntfStatus const> const& subIntfStatus) const {
  return EthIntfStatusSm::zamoInputsEqual(config, hwConfig, configSm, subIntfStatus) &&
         subIntfStatus == subIntfStatus_;
}

}  // namespace FlowTracking
