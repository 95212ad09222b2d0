#include "FlowTracker/hwstatus/HwConfigSm.h"

#include <utility>

#include "FlowTracker/root/Machine.h"

namespace FlowTracking {

Pellix::Ptr<HwConfigSm> HwConfigSm::HwConfigSmIs(
    FlowTrackingType ftrType, Pellix::Ptr<HwFlowTracking::Config const> const& hwConfig,
    Pellix::Ptr<Status> const& ftrStatus) {
  requireInput(hwConfig, "hwConfig");
  requireInput(ftrStatus, "ftrStatus");
  return Zamo::create<HwConfigSm>(ftrType, hwConfig, ftrStatus);
}

HwConfigSm::HwConfigSm(FlowTrackingType ftrType, Pellix::Ptr<HwFlowTracking::Config const> hwConfig,
                       Pellix::Ptr<Status> ftrStatus)
    : ftrType_(ftrType),
      hwConfig_(this, std::move(hwConfig)),
      ftrStatus_(this, std::move(ftrStatus)) {
  handleInitialized();
}

HwConfigSm::~HwConfigSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
  hwFtConfigSmDelAll();
}

void HwConfigSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  Zamo::childrenNotificationActiveIs(hwFtConfigSm_, on);
}

void HwConfigSm::handleInitialized() {
  HW_TRACE(4, "HwConfigSm::handleInitialized");
  for (auto const& entry : hwConfig_->hwFtConfigAll()) handleHwFtConfig(entry.key);
  initializedIs(true);
}

void HwConfigSm::handleHwFtConfig(Pellix::String const& name) {
  HW_TRACE(4, "HwConfigSm::handleHwFtConfig %s", name);
  auto const hwFt = hwConfig_->hwFtConfig(name);
  auto const ftStatus = ftrStatus_->ftStatus(name);
  if (!hwFt || !ftStatus) {
    if (hwFtConfigSmDel(name)) HW_TRACE(3, "Deleted HwFtConfigSm for %s", name);
    return;
  }
  if (auto const present = hwFtConfigSm(name)) {
    // An entry replaced under the same name without this machine seeing the removal (while it
    // was switched off, or inside another watcher's reaction) gets a machine of its own.
    if (char const* input = present->differingInput(ftrType_, hwFt, ftStatus)) {
      HW_TRACE(3, "Replacing HwFtConfigSm for %s: new %s", name, input);
      hwFtConfigSmDel(name);
    }
  }
  hwFtConfigSmIs(ftrType_, name, hwFt, ftStatus);
  HW_TRACE(3, "Created HwFtConfigSm for %s", name);
}

Pellix::Ptr<HwFtConfigSm> HwConfigSm::hwFtConfigSmIs(
    FlowTrackingType ftrType, Pellix::String const& ftName,
    Pellix::Ptr<HwFlowTracking::FtConfig const> const& hwFtConfig,
    Pellix::Ptr<TrackerStatus> const& ftStatus) {
  requireInput(hwFtConfig, "hwFtConfig");
  requireInput(ftStatus, "ftStatus");
  return hwStatusChildIs(
      hwFtConfigSm_, ftName,
      [&] { return HwFtConfigSm::HwFtConfigSmIs(ftrType, ftName, hwFtConfig, ftStatus); }, ftrType,
      hwFtConfig, ftStatus);
}

}  // namespace FlowTracking
