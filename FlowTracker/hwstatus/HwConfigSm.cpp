/*
 * Keeps the top level of the status tree in step with two collections, the hardware's trackers and
 * the status entries. A change in either one leads to handleHwFtConfig, which looks the name up in
 * both and then drops, keeps, replaces or builds the child machine. Because nothing depends on
 * which side changed, the entries may arrive in either order.
 */
#include "FlowTracker/hwstatus/HwConfigSm.h"

#include <utility>

#include "FlowTracker/root/Machine.h"

namespace FlowTracking {

Pellix::Ptr<HwConfigSm> HwConfigSm::HwConfigSmIs(Inputs const& in) {
  requireInput(in.hwConfig, "hwConfig");
  requireInput(in.ftrStatus, "ftrStatus");
  return Zamo::create<HwConfigSm>(in);
}

Pellix::Ptr<HwConfigSm> hwConfigSmFactory(FlowTrackingType ftrType,
                                          Pellix::Ptr<HwFlowTracking::Config const> const& hwConfig,
                                          Pellix::Ptr<Status> const& ftrStatus) {
  return HwConfigSm::HwConfigSmIs(ftrType, hwConfig, ftrStatus);
}

HwConfigSm::HwConfigSm(Inputs const& in)
    : in_(in), hwConfig_(this, in.hwConfig), ftrStatus_(this, in.ftrStatus) {
  handleInitialized();
}

HwConfigSm::~HwConfigSm() {
  // Notifications go off first, so that status writes made by the dying exporter machines cannot
  // call back into this tree and build children again.
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
  hwFtConfigSmDelAll();
}

void HwConfigSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  // Each child forwards the switch to its own children, so one call here reaches the exporter
  // machines too.
  Zamo::childrenNotificationActiveIs(hwFtConfigSm_, on);
}

void HwConfigSm::handleInitialized() {
  HW_TRACE(4, "HwConfigSm::handleInitialized");
  // Walking the hardware side alone is enough: a name found only in the status would get no
  // machine anyway.
  for (auto const& entry : hwConfig_->hwFtConfigAll()) handleHwFtConfig(entry.key);
  initializedIs(true);
}

void HwConfigSm::handleHwFtConfig(Pellix::String const& name) {
  HW_TRACE(4, "HwConfigSm::handleHwFtConfig %s", name);
  auto const hwFt = hwConfig_->hwFtConfig(name);
  auto const ftStatus = ftrStatus_->ftStatus(name);
  // For example, if the hardware entry "t1" arrives first, the status lookup gives null and
  // nothing is built; when status "t1" follows, the second call finds both and builds.
  if (!hwFt || !ftStatus) {
    if (hwFtConfigSmDel(name)) HW_TRACE(3, "Deleted HwFtConfigSm for %s", name);
    return;
  }
  if (auto const present = hwFtConfigSm(name)) {
    // An entry replaced under the same name without this machine seeing the removal (while it
    // was switched off, or inside another watcher's reaction) gets a machine of its own.
    if (char const* input = present->differingInput({in_.ftrType, name, hwFt, ftStatus})) {
      HW_TRACE(3, "Replacing HwFtConfigSm for %s: new %s", name, input);
      // The old machine has to leave the collection first, as hwFtConfigSmIs raises an error for a
      // child built from other inputs.
      hwFtConfigSmDel(name);
    }
  }
  hwFtConfigSmIs({in_.ftrType, name, hwFt, ftStatus});
  HW_TRACE(3, "Created HwFtConfigSm for %s", name);
}

Pellix::Ptr<HwFtConfigSm> HwConfigSm::hwFtConfigSmIs(HwFtConfigSm::Inputs const& in) {
  requireInput(in.hwFtConfig, "hwFtConfig");
  requireInput(in.ftStatus, "ftStatus");
  return hwStatusChildIs(
      hwFtConfigSm_, in.ftName, [&] { return HwFtConfigSm::HwFtConfigSmIs(in); }, in);
}

}  // namespace FlowTracking
