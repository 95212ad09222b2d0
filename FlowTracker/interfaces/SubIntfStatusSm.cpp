/*
 * Relies on the Ethernet constructor for the subscription and the initial pass, which runs before
 * subIntfStatus_ is set, and adds no reactor.
 */
#include "FlowTracker/interfaces/SubIntfStatusSm.h"

namespace FlowTracking {

Pellix::Ptr<SubIntfStatusSm> SubIntfStatusSm::SubIntfStatusSmIs(Inputs const& in) {
  return Zamo::create<SubIntfStatusSm>(in);
}

SubIntfStatusSm::SubIntfStatusSm(Inputs const& in)
    : EthIntfStatusSm(in), subIntfStatus_(in.status) {}

SubIntfStatusSm::~SubIntfStatusSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

}  // namespace FlowTracking
