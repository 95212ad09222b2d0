/*
 * Keeps one machine, hardware entry and status per configured exporter and shares the tracker's
 * limited exporter slots among them. Configuration changes enter through the keyed
 * handleExpConfig, which builds, replaces or removes an exporter; the unkeyed form applies it to
 * all names, earlier slot holders first. A removal schedules the evaluation task, and its run lets
 * handleEvalExportersTask offer the freed slot. The resolved and waiting sets in the hardware
 * configuration are the shared state: the size of the first is held against the limit, the second
 * says who is asked first.
 */
#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/tracker/FtConfigSm.h"

namespace FlowTracking {

void FtConfigSm::handleExpConfig(Pellix::String const& name) {
  FT_TRACE(4, "FtConfigSm::handleExpConfig %s %s", in_.ftName, name);
  Pellix::Ptr<ExporterConfig const> const expConfig =
      ftConfig_ ? ftConfig_->expConfig(name) : Pellix::Ptr<ExporterConfig>();
  if (expConfig) {
    Pellix::Ptr<HwFlowTracking::ExporterConfig> const hwExpConfig =
        in_.hwFtConfig->expConfigIs(name);
    Pellix::Ptr<ExporterStatus> const expStatus = in_.ftStatus->expStatusIs(name);
    Capabilities const swCapabilities = in_.configSm->swCapabilities();
    // A configuration entity replaced under the same name is a new exporter: the old one goes
    // first, so that the find-or-create below never meets other inputs.
    if (Pellix::Ptr<ExpConfigSm> present = expConfigSm(name);
        present &&
        !present->zamoInputsEqual(in_.ftName, expConfig, expStatus, hwExpConfig, in_.hwFtConfig,
                                  in_.configSm->ipStatus(), in_.configSm->ip6Status(),
                                  in_.configSm->allVrfStatusLocal(),
                                  in_.configSm->allIntfStatusDir(), in_.configSm->capabilities(),
                                  swCapabilities, in_.scheduler, in_.configSm->namquestRequest(),
                                  in_.configSm->namquestRecord(), in_.configSm)) {
      FT_TRACE(3, "FtConfigSm::handleExpConfig %s %s replaced", in_.ftName, name);
      // Drops the local reference first, so that it does not keep the old machine alive while its
      // hardware entry and status are deleted.
      present = nullptr;
      removeExporter(name);
      // Recurses once, since the removal left no machine under this name. The nested call fetches
      // a new hardware entry and status, because the ones held above were just deleted, and it
      // also updates the reserved groups.
      handleExpConfig(name);
      return;
    }
    expConfigSmIs(name, in_.ftName, expConfig, expStatus, hwExpConfig, in_.hwFtConfig,
                  in_.configSm->ipStatus(), in_.configSm->ip6Status(),
                  in_.configSm->allVrfStatusLocal(), in_.configSm->allIntfStatusDir(),
                  in_.configSm->capabilities(), swCapabilities, in_.scheduler,
                  in_.configSm->namquestRequest(), in_.configSm->namquestRecord(), in_.configSm);
  } else {
    removeExporter(name);
  }
  updateReservedGroupExporters(name);
}

void FtConfigSm::removeExporter(Pellix::String const& name) {
  FT_TRACE(3, "FtConfigSm::handleExpConfig %s removing %s", in_.ftName, name);
  expConfigSmDel(name);
  in_.hwFtConfig->expConfigDel(name);
  in_.ftStatus->expStatusDel(name);
  in_.hwFtConfig->resolvedExporterDel(name);
  in_.hwFtConfig->waitingExporterDel(name);
  // Scheduled last: offerSlot counts the resolved set, so the slot is free only after the name has
  // left it.
  if (evalExportersTask_) evalExportersTask_->scheduleTask();
}

void FtConfigSm::handleExpConfig() {
  FT_TRACE(4, "FtConfigSm::handleExpConfig %s", in_.ftName);
  if (!in_.hwFtConfig || !ftConfig_) return;
  // Exporters of an earlier run may have freed slots while their machines were built; nobody
  // would be offered them without one evaluation after the pass.
  bool const hadHwExporters = !in_.hwFtConfig->expConfigAll().empty();
  for (auto const& name : in_.hwFtConfig->resolvedExporterAll()) {
    // The call gets its own copy of the name, because replacing the exporter erases that name from
    // the set being walked.
    if (ftConfig_->expConfigAll().contains(name)) handleExpConfig(Pellix::String(name));
  }
  for (auto const& name : in_.hwFtConfig->waitingExporterAll()) {
    if (ftConfig_->expConfigAll().contains(name)) handleExpConfig(Pellix::String(name));
  }
  in_.hwFtConfig->waitingExporterDelAll();
  for (auto const& e : ftConfig_->expConfigAll()) {
    if (!expConfigSm(e.key)) handleExpConfig(Pellix::String(e.key));
  }
  // Hardware entries without configuration, such as those of an earlier run, reach the removal
  // branch of the keyed handler.
  for (auto const& e : in_.hwFtConfig->expConfigAll()) {
    if (!ftConfig_->expConfigAll().contains(e.key)) handleExpConfig(Pellix::String(e.key));
  }
  if (hadHwExporters && !initialized() && evalExportersTask_) evalExportersTask_->scheduleTask();
}

Pellix::Ptr<ExpConfigSm> FtConfigSm::expConfigSmIs(ExpConfigSm::Inputs const& in) {
  return Zamo::childIs(
      expConfigSm_, in.expName, [&] { return ExpConfigSm::ExpConfigSmIs(in); }, in);
}

void FtConfigSm::updateReservedGroupExporters(Pellix::String const& name) {
  bool const configured = ftConfig_ && ftConfig_->expConfigAll().contains(name);
  for (unsigned i = staticGroupIpv4; i <= staticGroupVxlanIpv6; ++i) {
    Pellix::Ptr<HwFlowTracking::FgConfig> const group =
        in_.hwFtConfig->hwFgConfig(Constants::reservedGroupSeqno(i));
    if (!group) continue;
    if (configured) {
      group->expNameIs(name);
    } else {
      group->expNameDel(name);
    }
  }
}

// The limit test is strict: with a maximum of 4, a name is accepted while 3 are resolved and
// refused at 4. The last operand ensures that a machine exists, so callers use expConfigSm(name)
// unchecked after a true result.
bool FtConfigSm::offerSlot(Pellix::String const& name) const {
  return in_.configSm->capabilities()->maxExportersPerTracker() >
             in_.hwFtConfig->resolvedExporterAll().size() &&
         !in_.hwFtConfig->resolvedExporterAll().contains(name) && ftConfig_ &&
         ftConfig_->expConfigAll().contains(name) && expConfigSm(name);
}

bool FtConfigSm::evaluationOwed() const {
  if (!in_.hwFtConfig) return false;
  // An exporter that lost its resolution asked for one; so would one that can take a slot now.
  if (!in_.hwFtConfig->waitingExporterAll().empty()) return true;
  for (auto const& e : in_.hwFtConfig->expConfigAll()) {
    if (!offerSlot(e.key)) continue;
    Pellix::Ptr<ExpConfigSm> const sm = expConfigSm(e.key);
    // A free slot alone is not enough: an exporter with neither a collector configuration nor a
    // valid address could not use it.
    bool const usable =
        e.value->useSflowCollectorConfig() || sm->isValidIpAddr() || sm->isValidIp6Addr();
    if (usable && sm->belowExporterLimits()) return true;
  }
  return false;
}

void FtConfigSm::handleEvalExportersTask() {
  FT_TRACE(4, "FtConfigSm::handleEvalExportersTask %s", in_.ftName);
  if (!evalExportersTask_ || !evalExportersTask_->taskCurrentlyRunning()) {
    FT_TRACE(3, "Returning because evalExportersTask not running.");
    return;
  }
  // offerSlot is asked afresh for each name, since handleSrcAddress may take a slot. With a
  // maximum of 2, one exporter resolved and two waiting, the second is refused once the first
  // resolves.
  for (auto const& name : in_.hwFtConfig->waitingExporterAll()) {
    if (offerSlot(name)) expConfigSm(name)->handleSrcAddress();
  }
  // Cleared between the loops: a name that starts waiting during the second loop stays recorded
  // for the next evaluation.
  in_.hwFtConfig->waitingExporterDelAll();
  for (auto const& e : in_.hwFtConfig->expConfigAll()) {
    Pellix::String const key = e.key;
    if (offerSlot(key)) expConfigSm(key)->handleSrcAddress();
  }
}

}  // namespace FlowTracking
