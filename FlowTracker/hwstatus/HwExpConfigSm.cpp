#include "FlowTracker/hwstatus/HwExpConfigSm.h"

#include <utility>

#include "FlowTracker/root/Machine.h"

namespace FlowTracking {

Pellix::Ptr<HwExpConfigSm> HwExpConfigSm::HwExpConfigSmIs(
    FlowTrackingType ftrType, Pellix::String const& ftName, Pellix::String const& expName,
    Pellix::Ptr<HwFlowTracking::ExporterConfig const> const& hwExpConfig,
    Pellix::Ptr<ExporterStatus> const& expStatus) {
  requireInput(hwExpConfig, "hwExpConfig");
  requireInput(expStatus, "expStatus");
  return Zamo::create<HwExpConfigSm>(ftrType, ftName, expName, hwExpConfig, expStatus);
}

HwExpConfigSm::HwExpConfigSm(FlowTrackingType ftrType, Pellix::String ftName,
                             Pellix::String expName,
                             Pellix::Ptr<HwFlowTracking::ExporterConfig const> hwExpConfig,
                             Pellix::Ptr<ExporterStatus> expStatus)
    : ftrType_(ftrType),
      ftName_(std::move(ftName)),
      expName_(std::move(expName)),
      hwExpConfig_(this, std::move(hwExpConfig)),
      expStatus_(std::move(expStatus)) {
  handleInitialized();
}

HwExpConfigSm::~HwExpConfigSm() {
  hasNotificationActiveIs(false);
  handleDestroyed();
  zamoDoZombieReactors(true);
}

Pellix::String HwExpConfigSm::traceId() const { return ftName_ + " for " + expName_; }

char const* HwExpConfigSm::differingInput(
    FlowTrackingType ftrType, Pellix::String const& ftName,
    Pellix::Ptr<HwFlowTracking::ExporterConfig const> const& hwExpConfig,
    Pellix::Ptr<ExporterStatus> const& expStatus) const {
  if (ftrType != ftrType_) return "ftrType";
  if (ftName != ftName_) return "ftName";
  if (hwExpConfig != hwExpConfig_.ptr()) return "hwExpConfig";
  if (expStatus != expStatus_) return "expStatus";
  return nullptr;
}

void HwExpConfigSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
}

void HwExpConfigSm::handleInitialized() {
  HW_TRACE(4, "HwExpConfigSm::handleInitialized %s", traceId());
  handleExporterReady();
  initializedIs(true);
}

void HwExpConfigSm::handleExporterReady() {
  HW_TRACE(4, "HwExpConfigSm::handleExporterReady %s", traceId());
  // Writing the status reaches its watchers at once, and one of them may drop this machine.
  Zamo::Pin pin(this);
  bool const ready = hwExpConfig_->exporter4Ready() || hwExpConfig_->exporter6Ready();
  HW_TRACE(3, "HwExpConfigSm::handleExporterReady %s ready %s", traceId(), ready);
  expStatus_->activeIs(ready);
  if (ready == expActiveLogged()) return;
  logReadiness(ready ? exporterActiveLog() : exporterInactiveLog());
  expActiveLoggedIs(ready);
}

void HwExpConfigSm::handleDestroyed() {
  HW_TRACE(4, "HwExpConfigSm::handleDestroyed %s", traceId());
  expStatus_->activeIs(false);
  if (expActiveLogged()) logReadiness(exporterInactiveLog());
}

void HwExpConfigSm::logReadiness(Zamo::LogHandle const& handle) const {
  Zamo::log(handle, formatTypeString(hwExpConfig_->exportFormat()), expName_,
            hwExpConfig_->vrfName(), trackingTypeString(ftrType_), ftName_);
}

}  // namespace FlowTracking
