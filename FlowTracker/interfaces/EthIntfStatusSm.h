#pragma once

#include "FlowTracker/interfaces/IntfStatusSm.h"
#include "model/Interface/EthIntfStatus.h"

namespace FlowTracking {

// The machine of an Ethernet interface: runs while the link status is `linkStatusUp`, and
// re-evaluates both directions whenever the forwarding model or the link status changes.
//
// Ownership and thread as for IntfStatusSm.
class PELLIX_EXPORT EthIntfStatusSm : public IntfStatusSm {
  ZAMO_DERIVED_ENTITY(EthIntfStatusSm, IntfStatusSm, "FlowTracking::EthIntfStatusSm");

 public:
  using Inputs = IntfInputs<Interface::EthIntfStatus>;

  // A new machine that has evaluated its interface in both directions, notifications on. An
  // exception from the initial pass leaves no subscription behind and propagates.
  static Pellix::Ptr<EthIntfStatusSm> EthIntfStatusSmIs(Inputs const& in);

  // Use EthIntfStatusSmIs: the constructor subscribes and runs the initial pass, with this
  // class's operations, but leaves notifications off. Both also take the inputs one by one.
  explicit EthIntfStatusSm(Inputs const& in);
  ZAMO_INPUTS(EthIntfStatusSm, EthIntfStatusSmIs);

 public:
  ~EthIntfStatusSm() override;

  Pellix::Ptr<Interface::EthIntfStatus const> const& ethIntfStatus() const {
    return ethIntfStatus_.ptr();
  }

  // Link status up.
  bool isIntfRunning() override;
  // The initial pass, run by the constructor.
  void handleInitializedBase();

  using ethIntfStatusDispatch = Zamo::Dispatch<
      Zamo::On<Interface::IntfStatus::forwardingModelAttr, &IntfStatusSm::handleIntfStatusChange>,
      Zamo::On<Interface::EthIntfStatus::linkStatusAttr, &IntfStatusSm::handleIntfStatusChange>>;

 private:
  Zamo::Input<Interface::EthIntfStatus const, ethIntfStatusDispatch> ethIntfStatus_;
};

}  // namespace FlowTracking
