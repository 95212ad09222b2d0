/*
 * Matches a tracker's hardware exporters with their status entries by name and keeps a machine for
 * each pair. Construction walks the hardware exporters, and later changes on either side re-enter
 * handleHwExpConfig for the one name affected. That method settles every case from the current
 * entries, so repeating it with unchanged entries leaves the present machine in place.
 */
#include "FlowTracker/hwstatus/HwFtConfigSm.h"

#include <utility>

#include "FlowTracker/root/Machine.h"

namespace FlowTracking {

Pellix::Ptr<HwFtConfigSm> HwFtConfigSm::HwFtConfigSmIs(Inputs const& in) {
  requireInput(in.hwFtConfig, "hwFtConfig");
  requireInput(in.ftStatus, "ftStatus");
  return Zamo::create<HwFtConfigSm>(in);
}

Pellix::Ptr<HwFtConfigSm> hwFtConfigSmFactory(
    FlowTrackingType ftrType, Pellix::String const& ftName,
    Pellix::Ptr<HwFlowTracking::FtConfig const> const& hwFtConfig,
    Pellix::Ptr<TrackerStatus> const& ftStatus) {
  return HwFtConfigSm::HwFtConfigSmIs(ftrType, ftName, hwFtConfig, ftStatus);
}

HwFtConfigSm::HwFtConfigSm(Inputs const& in)
    : in_(in), hwFtConfig_(this, in.hwFtConfig), ftStatus_(this, in.ftStatus) {
  handleInitialized();
}

HwFtConfigSm::~HwFtConfigSm() {
  // Switching off comes first and reaches the exporter machines as well. Deleting them afterwards
  // makes their destructors write the status, which must not trigger a rebuild here.
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
  hwExpConfigSmDelAll();
}

void HwFtConfigSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  Zamo::childrenNotificationActiveIs(hwExpConfigSm_, on);
}

void HwFtConfigSm::handleInitialized() {
  HW_TRACE(4, "HwFtConfigSm::handleInitialized %s", in_.ftName);
  for (auto const& entry : hwFtConfig_->expConfigAll()) handleHwExpConfig(entry.key);
  // Set only after the pass, so `initialized` means that each exporter present at the start has
  // been handled.
  initializedIs(true);
}

void HwFtConfigSm::handleHwExpConfig(Pellix::String const& name) {
  HW_TRACE(4, "HwFtConfigSm::handleHwExpConfig %s %s", in_.ftName, name);
  auto const hwExp = hwFtConfig_->expConfig(name);
  auto const expStatus = ftStatus_->expStatus(name);
  if (!hwExp || !expStatus) {
    if (hwExpConfigSmDel(name)) HW_TRACE(3, "Deleted HwExpConfigSm for %s", name);
    return;
  }
  if (auto const present = hwExpConfigSm(name)) {
    // An entry replaced under the same name without this machine seeing the removal (while it
    // was switched off, or inside another watcher's reaction) gets a machine of its own.
    if (char const* input =
            present->differingInput({in_.ftrType, in_.ftName, name, hwExp, expStatus})) {
      HW_TRACE(3, "Replacing HwExpConfigSm for %s: new %s", name, input);
      // Deletion must come before the new machine is built. A dying exporter machine writes
      // `active` false, and if only the hardware entry was replaced, both machines share one
      // status entry: destroyed later, the old one would overwrite the new one's result. The scope
      // of `present` also ends before the build, so it cannot keep the old machine alive past it.
      hwExpConfigSmDel(name);
    }
  }
  hwExpConfigSmIs({in_.ftrType, in_.ftName, name, hwExp, expStatus});
  HW_TRACE(3, "Created HwExpConfigSm for %s", name);
}

Pellix::Ptr<HwExpConfigSm> HwFtConfigSm::hwExpConfigSmIs(HwExpConfigSm::Inputs const& in) {
  requireInput(in.hwExpConfig, "hwExpConfig");
  requireInput(in.expStatus, "expStatus");
  // The lambda runs only when no child has this name. The new machine has already evaluated its
  // exporter and written the status by the time it enters the collection.
  return hwStatusChildIs(
      hwExpConfigSm_, in.expName, [&] { return HwExpConfigSm::HwExpConfigSmIs(in); }, in);
}

}  // namespace FlowTracking
