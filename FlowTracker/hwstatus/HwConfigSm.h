#pragma once

#include "FlowTracker/hwstatus/HwFtConfigSm.h"
#include "model/FlowTracking/Status.h"
#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/Config.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Children.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Input.h"
#include "platform/entity/Inputs.h"
#include "platform/entity/PtrInterface.h"

namespace FlowTracking {

// The root of the hardware status feedback tree: reports the hardware's exporter readiness back
// into the flow-tracking status. It follows the trackers of one hardware configuration and keeps
// one HwFtConfigSm per tracker whose name is both in the hardware configuration and in the
// status, built as soon as both entries exist and dropped as soon as either goes. Below it, the
// exporter machines set each exporter's `active` flag and log its changes.
//
// Ownership: built by an agent through hwConfigSmFactory; the agent's counted pointer keeps the
// tree, and dropping it destroys the tree, each exporter machine writing `active` false on its
// way out. Thread: the event-loop thread of the agent that built it; nothing is locked.
class PELLIX_EXPORT HwConfigSm : public Zamo::PtrInterface {
  ZAMO_ENTITY(HwConfigSm, "FlowTracking::HwConfigSm");
  ZAMO_STATE(bool, initialized, false);

 public:
  struct Inputs {
    FlowTrackingType ftrType{};
    Pellix::Ptr<HwFlowTracking::Config const> hwConfig;
    Pellix::Ptr<Status> ftrStatus;
    bool operator==(Inputs const&) const = default;
  };

  // Builds the tree for every tracker present in both collections, then switches notifications
  // on. Raises the null-argument error for a null `hwConfig` or `ftrStatus`, before anything is
  // built or written.
  static Pellix::Ptr<HwConfigSm> HwConfigSmIs(Inputs const& in);

  // Use HwConfigSmIs: the constructor runs the initial pass but leaves notifications off.
  explicit HwConfigSm(Inputs const& in);
  ZAMO_INPUTS(HwConfigSm, HwConfigSmIs);
  ~HwConfigSm() override;

  Inputs const& inputs() const { return in_; }
  FlowTrackingType ftrType() const { return in_.ftrType; }
  Pellix::Ptr<HwFlowTracking::Config const> const& hwConfig() const { return hwConfig_.ptr(); }
  Pellix::Ptr<Status> const& ftrStatus() const { return ftrStatus_.ptr(); }

  // Switches this machine and, when the switch changes, every machine of the tree.
  void hasNotificationActiveIs(bool on) override;

  void handleInitialized();
  // Builds, keeps or drops the machine of tracker `name` after a change of either entry.
  void handleHwFtConfig(Pellix::String const& name);

  // Find-or-create of the machine of tracker `ftName`. Raises the re-instantiation error,
  // naming the first differing input, when the machine held under the name was built from other
  // inputs, and the null-argument error for a null entry.
  Pellix::Ptr<HwFtConfigSm> hwFtConfigSmIs(HwFtConfigSm::Inputs const& in);
  template <class... A>
  requires Zamo::inputsInOrder<HwFtConfigSm::Inputs, A...> Pellix::Ptr<HwFtConfigSm> hwFtConfigSmIs(
      A const&... in) {
    return hwFtConfigSmIs(HwFtConfigSm::Inputs{in...});
  }
  ZAMO_CHILDREN(Pellix::String, HwFtConfigSm, hwFtConfigSm);

 public:
  using hwConfigDispatch = Zamo::Dispatch<
      Zamo::On<HwFlowTracking::Config::hwFtConfigAttr, &HwConfigSm::handleHwFtConfig>>;
  using ftrStatusDispatch =
      Zamo::Dispatch<Zamo::On<Status::ftStatusAttr, &HwConfigSm::handleHwFtConfig>>;

 private:
  Inputs const in_;
  Zamo::Input<HwFlowTracking::Config const, hwConfigDispatch> hwConfig_;
  Zamo::Input<Status, ftrStatusDispatch> ftrStatus_;
};

// The exported creator for agents on the hardware side; does what HwConfigSm::HwConfigSmIs does.
PELLIX_EXPORT Pellix::Ptr<HwConfigSm> hwConfigSmFactory(
    FlowTrackingType ftrType, Pellix::Ptr<HwFlowTracking::Config const> const& hwConfig,
    Pellix::Ptr<Status> const& ftrStatus);

}  // namespace FlowTracking
