#pragma once

#include "FlowTracker/interfaces/EthIntfStatusSm.h"
#include "model/Interface/SubIntfStatus.h"

namespace FlowTracking {

// The machine of a sub-interface: an Ethernet machine over the sub-interface's own status, which
// it watches through the Ethernet reactor.
//
// Ownership and thread as for IntfStatusSm.
class PELLIX_EXPORT SubIntfStatusSm : public EthIntfStatusSm {
  ZAMO_DERIVED_ENTITY(SubIntfStatusSm, EthIntfStatusSm, "FlowTracking::SubIntfStatusSm");

 public:
  // A new machine that has evaluated its interface in both directions, notifications on.
  static Pellix::Ptr<SubIntfStatusSm> SubIntfStatusSmIs(
      Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
      Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
      Pellix::Ptr<Interface::SubIntfStatus const> const& subIntfStatus);

  // Use SubIntfStatusSmIs: notifications stay off.
  SubIntfStatusSm(Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
                  Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
                  Pellix::Ptr<Interface::SubIntfStatus const> const& subIntfStatus);
  ~SubIntfStatusSm() override;

  Pellix::Ptr<Interface::SubIntfStatus const> const& subIntfStatus() const {
    return subIntfStatus_;
  }

  bool zamoInputsEqual(Pellix::Ptr<Config const> const& config,
                       Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
                       Pellix::Ptr<Interface::SubIntfStatus const> const& subIntfStatus) const;

 private:
  Pellix::Ptr<Interface::SubIntfStatus const> subIntfStatus_;
};

}  // namespace FlowTracking
