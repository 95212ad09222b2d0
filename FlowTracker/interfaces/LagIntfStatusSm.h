#pragma once

#include "FlowTracker/interfaces/EthIntfStatusSm.h"
#include "model/Interface/EthLagIntfStatus.h"

namespace FlowTracking {

// The machine of a port-channel: an Ethernet machine over the channel's own status, which
// assigns and removes the channel's own entries. It also watches the member list and, for every
// member that joins or leaves, re-evaluates the member's own Ethernet machine in the root, if
// there is one; it never writes a member's entries itself.
//
// Ownership and thread as for IntfStatusSm.
class PELLIX_EXPORT LagIntfStatusSm : public EthIntfStatusSm {
  ZAMO_DERIVED_ENTITY(LagIntfStatusSm, EthIntfStatusSm, "FlowTracking::LagIntfStatusSm");

 public:
  using Inputs = IntfInputs<Interface::EthLagIntfStatus>;

  // A new machine that has evaluated the channel in both directions and re-evaluated every
  // member that has an Ethernet machine, notifications on.
  static Pellix::Ptr<LagIntfStatusSm> LagIntfStatusSmIs(Inputs const& in);

  // Use LagIntfStatusSmIs: notifications stay off. Both also take the inputs one by one.
  explicit LagIntfStatusSm(Inputs const& in);
  ZAMO_INPUTS(LagIntfStatusSm, LagIntfStatusSmIs);

 public:
  ~LagIntfStatusSm() override;

  Pellix::Ptr<Interface::EthLagIntfStatus const> const& lagIntfStatus() const {
    return lagIntfStatus_.ptr();
  }

  // Re-evaluates the root's Ethernet machine of `member`, if there is one; the member list is
  // not consulted, so a member that just left is handled like one that joined.
  void handleLagMemberIntfStatusChange(Pakto::IntfId const& member);
  // The same for every member, in the member list's order.
  void handleLagMemberIntfStatusChange();
  // The channel part's initial pass, run by the constructor after the Ethernet part's.
  void handleInitialized();

  // Also compares the configuration, hardware configuration and status alone.
  using IntfStatusSm::zamoInputsEqual;
  bool zamoInputsEqual(Pellix::Ptr<Config const> const& config,
                       Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
                       Pellix::Ptr<Interface::EthLagIntfStatus const> const& lagIntfStatus) const {
    return zamoInputsEqual(config, hwConfig, configSm(), lagIntfStatus);
  }

  using lagIntfStatusDispatch =
      Zamo::Dispatch<Zamo::On<Interface::EthLagIntfStatus::memberAttr,
                              Zamo::keyed<LagIntfStatusSm, Interface::EthLagIntfStatus::memberAttr>(
                                  &LagIntfStatusSm::handleLagMemberIntfStatusChange)>>;

 private:
  Zamo::Input<Interface::EthLagIntfStatus const, lagIntfStatusDispatch> lagIntfStatus_;
};

}  // namespace FlowTracking
