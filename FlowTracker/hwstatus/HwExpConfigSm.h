#pragma once

#include "FlowTracker/hwstatus/HwStatusMachine.h"
#include "model/FlowTracking/ExporterStatus.h"
#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/ExporterConfig.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Input.h"
#include "platform/entity/Inputs.h"
#include "platform/entity/PtrInterface.h"

namespace FlowTracking {

// Turns the readiness of one hardware exporter into its operator-visible status: the exporter
// is active while the hardware reports it ready on IPv4 or on IPv6. Each change of readiness is
// logged once, "FLOWTRACKING_EXPORTER_ACTIVE" or "FLOWTRACKING_EXPORTER_INACTIVE"; an exporter
// that was logged active and goes away is logged inactive by the destructor.
//
// Ownership: held by its tracker's HwFtConfigSm, keyed by exporter name; it writes nothing but
// the `active` flag of `expStatus`, also from its destructor. Thread: the event-loop thread of
// the agent that built the tree; nothing is locked.
class PELLIX_EXPORT HwExpConfigSm : public Zamo::PtrInterface {
  ZAMO_ENTITY(HwExpConfigSm, "FlowTracking::HwExpConfigSm");
  ZAMO_STATE(bool, initialized, false);
  // True from "FLOWTRACKING_EXPORTER_ACTIVE" until "FLOWTRACKING_EXPORTER_INACTIVE" follows.
  ZAMO_STATE(bool, expActiveLogged, false);

 public:
  struct Inputs {
    FlowTrackingType ftrType{};
    Pellix::String ftName;
    Pellix::String expName;
    Pellix::Ptr<HwFlowTracking::ExporterConfig const> hwExpConfig;
    Pellix::Ptr<ExporterStatus> expStatus;
    bool operator==(Inputs const&) const = default;
    static constexpr char const* names[] = {"ftrType", "ftName", "expName", "hwExpConfig",
                                            "expStatus"};
  };

  // Builds the machine, which evaluates the exporter at once, then switches notifications on.
  // Raises the null-argument error for a null `hwExpConfig` or `expStatus`, before anything is
  // built or written.
  static Pellix::Ptr<HwExpConfigSm> HwExpConfigSmIs(Inputs const& in);

  // Use HwExpConfigSmIs: the constructor evaluates the exporter but leaves notifications off.
  explicit HwExpConfigSm(Inputs const& in);
  ZAMO_INPUTS(HwExpConfigSm, HwExpConfigSmIs);
  ~HwExpConfigSm() override;

  Inputs const& inputs() const { return in_; }
  FlowTrackingType ftrType() const { return in_.ftrType; }
  Pellix::String const& ftName() const { return in_.ftName; }
  Pellix::String const& expName() const { return in_.expName; }
  Pellix::Ptr<HwFlowTracking::ExporterConfig const> const& hwExpConfig() const {
    return hwExpConfig_.ptr();
  }
  Pellix::Ptr<ExporterStatus> const& expStatus() const { return in_.expStatus; }
  // "<tracker> for <exporter>": how traces name this exporter.
  Pellix::String traceId() const;

  // The first input, in declaration order, that differs from the machine's own (entries by
  // identity); null when the machine was built from these inputs.
  char const* differingInput(Inputs const& in) const { return Zamo::firstDifference(in, in_); }

  void hasNotificationActiveIs(bool on) override;

  // Writes `active` on every call; logs only when the readiness differs from the last message.
  void handleExporterReady();
  void handleInitialized();

  using hwExpConfigDispatch =
      Zamo::Dispatch<Zamo::On<HwFlowTracking::ExporterConfig::exporter4ReadyAttr,
                              &HwExpConfigSm::handleExporterReady>,
                     Zamo::On<HwFlowTracking::ExporterConfig::exporter6ReadyAttr,
                              &HwExpConfigSm::handleExporterReady>>;

 private:
  void handleDestroyed();
  void logReadiness(Zamo::LogHandle const& handle) const;

  Inputs const in_;
  Zamo::Input<HwFlowTracking::ExporterConfig const, hwExpConfigDispatch> hwExpConfig_;
};

// The exported creator for other agents; does what HwExpConfigSm::HwExpConfigSmIs does.
PELLIX_EXPORT Pellix::Ptr<HwExpConfigSm> hwExpConfigSmFactory(
    FlowTrackingType ftrType, Pellix::String const& ftName, Pellix::String const& expName,
    Pellix::Ptr<HwFlowTracking::ExporterConfig const> const& hwExpConfig,
    Pellix::Ptr<ExporterStatus> const& expStatus);

}  // namespace FlowTracking
