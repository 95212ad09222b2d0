#pragma once

#include "FlowTracker/hwstatus/HwExpConfigSm.h"
#include "model/FlowTracking/TrackerStatus.h"
#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/FtConfig.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Children.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Input.h"
#include "platform/entity/Inputs.h"
#include "platform/entity/PtrInterface.h"

namespace FlowTracking {

// Follows the exporters of one hardware tracker: one HwExpConfigSm per exporter whose name is
// both in the tracker's hardware configuration and in its status, built as soon as both entries
// exist and dropped as soon as either goes.
//
// Ownership: held by the HwConfigSm of its tracker, keyed by tracker name; owns its exporter
// machines. It writes nothing itself. Thread: the event-loop thread of the agent that built the
// tree; nothing is locked.
class PELLIX_EXPORT HwFtConfigSm : public Zamo::PtrInterface {
  ZAMO_ENTITY(HwFtConfigSm, "FlowTracking::HwFtConfigSm");
  ZAMO_STATE(bool, initialized, false);

 public:
  struct Inputs {
    FlowTrackingType ftrType{};
    Pellix::String ftName;
    Pellix::Ptr<HwFlowTracking::FtConfig const> hwFtConfig;
    Pellix::Ptr<TrackerStatus> ftStatus;
    bool operator==(Inputs const&) const = default;
    static constexpr char const* names[] = {"ftrType", "ftName", "hwFtConfig", "ftStatus"};
  };

  // Builds the machine, which builds a machine for every exporter present in both collections,
  // then switches notifications on. Raises the null-argument error for a null `hwFtConfig` or
  // `ftStatus`, before anything is built or written.
  static Pellix::Ptr<HwFtConfigSm> HwFtConfigSmIs(Inputs const& in);

  // Use HwFtConfigSmIs: the constructor runs the initial pass but leaves notifications off.
  explicit HwFtConfigSm(Inputs const& in);
  ZAMO_INPUTS(HwFtConfigSm, HwFtConfigSmIs);
  ~HwFtConfigSm() override;

  Inputs const& inputs() const { return in_; }
  FlowTrackingType ftrType() const { return in_.ftrType; }
  Pellix::String const& ftName() const { return in_.ftName; }
  Pellix::Ptr<HwFlowTracking::FtConfig const> const& hwFtConfig() const {
    return hwFtConfig_.ptr();
  }
  Pellix::Ptr<TrackerStatus> const& ftStatus() const { return ftStatus_.ptr(); }

  // The first input, in declaration order, that differs from the machine's own (entries by
  // identity); null when the machine was built from these inputs.
  char const* differingInput(Inputs const& in) const { return Zamo::firstDifference(in, in_); }

  // Switches this machine and, when the switch changes, its exporter machines.
  void hasNotificationActiveIs(bool on) override;

  void handleInitialized();
  // Builds, keeps or drops the machine of exporter `name` after a change of either entry.
  void handleHwExpConfig(Pellix::String const& name);

  // Find-or-create of the machine of exporter `expName`. Raises the re-instantiation error,
  // naming the first differing input, when the machine held under the name was built from other
  // inputs, and the null-argument error for a null entry.
  Pellix::Ptr<HwExpConfigSm> hwExpConfigSmIs(HwExpConfigSm::Inputs const& in);
  template <class... A>
  requires Zamo::inputsInOrder<HwExpConfigSm::Inputs, A...> Pellix::Ptr<HwExpConfigSm>
  hwExpConfigSmIs(A const&... in) {
    return hwExpConfigSmIs(HwExpConfigSm::Inputs{in...});
  }
  ZAMO_CHILDREN(Pellix::String, HwExpConfigSm, hwExpConfigSm);

 public:
  using hwFtConfigDispatch = Zamo::Dispatch<
      Zamo::On<HwFlowTracking::FtConfig::expConfigAttr, &HwFtConfigSm::handleHwExpConfig>>;
  using ftStatusDispatch =
      Zamo::Dispatch<Zamo::On<TrackerStatus::expStatusAttr, &HwFtConfigSm::handleHwExpConfig>>;

 private:
  Inputs const in_;
  Zamo::Input<HwFlowTracking::FtConfig const, hwFtConfigDispatch> hwFtConfig_;
  Zamo::Input<TrackerStatus, ftStatusDispatch> ftStatus_;
};

// The exported creator for other agents; does what HwFtConfigSm::HwFtConfigSmIs does.
PELLIX_EXPORT Pellix::Ptr<HwFtConfigSm> hwFtConfigSmFactory(
    FlowTrackingType ftrType, Pellix::String const& ftName,
    Pellix::Ptr<HwFlowTracking::FtConfig const> const& hwFtConfig,
    Pellix::Ptr<TrackerStatus> const& ftStatus);

}  // namespace FlowTracking
