/*
 * Derives one `active` flag from two hardware readiness flags and logs its transitions.
 * Construction and a change of either flag both end in handleExporterReady, which recomputes the
 * result from scratch rather than tracking which flag moved. The expActiveLogged state remembers
 * the last message, and the destructor uses it to decide whether a closing message is due.
 */
#include "FlowTracker/hwstatus/HwExpConfigSm.h"

#include <utility>

#include "FlowTracker/root/Machine.h"

namespace FlowTracking {

Pellix::Ptr<HwExpConfigSm> HwExpConfigSm::HwExpConfigSmIs(Inputs const& in) {
  requireInput(in.hwExpConfig, "hwExpConfig");
  requireInput(in.expStatus, "expStatus");
  return Zamo::create<HwExpConfigSm>(in);
}

Pellix::Ptr<HwExpConfigSm> hwExpConfigSmFactory(
    FlowTrackingType ftrType, Pellix::String const& ftName, Pellix::String const& expName,
    Pellix::Ptr<HwFlowTracking::ExporterConfig const> const& hwExpConfig,
    Pellix::Ptr<ExporterStatus> const& expStatus) {
  return HwExpConfigSm::HwExpConfigSmIs(ftrType, ftName, expName, hwExpConfig, expStatus);
}

HwExpConfigSm::HwExpConfigSm(Inputs const& in) : in_(in), hwExpConfig_(this, in.hwExpConfig) {
  handleInitialized();
}

HwExpConfigSm::~HwExpConfigSm() {
  hasNotificationActiveIs(false);
  // This runs after notifications are off, so a late readiness change cannot set the flag to true
  // again behind it.
  handleDestroyed();
  zamoDoZombieReactors(true);
}

Pellix::String HwExpConfigSm::traceId() const { return in_.ftName + " for " + in_.expName; }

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
  in_.expStatus->activeIs(ready);
  // Compares with the last message, not the last write. If IPv4 comes up, then IPv6, then IPv4
  // goes down, `ready` stays true and one active message is logged; the inactive one follows when
  // IPv6 goes down too. An exporter that starts out not ready logs nothing, as the state begins
  // false.
  if (ready == expActiveLogged()) return;
  logReadiness(ready ? exporterActiveLog() : exporterInactiveLog());
  expActiveLoggedIs(ready);
}

void HwExpConfigSm::handleDestroyed() {
  HW_TRACE(4, "HwExpConfigSm::handleDestroyed %s", traceId());
  // Written even if the exporter was never active, whereas the message below needs an earlier
  // active one to close.
  in_.expStatus->activeIs(false);
  if (expActiveLogged()) logReadiness(exporterInactiveLog());
}

void HwExpConfigSm::logReadiness(Zamo::LogHandle const& handle) const {
  Zamo::log(handle, formatTypeString(hwExpConfig_->exportFormat()), in_.expName,
            hwExpConfig_->vrfName(), trackingTypeString(in_.ftrType), in_.ftName);
}

}  // namespace FlowTracking
