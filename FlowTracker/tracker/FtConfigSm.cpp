/*
 * Copies a tracker's configuration into its hardware entry and runs the child machines for its
 * exporters, flow groups and congestion settings. The constructor writes the plain settings first,
 * then `handleInitialized` builds the children and the reserved groups in a fixed order. The
 * setting handlers compute their result from the current configuration rather than from the event,
 * so the same code serves the initial pass and later changes. Without a tracker configuration they
 * write defaults or remove what was there. `initialized` separates the two phases and is set only
 * when the initial pass runs to its end.
 */
#include "FlowTracker/tracker/FtConfigSm.h"

#include "FlowTracker/root/ConfigSmBase.h"
#include "platform/runtime/TaskInput.h"

namespace FlowTracking {

Pellix::Ptr<FtConfigSm> FtConfigSm::FtConfigSmIs(Inputs const& in) {
  return Zamo::create<FtConfigSm>(in);
}

Pellix::Ptr<FtConfigSm> ftConfigSmFactory(
    Pellix::String const& ftName, Pellix::Ptr<HwFlowTracking::Config const> const& hwConfig,
    Pellix::Ptr<FlowTrackerConfig const> const& ftConfig,
    Pellix::Ptr<TrackerStatus> const& ftStatus,
    Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
    Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities, ConfigSmBase* configSm,
    Pellix::Ptr<GroupTypeOffsetAndSuffix const> const& groupTypeOffsetAndSuffix,
    FlowTrackingType ftrType) {
  return FtConfigSm::FtConfigSmIs(ftName, hwConfig, ftConfig, ftStatus, hwFtConfig, scheduler,
                                  capabilities, configSm, groupTypeOffsetAndSuffix, ftrType);
}

// Used in the initialiser of `in_`, so a missing input is caught before the constructor body
// writes any setting. The tracker, hardware and capability inputs are not checked here, and the
// handlers test them for null.
FtConfigSm::Inputs const& FtConfigSm::checked(Inputs const& in) {
  requireInput(in.ftStatus, "ftStatus");
  requireInput(in.hwFtConfig, "hwFtConfig");
  requireInput(in.configSm, "configSm");
  requireInput(in.groupTypeOffsetAndSuffix, "groupTypeOffsetAndSuffix");
  return in;
}

FtConfigSm::FtConfigSm(Inputs const& in)
    : in_(checked(in)),
      hwConfig_(this, in.hwConfig),
      ftConfig_(this, in.ftConfig),
      capabilities_(this, in.capabilities),
      evalExportersTask_(this) {
  handleInactiveTimeout();
  handleActiveInterval();
  handleTcpStateChangeExport();
  handleFlowTableSize();
  handleInitialized();
}

// Notifications go off while the child maps are still filled, so the switch reaches the children
// as well. Only then are the children and the evaluation task removed.
FtConfigSm::~FtConfigSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
  expConfigSmDelAll();
  evalExportersTaskDel();
  fgConfigSmDelAll();
  congestionConfigSmDel();
}

void FtConfigSm::handleInitialized() {
  FT_TRACE(4, "FtConfigSm::handleInitialized %s", in_.ftName);
  // Created ahead of the other steps, since the end of this pass may schedule it through
  // `evalExportersTask_`.
  evalExportersTaskIs(in_.scheduler, 3, "EvalExportersTask-" + in_.ftName);
  handleExpConfig();
  handleMplsExport();
  if (in_.hwFtConfig) {
    // Whatever an earlier machine of this tracker left is rebuilt from the configuration.
    in_.hwFtConfig->hwFgConfigDelAll();
    in_.hwFtConfig->hwFgConfigMapDelAll();
    // Cleared together with the hardware flow groups, so that `handleFgConfig` starts without
    // claims from before the rebuild.
    hwFgClaims_.clear();
  }
  // The groups' hook and the reserved groups' hook may remove or replace the tracker: the
  // initial pass then stops, and the root enters no machine.
  handleFgConfig();
  if (zamoMarkedForDeletion()) return;
  if (!throughHook([this] { in_.configSm->initializeReservedGroups(in_.hwFtConfig); })) return;
  handleGroupsCommitted();
  handleCongestionConfig();
  reconcileMonitoredCpuQueue();
  // An exporter that a hook changed after the exporter pass asked for an evaluation while this
  // machine was not yet the root's, and nobody heard it: it gets one now.
  if (evaluationOwed()) evalExportersTask_->scheduleTask();
  initializedIs(true);
}

// Looks both objects up by tracker name on each call instead of using the stored inputs. A tracker
// removed or rebuilt under the same name therefore shows up as a null or different pointer.
std::pair<Pellix::Ptr<HwFlowTracking::FtConfig>, Pellix::Ptr<FtConfigSm>> FtConfigSm::subject()
    const {
  return {hwConfig_ ? hwConfig_->hwFtConfig(in_.ftName) : nullptr,
          in_.configSm->ftConfigSm(in_.ftName)};
}

// A repeated call with the same value returns early, so the destructor can switch off a machine
// that is already silent. Otherwise the machine switches itself first and its children after.
void FtConfigSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  Zamo::childrenNotificationActiveIs(expConfigSm_, on);
  Zamo::childrenNotificationActiveIs(fgConfigSm_, on);
  if (congestionConfigSm_) congestionConfigSm_->hasNotificationActiveIs(on);
}

void FtConfigSm::handleInactiveTimeout() {
  FT_TRACE(4, "FtConfigSm::handleInactiveTimeout %s", in_.ftName);
  if (!in_.hwFtConfig) return;
  in_.hwFtConfig->inactiveTimeoutIs(ftConfig_ ? ftConfig_->inactiveTimeout() : InactiveTimeout());
}

void FtConfigSm::handleActiveInterval() {
  FT_TRACE(4, "FtConfigSm::handleActiveInterval %s", in_.ftName);
  if (!in_.hwFtConfig) return;
  ActiveInterval value;
  if (ftConfig_) {
    value = ftConfig_->activeInterval();
  } else {
    // Only the default built here is passed through `validate()`; a configured interval is written
    // as it stands.
    value.validate();
  }
  in_.hwFtConfig->activeIntervalIs(value);
}

void FtConfigSm::handleFlowTableSize() {
  FT_TRACE(4, "FtConfigSm::handleFlowTableSize %s", in_.ftName);
  if (!in_.hwFtConfig) return;
  in_.hwFtConfig->flowTableSizeIs(ftConfig_ ? ftConfig_->flowTableSize() : FlowTableSize());
}

void FtConfigSm::handleTcpStateChangeExport() {
  FT_TRACE(4, "FtConfigSm::handleTcpStateChangeExport %s", in_.ftName);
  if (!in_.hwFtConfig) return;
  in_.hwFtConfig->tcpStateChangeExportIs(ftConfig_ && ftConfig_->tcpStateChangeExport());
}

// Export is on only if the tracker asks for it and the hardware configuration has the flag set; a
// missing object on either side counts as off.
void FtConfigSm::handleMplsExport() {
  FT_TRACE(4, "FtConfigSm::handleMplsExport %s", in_.ftName);
  // The hardware switch is consulted only when the tracker asks for MPLS export.
  bool const value = ftConfig_ && ftConfig_->mplsExport() && hwConfig_ &&
                     (hwConfig_->hwExportFlags() & HwFlowTracking::Config::mplsExportFlag) != 0;
  FT_TRACE(3, "FtConfigSm::handleMplsExport %s mplsExport %s", in_.ftName, value);
  if (in_.hwFtConfig) in_.hwFtConfig->mplsExportIs(value);
  // The reserved groups are set up again after a later change. During the initial pass this is
  // skipped, because `handleInitialized` does it itself once the flow groups are built.
  if (initialized()) in_.configSm->initializeReservedGroups(in_.hwFtConfig);
}

// Brings one queue name in line with the current state, whether it was added, removed or changed
// in support. An entry remains only for a name that is both configured and mapped to a non-zero
// queue id: mapped to 5 it is written as 5, mapped to 0 or unmapped it is deleted.
void FtConfigSm::handleMonitoredCpuQueue(Pellix::String const& name) {
  FT_TRACE(4, "FtConfigSm::handleMonitoredCpuQueue %s %s", in_.ftName, name);
  if (!in_.hwFtConfig) return;
  if (!ftConfig_ || !ftConfig_->monitoredCpuQueueAll().contains(name)) {
    FT_TRACE(3, "FtConfigSm::handleMonitoredCpuQueue %s %s not configured", in_.ftName, name);
    in_.hwFtConfig->monitoredCpuQueueDel(name);
    return;
  }
  std::uint16_t const* queueId =
      capabilities_ ? capabilities_->monitoredCpuQueueSupportedAll().find(name) : nullptr;
  if (!queueId || *queueId == 0) {
    FT_TRACE(3, "FtConfigSm::handleMonitoredCpuQueue %s %s not supported", in_.ftName, name);
    in_.hwFtConfig->monitoredCpuQueueDel(name);
    return;
  }
  FT_TRACE(3, "FtConfigSm::handleMonitoredCpuQueue %s %s queue %s", in_.ftName, name, *queueId);
  in_.hwFtConfig->monitoredCpuQueueIs(name, *queueId);
}

// Two walks are needed, as neither side need contain the other's names. With a and b in hardware,
// b and c configured and all supported, the first walk deletes a and refreshes b, and the second
// writes b again and adds c.
void FtConfigSm::reconcileMonitoredCpuQueue() {
  FT_TRACE(4, "FtConfigSm::reconcileMonitoredCpuQueue %s", in_.ftName);
  if (!in_.hwFtConfig) return;
  // The walks stand on pinned entries, so a handler may remove the entry it is given.
  for (auto const& entry : in_.hwFtConfig->monitoredCpuQueueAll())
    handleMonitoredCpuQueue(entry.key);
  // Nothing is left to add here: without a configuration the first walk has already deleted each
  // entry.
  if (!ftConfig_) return;
  for (auto const& name : ftConfig_->monitoredCpuQueueAll()) handleMonitoredCpuQueue(name);
}

Pellix::Ptr<Vumo::Task> FtConfigSm::evalExportersTaskIs(
    Pellix::Ptr<Vumo::TaskScheduler> const& scheduler, Vumo::TaskPriority priority,
    Pellix::String const& name) {
  FT_TRACE(4, "FtConfigSm::evalExportersTaskIs %s %s", in_.ftName, name);
  // When `taskIs` returns true the evaluation runs at once, inside this call, before the caller
  // receives the task.
  if (Vumo::taskIs(evalExportersTask_, scheduler, priority, name)) handleEvalExportersTask();
  return evalExportersTask_.ptr();
}

Pellix::Ptr<Vumo::Task> FtConfigSm::evalExportersTaskDel() {
  Pellix::Ptr<Vumo::Task> old = evalExportersTask_.ptr();
  evalExportersTask_ = nullptr;
  return old;
}

void FtConfigSm::handleCongestionConfig() {
  FT_TRACE(4, "FtConfigSm::handleCongestionConfig %s", in_.ftName);
  if (!in_.hwFtConfig) return;
  // Null both when there is no tracker configuration and when it has no congestion settings;
  // either way the machine and the effective settings are removed below.
  Pellix::Ptr<CongestionConfig const> settings =
      ftConfig_ ? ftConfig_->congestionConfig() : Pellix::Ptr<CongestionConfig>();
  if (settings) {
    Pellix::Ptr<EffectiveCongestionConfig> effective = in_.hwFtConfig->congestionConfigIs("");
    congestionConfigSmIs(in_.ftName, settings, effective);
    return;
  }
  FT_TRACE(3, "FtConfigSm::handleCongestionConfig %s no congestion settings", in_.ftName);
  // The machine is silenced before its target is deleted, so it cannot react to a change and write
  // settings that have just been removed.
  congestionConfigSmDel();
  in_.hwFtConfig->congestionConfigDel();
}

Pellix::Ptr<CongestionConfigSm> FtConfigSm::congestionConfigSmIs(
    Pellix::String const& ftName, Pellix::Ptr<CongestionConfig const> const& congestionConfig,
    Pellix::Ptr<EffectiveCongestionConfig> const& effectiveCongestionConfig) {
  // The machine is kept only if the name is equal and both pointers are the same objects. A new
  // settings object under the same tracker name leads to a new machine.
  if (congestionConfigSm_ && congestionConfigSm_->ftName() == ftName &&
      congestionConfigSm_->congestionConfig() == congestionConfig &&
      congestionConfigSm_->effectiveCongestionConfig() == effectiveCongestionConfig) {
    return congestionConfigSm_;
  }
  FT_TRACE(3, "FtConfigSm::congestionConfigSmIs %s new congestion machine", ftName);
  // The new machine writes both settings before the old one goes.
  Pellix::Ptr<CongestionConfigSm> made =
      CongestionConfigSm::CongestionConfigSmIs(ftName, congestionConfig, effectiveCongestionConfig);
  // The replaced machine is silenced, not only released: it must not write the shared effective
  // settings again, even while somebody else still holds it.
  Pellix::Ptr<CongestionConfigSm> const old = congestionConfigSmDel();
  congestionConfigSm_ = made;
  made->hasNotificationActiveIs(true);
  return made;
}

// Empties the member before silencing the machine, and hands the machine back to the caller. With
// no machine present it returns null, so calling it twice is harmless.
Pellix::Ptr<CongestionConfigSm> FtConfigSm::congestionConfigSmDel() {
  Pellix::Ptr<CongestionConfigSm> old = std::move(congestionConfigSm_);
  congestionConfigSm_ = nullptr;
  if (old) old->hasNotificationActiveIs(false);
  return old;
}

}  // namespace FlowTracking
