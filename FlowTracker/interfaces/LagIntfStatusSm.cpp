/*
 * Evaluates the channel through its Ethernet part, then has the root's Ethernet machines of the
 * members re-evaluate themselves, at construction and on membership changes.
 */
#include "FlowTracker/interfaces/LagIntfStatusSm.h"

#include "FlowTracker/root/ConfigSmBase.h"

namespace FlowTracking {

Pellix::Ptr<LagIntfStatusSm> LagIntfStatusSm::LagIntfStatusSmIs(Inputs const& in) {
  return Zamo::create<LagIntfStatusSm>(in);
}

LagIntfStatusSm::LagIntfStatusSm(Inputs const& in)
    : EthIntfStatusSm(in), lagIntfStatus_(this, in.status) {
  // The Ethernet constructor has already evaluated the channel itself; this pass covers the
  // members and reads lagIntfStatus_, so it comes last.
  handleInitialized();
}

LagIntfStatusSm::~LagIntfStatusSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

void LagIntfStatusSm::handleLagMemberIntfStatusChange(Pakto::IntfId const& member) {
  FT_TRACE(4, "LagIntfStatusSm::handleLagMemberIntfStatusChange %s member %s", intfId(), member);
  // Looked up afresh on each call; a member without a machine is only traced.
  if (auto sm = configSm()->ethIntfStatusSm(member)) {
    sm->handleIntfStatusChange();
  } else {
    FT_TRACE(3, "Returning because member %s of %s has no machine", member, intfId());
  }
}

void LagIntfStatusSm::handleLagMemberIntfStatusChange() {
  FT_TRACE(4, "LagIntfStatusSm::handleLagMemberIntfStatusChange %s", intfId());
  if (!lagIntfStatus_) return;
  // Calls the keyed overload that also serves single membership changes.
  for (auto const& m : lagIntfStatus_->memberAll()) handleLagMemberIntfStatusChange(m.key);
}

void LagIntfStatusSm::handleInitialized() {
  FT_TRACE(4, "LagIntfStatusSm::handleInitialized %s", intfId());
  initializedIs(true);
  handleLagMemberIntfStatusChange();
}

}  // namespace FlowTracking
