#include "FlowTracker/interfaces/LagIntfStatusSm.h"

#include "FlowTracker/root/ConfigSmBase.h"

namespace FlowTracking {

Pellix::Ptr<LagIntfStatusSm> LagIntfStatusSm::LagIntfStatusSmIs(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::EthLagIntfStatus const> const& lagIntfStatus) {
  return Zamo::create<LagIntfStatusSm>(intfId, config, hwConfig, configSm, lagIntfStatus);
}

LagIntfStatusSm::LagIntfStatusSm(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::EthLagIntfStatus const> const& lagIntfStatus)
    : EthIntfStatusSm(intfId, config, hwConfig, configSm, lagIntfStatus),
      lagIntfStatus_(this, lagIntfStatus) {
  handleInitialized();
}

LagIntfStatusSm::~LagIntfStatusSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

void LagIntfStatusSm::handleLagMemberIntfStatusChange(Pakto::IntfId const& member) {
  FT_TRACE(4, "LagIntfStatusSm::handleLagMemberIntfStatusChange %s member %s", intfId(), member);
  if (auto sm = configSm()->ethIntfStatusSm(member)) {
    sm->handleIntfStatusChange();
  } else {
    FT_TRACE(3, "Returning because member %s of %s has no machine", member, intfId());
  }
}

void LagIntfStatusSm::handleLagMemberIntfStatusChange() {
  FT_TRACE(4, "LagIntfStatusSm::handleLagMemberIntfStatusChange %s", intfId());
  if (!lagIntfStatus_) return;
  for (auto const& m : lagIntfStatus_->memberAll()) handleLagMemberIntfStatusChange(m.key);
}

void LagIntfStatusSm::handleInitialized() {
  FT_TRACE(4, "LagIntfStatusSm::handleInitialized %s", intfId());
  initializedIs(true);
  handleLagMemberIntfStatusChange();
}

bool LagIntfStatusSm::zamoInputsEqual(
    Pellix::Ptr<Config const> const& config, Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
    Pellix::Ptr<Interface::EthLagIntfStatus const> const& lagIntfStatus) const {
  return config == this->config() && hwConfig == this->hwConfig() &&
         lagIntfStatus == this->lagIntfStatus();
}

}  // namespace FlowTracking
