#include "FlowTracker/hwstatus/HwFtConfigSm.h"

#include <utility>

#include "FlowTracker/root/Machine.h"

namespace FlowTracking {

Pellix::Ptr<HwFtConfigSm> HwFtConfigSm::HwFtConfigSmIs(
    FlowTrackingType ftrType, Pellix::String const& ftName,
    Pellix::Ptr<HwFlowTracking::FtConfig const> const& hwFtConfig,
    Pellix::Ptr<TrackerStatus> const& ftStatus) {
  requireInput(hwFtConfig, "hwFtConfig");
  requireInput(ftStatus, "ftStatus");
  return Zamo::create<HwFtConfigSm>(ftrType, ftName, hwFtConfig, ftStatus);
}

HwFtConfigSm::HwFtConfigSm(FlowTrackingType ftrType, Pellix::String ftName,
                           Pellix::Ptr<HwFlowTracking::FtConfig const> hwFtConfig,
                           Pellix::Ptr<TrackerStatus> ftStatus)
    : ftrType_(ftrType),
      ftName_(std::move(ftName)),
      hwFtConfig_(this, std::move(hwFtConfig)),
      ftStatus_(this, std::move(ftStatus)) {
  handleInitialized();
}

HwFtConfigSm::~HwFtConfigSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
  hwExpConfigSmDelAll();
}

char const* HwFtConfigSm::differingInput(
    FlowTrackingType ftrType, Pellix::Ptr<HwFlowTracking::FtConfig const> const& hwFtConfig,
    Pellix::Ptr<TrackerStatus> const& ftStatus) const {
  if (ftrType != ftrType_) return "ftrType";
  if (hwFtConfig != hwFtConfig_.ptr()) return "hwFtConfig";
  if (ftStatus != ftStatus_.ptr()) return "ftStatus";
  return nullptr;
}

void HwFtConfigSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  Zamo::childrenNotificationActiveIs(hwExpConfigSm_, on);
}

void HwFtConfigSm::handleInitialized() {
  HW_TRACE(4, "HwFtConfigSm::handleInitialized %s", ftName_);
  for (auto const& entry : hwFtConfig_->expConfigAll()) handleHwExpConfig(entry.key);
  initializedIs(true);
}

void HwFtConfigSm::handleHwExpConfig(Pellix::String const& name) {
  HW_TRACE(4, "HwFtConfigSm::handleHwExpConfig %s %s", ftName_, name);
  auto const hwExp = hwFtConfig_->expConfig(name);
  auto const expStatus = ftStatus_->expStatus(name);
  if (!hwExp || !expStatus) {
    if (hwExpConfigSmDel(name)) HW_TRACE(3, "Deleted HwExpConfigSm for %s", name);
    return;
  }
  if (auto const present = hwExpConfigSm(name)) {
    // An entry replaced under the same name without this machine seeing the removal (while it
    // was switched off, or inside another watcher's reaction) gets a machine of its own.
    if (char const* input = present->differingInput(ftrType_, ftName_, hwExp, expStatus)) {
      HW_TRACE(3, "Replacing HwExpConfigSm for %s: new %s", name, input);
      hwExpConfigSmDel(name);
    }
  }
  hwExpConfigSmIs(ftrType_, ftName_, name, hwExp, expStatus);
  HW_TRACE(3, "Created HwExpConfigSm for %s", name);
}

Pellix::Ptr<HwExpConfigSm> HwFtConfigSm::hwExpConfigSmIs(
    FlowTrackingType ftrType, Pellix::String const& ftName, Pellix::String const& expName,
    Pellix::Ptr<HwFlowTracking::ExporterConfig const> const& hwExpConfig,
    Pellix::Ptr<ExporterStatus> const& expStatus) {
  requireInput(hwExpConfig, "hwExpConfig");
  requireInput(expStatus, "expStatus");
  return hwStatusChildIs(
      hwExpConfigSm_, expName,
      [&] {
        return HwExpConfigSm::HwExpConfigSmIs(ftrType, ftName, expName, hwExpConfig, expStatus);
      },
      ftrType, ftName, hwExpConfig, expStatus);
}

}  // namespace FlowTracking
