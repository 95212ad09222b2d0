// Tracker admission and tracker ids: which configured trackers get a hardware tracker.

#include <vector>

#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/tracker/FtConfigSm.h"
#include "platform/core/Prefetch.h"

namespace FlowTracking {

namespace {

template <class Map>
std::vector<std::string> namesOf(Map const& m) {
  std::vector<std::string> names;
  m.keysInto(names);
  return names;
}

}  // namespace

void ConfigSmBase::handleFlowTrackerConfig(std::string const& name) {
  // Among tens of thousands of trackers this one's entries are cold: the index slots of its name
  // are asked for while the trace is written.
  auto const named = ftConfigSm_.hashOf(name);
  hwConfig_->hwFtConfigAll().prefetchSlot(named);
  ftConfigSm_.prefetchSlot(named);
  status()->ftStatusAll().prefetchSlot(named);
  hwFtIds_.prefetchSlot(named);
  FT_TRACE(4, "ConfigSmBase::handleFlowTrackerConfig %s", name);
  // Every virtual operation is the agent's and may do anything, configure the tracker anew or
  // remove it included; what it changes is handled, nested, before it returns. So the query comes
  // first, settled, and what the handling goes on with is read after it. The hooks reached below
  // (configEnabled() again, handleFlowTracker through the hardware configuration, the tracker
  // machine's, handleSwExport) are followed by the same care: an admission stops when its
  // subject changed; a removal stops when the tracker was admitted anew, and otherwise still
  // removes the old machine, and the status unless the tracker waits again.
  bool const enabled = enabledNow();
  auto hwFt = hwConfig_->hwFtConfig(name);
  Pellix::prefetchObject(hwFt.get());
  auto ftConfig = config_->flowTrackerConfig(name);
  auto configuredAgain = [&] { return enabledNow() && config_->flowTrackerConfig(name); };
  auto stands = [&] {
    return enabledNow() && config_->flowTrackerConfig(name) == ftConfig &&
           hwConfig_->hwFtConfig(name) == hwFt;
  };
  if (!enabled || !ftConfig) {
    prefetchRemovalEntries(named);
    FT_TRACE(3, "ConfigSmBase::handleFlowTrackerConfig deleting %s", name);
    prefetchRemovalObjects(name, named, hwFt.get());
    if (hwFt) deleteHwFtConfig(name);
    if (hwConfig_->hwFtConfig(name)) return;
    handleSwExport(name, false);
    if (hwConfig_->hwFtConfig(name)) return;
    ftConfigSmDel(name);
    if (!configuredAgain()) status()->ftStatusDel(name);
  } else {
    auto ftStatus = status()->ftStatusIs(name);
    ftStatus->inactiveReasonIs(trackerReasonNone);
    bool admitted = true;
    if (!hwFt) {
      FtId id;
      if (hwConfig_->hwFtConfigAll().size() < capabilities_->maxFlowTrackers())
        id = allocateFtId(name);
      if (id.isNull()) {
        FT_TRACE(3, "FlowTracker limit reached, maxFlowTrackers: %s, current flowtrackers: %s",
                 capabilities_->maxFlowTrackers(), hwConfig_->hwFtConfigAll().size());
        ftStatus->activeIs(false);
        ftStatus->inactiveReasonIs(flowTrackerLimitReached);
        admitted = false;
      } else {
        hwFt = hwConfig_->hwFtConfigIs(name, id);
        if (!stands()) return;
      }
    } else if (ftIdToName(hwFt->ftId()).empty()) {
      // A hardware tracker that predates this root keeps its id.
      ftIdToNameMapIs(hwFt->ftId(), name);
    }
    if (admitted) {
      ftStatus->activeIs(true);
      // Flow-group machines need the group-type table: a tracker admitted before the first
      // global pass gets it filled here, never replaced.
      if (!groupTypeOffsetAndSuffix_) initializeGroupTypeOffsetAndSuffix();
      // A configuration entry replaced by another object of the same name rebuilds the
      // tracker's machine; the hardware tracker and its id stay.
      if (auto present = ftConfigSm(name);
          present && !present->zamoInputsEqual(hwConfig_.ptr(), ftConfig, ftStatus, hwFt,
                                               scheduler(), capabilities_.ptr(), this,
                                               groupTypeOffsetAndSuffix_, ftrType)) {
        ftConfigSmDel(name);
      }
      if (!ftConfigSmIs(name, hwConfig_.ptr(), ftConfig, ftStatus, hwFt, scheduler(),
                        capabilities_.ptr(), groupTypeOffsetAndSuffix_, ftrType) ||
          !stands()) {
        return;
      }
      handleSwExport(name, hwConfig_->swExport());
      if (!stands()) return;
    }
  }
  // The interfaces of the tracker follow its new state. The set is held while walked: each call
  // rebinds the interface and may replace the entry.
  if (auto ingress = ftNameToIntfIdMap(name)) {
    for (auto const& id : ingress->intf()) handleFlowTrackerIntfConfig(id);
  }
  if (auto egress = ftNameToEgressIntfIdMap(name)) {
    for (auto const& id : egress->intf()) handleFlowTrackerEgressIntfConfig(id);
  }
}

// A removal reaches the tracker's state piece by piece, each piece a wait for memory when it is
// cold: the hardware tracker, the machine, the status, the id entries, the configuration entry
// and the task, the index slot of each and the entries beside them in the walk order. Asked for
// ahead, in rounds that each read only what the round before asked for, they arrive together
// while the traces are written. The first round asks for the entries in the slots of the name.
void ConfigSmBase::prefetchRemovalEntries(std::uint64_t named) const {
  hwConfig_->hwFtConfigAll().prefetchEntry(named);
  ftConfigSm_.prefetchEntry(named);
  status()->ftStatusAll().prefetchEntry(named);
  hwFtIds_.prefetchEntry(named);
}

void ConfigSmBase::prefetchRemovalObjects(std::string const& name, std::uint64_t named,
                                          HwFlowTracking::FtConfig const* hwFt) const {
  hwConfig_->hwFtConfigAll().prefetchRemoval(name, named);
  hwFtIds_.prefetchRemoval(name, named);
  if (auto const* e = status()->ftStatusAll().prefetchRemoval(name, named))
    Pellix::prefetchObject(e->value.get());
  FtConfigSm const* sm = nullptr;
  if (auto const* e = ftConfigSm_.prefetchRemoval(name, named)) sm = e->value.get();
  Pellix::prefetchObject(sm);
  if (hwFt) {
    FtId const id = hwFt->ftId();
    ftIds_.prefetch(id);
    auto const numbered = ftIdToNameMap_.hashOf(id);
    ftIdToNameMap_.prefetchSlot(numbered);
    ftIdToNameMap_.prefetchEntry(numbered);
    if (auto const* e = ftIdToNameMap_.prefetchRemoval(id, numbered))
      Pellix::prefetchObject(e->value.get());
  }
  if (sm) {
    Pellix::prefetchObject(sm->ftConfig().get());
    Pellix::prefetchObject(sm->evalExportersTask().get());
  }
}

void ConfigSmBase::handleFlowTrackerConfig() {
  FT_TRACE(4, "ConfigSmBase::handleFlowTrackerConfig all");
  // The hooks reached here, configEnabled() among them, may remove trackers or lower the limit:
  // each step reads after them, and a tracker that went meanwhile is passed over.
  for (auto const& name : namesOf(hwConfig_->hwFtConfigAll())) {
    bool const enabled = enabledNow();
    if (!hwConfig_->hwFtConfig(name)) continue;
    if (!enabled || !config_->flowTrackerConfig(name)) handleFlowTrackerConfig(name);
  }
  removeUnconfiguredStatuses();
  if (!enabledNow()) return;
  initializeGroupTypeOffsetAndSuffix();
  auto above = [&] { return capabilities_->maxFlowTrackers() < hwConfig_->hwFtConfigAll().size(); };
  if (above()) {
    for (auto const& name : namesOf(hwConfig_->hwFtConfigAll())) {
      if (!above()) break;
      // A hook run by an earlier drop may have removed this one already.
      if (!hwConfig_->hwFtConfig(name)) continue;
      FT_TRACE(3, "ConfigSmBase::handleFlowTrackerConfig dropping %s for the limit", name);
      if (auto ftStatus = status()->ftStatus(name)) {
        ftStatus->activeIs(false);
        ftStatus->inactiveReasonIs(flowTrackerLimitReached);
        // A dropped tracker exports nothing: no exporter of it stays reported.
        ftStatus->expStatusDelAll();
      }
      deleteHwFtConfig(name);
      handleSwExport(name, false);
      // Unless a hook of that deletion admitted the tracker anew.
      if (!hwConfig_->hwFtConfig(name)) ftConfigSmDel(name);
    }
  }
  for (auto const& name : namesOf(hwConfig_->hwFtConfigAll())) {
    if (config_->flowTrackerConfig(name)) handleFlowTrackerConfig(name);
  }
  for (auto const& name : namesOf(config_->flowTrackerConfigAll())) handleFlowTrackerConfig(name);
}

// The status of a tracker that is no longer configured (it may have been removed while the
// agent was down) goes; a configured tracker keeps its status, also while disabled.
void ConfigSmBase::removeUnconfiguredStatuses() {
  for (auto const& name : namesOf(status()->ftStatusAll())) {
    if (!config_->flowTrackerConfig(name)) status()->ftStatusDel(name);
  }
}

void ConfigSmBase::handleEvalFlowTrackersTask() {
  if (!evalFlowTrackersTask_->taskCurrentlyRunning()) {
    FT_TRACE(3, "Returning because evalFlowTrackersTask not running.");
    return;
  }
  if (!enabledNow()) return;
  // The configured trackers without a hardware tracker, in the configuration's order, while
  // there is room; the walk goes by place, so it survives whatever the admissions change. Once
  // the hardware is full nothing more is admitted, since nothing runs that could free a place.
  trackerIndexSync();
  std::uint64_t const last = config_->flowTrackerConfigAll().lastPlace();
  std::uint64_t place = 0;
  while (hwConfig_->hwFtConfigAll().size() < capabilities_->maxFlowTrackers()) {
    auto const next = waiting_.upper_bound(place);
    if (next == waiting_.end() || next->first > last) break;  // later ones came during the walk
    place = next->first;
    std::string const name = next->second;
    if (!hwConfig_->hwFtConfig(name)) handleFlowTrackerConfig(name);
  }
}

void ConfigSmBase::deleteHwFtConfig(std::string const& name) {
  auto hwFt = hwConfig_->hwFtConfig(name);
  ZAMO_ASSERT(hwFt, "deleteHwFtConfig of a tracker without hardware entry");
  releaseFtId(hwFt->ftId());
  hwConfig_->hwFtConfigDel(name);
  if (capabilities_->maxFlowTrackers() > hwConfig_->hwFtConfigAll().size()) {
    evalFlowTrackersTask_->scheduleTask();
  }
}

FtId ConfigSmBase::allocateFtId(std::string const& name) {
  // An id that a hardware tracker holds is taken, also one this root has not learnt yet (a
  // tracker of an earlier run, before the first global pass).
  trackerIndexSync();
  if (nextFtId_.isNull()) nextFtId_ = FtId(FtId::minFtId);
  FtId const id = ftIds_.firstFreeFrom(nextFtId_);
  if (id.isNull()) {
    FT_TRACE(3, "ConfigSmBase::allocateFtId no free id for %s", name);
    return id;
  }
  nextFtId_ = FtId(id.value() == FtId::maxFtId ? FtId::minFtId : id.value() + 1);
  ftIdToNameMapIs(id, name);
  return id;
}

void ConfigSmBase::releaseFtId(FtId ftId) { ftIdToNameMapDel(ftId); }

Pellix::Ptr<FtIdEntry> ConfigSmBase::ftIdToNameMapDel(FtId const& ftId) {
  auto old = Zamo::childDel(ftIdToNameMap_, ftId);
  if (old) ftIds_.recordedIs(ftId, false);
  return old;
}

void ConfigSmBase::ftIdToNameMapDelAll() {
  std::vector<FtId> ids;
  ftIdToNameMap_.keysInto(ids);
  for (auto const& id : ids) ftIdToNameMapDel(id);
}

void ConfigSmBase::flowTrackerConfigChanged(std::string const& name) {
  if (trackerIndexSynced_) waitingRecheck(name);
  handleFlowTrackerConfig(name);
}

void ConfigSmBase::hwFtConfigChanged(std::string const& name) {
  if (trackerIndexSynced_) {
    hwFtIdRecheck(name);
    waitingRecheck(name);
  }
  handleFlowTracker(name);
}

void ConfigSmBase::trackerIndexSync() {
  bool const live = config_.subscribed() && hwConfig_.subscribed() && !zamoMarkedForDeletion();
  if (trackerIndexSynced_ && live) {
    // A subscriber served before the root may act while the root has not been told of a
    // hardware tracker that came or went.
    hwConfig_.undelivered<HwFlowTracking::Config::hwFtConfigAttr>([&](std::string const& name) {
      hwFtIdRecheck(name);
      waitingRecheck(name);
    });
    return;
  }
  hwFtIds_.clear();
  ftIds_.heldDelAll();
  for (auto const& e : hwConfig_->hwFtConfigAll()) hwFtIdRecheck(e.key);
  waiting_.clear();
  waitingPlace_.clear();
  for (auto const& e : config_->flowTrackerConfigAll()) waitingRecheck(e.key);
  trackerIndexSynced_ = live;
}

void ConfigSmBase::hwFtIdRecheck(std::string const& name) {
  auto const hwFt = hwConfig_->hwFtConfig(name);
  FtId const* const known = hwFtIds_.find(name);
  if (hwFt && known && *known == hwFt->ftId()) return;
  if (known) {
    ftIds_.heldDec(*known);
    hwFtIds_.erase(name);
  }
  if (hwFt) {
    hwFtIds_.set(name, hwFt->ftId());
    ftIds_.heldInc(hwFt->ftId());
  }
}

void ConfigSmBase::waitingRecheck(std::string const& name) {
  std::uint64_t const place =
      hwConfig_->hwFtConfigAll().contains(name) ? 0 : config_->flowTrackerConfigAll().place(name);
  std::uint64_t const* const known = waitingPlace_.find(name);
  if (known && *known == place) return;
  if (known) {
    waiting_.erase(*known);
    waitingPlace_.erase(name);
  }
  if (place) {
    waiting_.emplace(place, name);
    waitingPlace_.set(name, place);
  }
}

std::string ConfigSmBase::ftIdToName(FtId ftId) const {
  auto entry = ftIdToNameMap(ftId);
  return entry ? entry->ftName() : std::string();
}

Pellix::Ptr<FtIdEntry> ConfigSmBase::ftIdToNameMapIs(FtId ftId, std::string const& name) {
  auto entry = Zamo::childIs(
      ftIdToNameMap_, ftId, [&] { return Zamo::create<FtIdEntry>(ftId, name); }, name);
  ftIds_.recordedIs(ftId, true);
  return entry;
}

Pellix::Ptr<FtConfigSm> ConfigSmBase::ftConfigSmIs(FtConfigSm::Inputs const& in) {
  return Zamo::childIs(
      ftConfigSm_, in.ftName,
      [&]() -> Pellix::Ptr<FtConfigSm> {
        auto made = FtConfigSm::FtConfigSmIs(in);
        // A machine whose tracker a hook removed or replaced while it was built is not entered.
        return made->zamoMarkedForDeletion() ? nullptr : made;
      },
      in);
}

Pellix::Ptr<Vumo::Task> ConfigSmBase::evalFlowTrackersTaskIs(
    Pellix::Ptr<Vumo::TaskScheduler> const& scheduler, Vumo::TaskPriority priority,
    std::string const& name) {
  if (Vumo::taskIs(evalFlowTrackersTask_, scheduler, priority, name)) handleEvalFlowTrackersTask();
  return evalFlowTrackersTask_.ptr();
}

Pellix::Ptr<Vumo::Task> ConfigSmBase::evalFlowTrackersTaskDel() {
  auto old = evalFlowTrackersTask_.ptr();
  evalFlowTrackersTask_ = nullptr;
  return old;
}

}  // namespace FlowTracking
