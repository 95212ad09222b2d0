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
  using Inputs = IntfInputs<Interface::SubIntfStatus>;

  // A new machine that has evaluated its interface in both directions, notifications on.
  static Pellix::Ptr<SubIntfStatusSm> SubIntfStatusSmIs(Inputs const& in);

  // Use SubIntfStatusSmIs: notifications stay off. Both also take the inputs one by one.
  explicit SubIntfStatusSm(Inputs const& in);
  ZAMO_INPUTS(SubIntfStatusSm, SubIntfStatusSmIs);

 public:
  ~SubIntfStatusSm() override;

  Pellix::Ptr<Interface::SubIntfStatus const> const& subIntfStatus() const {
    return subIntfStatus_;
  }

 private:
  Pellix::Ptr<Interface::SubIntfStatus const> subIntfStatus_;
};

}  // namespace FlowTracking
