/*
 * Evaluates an Ethernet interface while it is being constructed and again when its status changes,
 * supplying the link test for the base's decisions.
 */
#include "FlowTracker/interfaces/EthIntfStatusSm.h"

namespace FlowTracking {

Pellix::Ptr<EthIntfStatusSm> EthIntfStatusSm::EthIntfStatusSmIs(Inputs const& in) {
  return Zamo::create<EthIntfStatusSm>(in);
}

EthIntfStatusSm::EthIntfStatusSm(Inputs const& in)
    : IntfStatusSm(in), ethIntfStatus_(this, in.status) {
  // Must follow the construction of ethIntfStatus_, which isIntfRunning reads during this pass.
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

}  // namespace FlowTracking
