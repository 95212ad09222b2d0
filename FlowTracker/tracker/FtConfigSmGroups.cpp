/*
 * Joins and removes the tracker's flow groups and keeps three things in step: the flow-group
 * machines, the hardware flow groups, and the records and claims that say which flow group uses
 * which hardware number. Single changes go through the keyed handleFgConfig; capability changes
 * and the end of a resequencing rebuild or tear down in bulk. Changes only mark
 * hwFgConfigGenIdUpdateNeeded, and handleGroupsCommitted turns that mark into one raise of the
 * generation id. Steps that reach the root's hooks may cost this machine its tracker, so callers
 * pin it and stop once it is marked for deletion.
 */
#include <algorithm>

#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/tracker/FtConfigSm.h"

namespace FlowTracking {

// Null capabilities count as unsupported, so no flow group is programmed without them.
bool FtConfigSm::flowGroupsSupported() const {
  return capabilities_ && capabilities_->flowGroupConfigSupported();
}

bool FtConfigSm::resequencing() const {
  return ftConfig_ && ftConfig_->groupResequencingInProgress();
}

void FtConfigSm::handleFgConfig(Pellix::String const& name) {
  FT_TRACE(4, "FtConfigSm::handleFgConfig %s %s", in_.ftName, name);
  // The root's hooks, reached below, may remove this machine.
  Zamo::Pin pin(this);
  if (!flowGroupsSupported()) {
    FT_TRACE(3, "Returning because flowGroupConfigSupported is not set");
    return;
  }
  Pellix::Ptr<FlowGroup const> const fg = ftConfig_ ? ftConfig_->fgConfig(name) : nullptr;
  if (resequencing()) {
    // Ordinary groups are rebuilt from the configuration when the resequencing ends; a reserved
    // group that left must be remembered, since nothing else would reset its hardware group.
    if (!fg && ConfigSmBase::isReservedGroup(name)) reservedGroupsDeletedDuringResequencingIs(name);
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (!fg) {
    removeFlowGroup(name);
    return;
  }
  if (!in_.hwFtConfig) return;
  Pellix::Ptr<FgConfigSm> const present = fgConfigSm(name);
  if (present &&
      !present->zamoInputsEqual(in_.ftName, fg, ftConfig_.ptr(), in_.hwFtConfig,
                                capabilities_.ptr(), in_.configSm, in_.groupTypeOffsetAndSuffix)) {
    // The entry now holds another flow group of the same name, replaced while this machine was
    // not listening: the old one leaves before the new one joins.
    FT_TRACE(3, "FtConfigSm::handleFgConfig %s %s replaced", in_.ftName, name);
    removeFlowGroup(name);
    if (zamoMarkedForDeletion()) return;
  }
  // The record exists before the machine, which fills it while it is built.
  in_.hwFtConfig->hwFgConfigMapIs(name, fg->seqno());
  // The result can be ignored because nothing follows; callers that continue test
  // zamoMarkedForDeletion instead.
  throughHook([&] {
    fgConfigSmIs(in_.ftName, fg, ftConfig_.ptr(), in_.hwFtConfig, capabilities_.ptr(), in_.configSm,
                 in_.groupTypeOffsetAndSuffix);
  });
}

// The entry keeps its name and number; just its exporters and mirror settings go back to empty, so
// the same entry can be programmed again.
void FtConfigSm::resetReservedHwFgConfig(HwFlowTracking::FgConfig& group) {
  group.expNameDelAll();
  group.mirrorConfigIs(MirrorConfig());
}

void FtConfigSm::removeFlowGroup(Pellix::String const& name) {
  FT_TRACE(3, "FtConfigSm::removeFlowGroup %s %s", in_.ftName, name);
  // The machine goes first, while the record stays in the hardware configuration and still tells
  // which numbers have to be given up.
  fgConfigSmDel(name);
  if (!in_.hwFtConfig) return;
  bool const reserved = ConfigSmBase::isReservedGroup(name);
  std::uint32_t lastSeqno = 0;
  std::vector<std::uint32_t> left;
  if (Pellix::Ptr<HwFlowTracking::HwFgConfigMap> const record =
          in_.hwFtConfig->hwFgConfigMap(name)) {
    for (auto const& entry : record->hwFgNameAndSeqnoAll()) {
      HwFlowTracking::FgNameAndSeqno const made = entry.value;
      lastSeqno = made.hwFgSeqno();
      // Noted before the name check below, so a number is also passed on when another flow group
      // already bears it. If the record lists 5 and 6 and 6 now bears another name, 5 is deleted,
      // 6 is left alone, and both go to hwFgSeqnoLeft.
      left.push_back(lastSeqno);
      in_.hwFtConfig->hwFgConfigGenIdUpdateNeededIs(true);
      Pellix::Ptr<HwFlowTracking::FgConfig> const group =
          in_.hwFtConfig->hwFgConfig(made.hwFgSeqno());
      if (!group) continue;
      // A record can outlive its hardware group: another flow group may have taken the number
      // over since. Only a group that still bears this flow group's hardware name is touched.
      if (group->name() != made.hwFgName()) {
        FT_TRACE(3, "FtConfigSm::removeFlowGroup %s %s leaves %s %s to %s", in_.ftName, name,
                 made.hwFgName(), made.hwFgSeqno(), group->name());
        continue;
      }
      if (reserved) {
        resetReservedHwFgConfig(*group);
      } else {
        in_.hwFtConfig->hwFgConfigDel(made.hwFgSeqno());
      }
    }
  }
  // Must come before the numbers are passed on: with its claims still present, the leaving flow
  // group would be among the candidates in hwFgSeqnoLeft.
  forgetHwFgRecord(name);
  for (std::uint32_t hwFgSeqno : left) {
    // A false result means the tracker now belongs to another machine, so the remaining numbers
    // and the reserved-group hook must not be touched from here.
    if (!throughHook([&] { hwFgSeqnoLeft(hwFgSeqno); })) return;
  }
  if (reserved) {
    throughHook([&] { in_.configSm->resetReservedGroup(lastSeqno, name, in_.hwFtConfig); });
  }
}

void FtConfigSm::hwFgClaimIs(std::uint32_t hwFgSeqno, Pellix::String const& name) {
  std::vector<Pellix::String>* claims = hwFgClaims_.find(hwFgSeqno);
  if (!claims) {
    hwFgClaims_.set(hwFgSeqno, std::vector<Pellix::String>{name});
    return;
  }
  // A name is listed at most once per number, so reporting the same claim again changes nothing.
  if (std::find(claims->begin(), claims->end(), name) == claims->end()) claims->push_back(name);
}

void FtConfigSm::hwFgClaimDel(std::uint32_t hwFgSeqno, Pellix::String const& name) {
  std::vector<Pellix::String>* claims = hwFgClaims_.find(hwFgSeqno);
  if (!claims) return;
  claims->erase(std::remove(claims->begin(), claims->end(), name), claims->end());
  // Empty lists are not kept, so a number found in hwFgClaims_ has at least one claimant.
  if (claims->empty()) hwFgClaims_.erase(hwFgSeqno);
}

void FtConfigSm::forgetHwFgRecord(Pellix::String const& name) {
  if (Pellix::Ptr<HwFlowTracking::HwFgConfigMap> const record =
          in_.hwFtConfig->hwFgConfigMap(name)) {
    // The claims are found through the record, so they have to go before the record is deleted;
    // otherwise they would stay behind with nothing to trace them by.
    for (auto const& entry : record->hwFgNameAndSeqnoAll()) hwFgClaimDel(entry.key, name);
  }
  in_.hwFtConfig->hwFgConfigMapDel(name);
}

void FtConfigSm::hwFgSeqnoLeft(std::uint32_t hwFgSeqno) {
  std::vector<Pellix::String> const* claims = hwFgClaims_.find(hwFgSeqno);
  if (!claims || !ftConfig_) return;
  FT_TRACE(4, "FtConfigSm::hwFgSeqnoLeft %s %s", in_.ftName, hwFgSeqno);
  Pellix::Ptr<HwFlowTracking::FgConfig> const held = in_.hwFtConfig->hwFgConfig(hwFgSeqno);
  Pellix::Ptr<FgConfigSm> heir;
  bool heirOrdinary = false;
  std::uint64_t heirPlace = 0;
  for (auto const& name : *claims) {
    Pellix::Ptr<FgConfigSm> const machine = fgConfigSm(name);
    Pellix::Ptr<HwFlowTracking::HwFgConfigMap> const record = in_.hwFtConfig->hwFgConfigMap(name);
    auto const* made = record ? record->hwFgNameAndSeqnoAll().find(hwFgSeqno) : nullptr;
    if (!machine || !made) continue;
    // The present bearer wins outright and ends the search, whatever candidate was picked before
    // it.
    if (held && held->name() == made->hwFgName()) {
      heir = machine;
      break;
    }
    bool const ordinary = !ConfigSmBase::isReservedGroup(name);
    std::uint64_t const place = ftConfig_->fgConfigAll().place(name);
    // Ordinary beats reserved, then the later place wins, in whatever order the claims are listed.
    // With a reserved group at place 9 and ordinary ones at 2 and 5, the pick moves from 9 to 2 to
    // 5; starting from 5, neither of the others replaces it.
    if (!heir || (ordinary && !heirOrdinary) || (ordinary == heirOrdinary && place > heirPlace)) {
      heir = machine;
      heirOrdinary = ordinary;
      heirPlace = place;
    }
  }
  if (!heir) return;
  Zamo::Pin pin(this);
  // The heir may change the claims through its link to this tracker, so the claims pointer must
  // not be used after this call.
  heir->reclaimHwFgConfig(hwFgSeqno);
}

void FtConfigSm::handleFgConfig() {
  FT_TRACE(4, "FtConfigSm::handleFgConfig %s", in_.ftName);
  if (!flowGroupsSupported() || !ftConfig_) return;
  Zamo::Pin pin(this);
  // Configuration order matters, since a later flow group takes a shared number over from an
  // earlier one. This loop only joins; flow groups that have left are not looked for here.
  for (auto const& entry : ftConfig_->fgConfigAll()) {
    handleFgConfig(entry.key);
    if (zamoMarkedForDeletion()) return;
  }
}

Pellix::Ptr<FgConfigSm> FtConfigSm::fgConfigSmIs(FgConfigSm::Inputs const& in) {
  // Checked first because the key on the next line is read from the flow group.
  requireInput(in.fgConfig, "fgConfig");
  return Zamo::childIs(
      fgConfigSm_, in.fgConfig->name(),
      [&]() -> Pellix::Ptr<FgConfigSm> {
        auto made = Zamo::create<FgConfigSm>(in, link_.link);
        // A machine whose flow group or tracker went while it was built is not entered.
        return made->zamoMarkedForDeletion() ? nullptr : made;
      },
      in);
}

void FtConfigSm::handleFlowGroupConfigSupported() {
  FT_TRACE(4, "FtConfigSm::handleFlowGroupConfigSupported %s", in_.ftName);
  Zamo::Pin pin(this);
  if (flowGroupsSupported()) {
    handleFgConfig();
    if (zamoMarkedForDeletion()) return;
    // A commit that arrived while flow groups were unsupported was ignored and will not be
    // announced again, so it is caught up here.
    handleGroupsCommitted();
    return;
  }
  FT_TRACE(3, "FtConfigSm::handleFlowGroupConfigSupported %s tearing down", in_.ftName);
  fgConfigSmDelAll();
  if (!in_.hwFtConfig) return;
  // Cleared as a whole to match the deletion of all records below; a claim is valid only while a
  // record lists its number.
  hwFgClaims_.clear();
  // The reserved groups' hardware groups stay, emptied, for derived agents to program.
  for (auto entry : in_.hwFtConfig->hwFgConfigAll()) {
    std::uint32_t const seqno = entry.key;
    Pellix::Ptr<HwFlowTracking::FgConfig> const group = entry.value;
    if (ConfigSmBase::isReservedGroup(group->name())) {
      resetReservedHwFgConfig(*group);
    } else {
      in_.hwFtConfig->hwFgConfigDel(seqno);
    }
  }
  in_.hwFtConfig->hwFgConfigMapDelAll();
  in_.configSm->initializeReservedGroups(in_.hwFtConfig);
}

void FtConfigSm::handleMirroringSupported() {
  FT_TRACE(4, "FtConfigSm::handleMirroringSupported %s", in_.ftName);
  for (auto const& entry : fgConfigSm_) {
    Pellix::Ptr<FgConfigSm> const machine = entry.value;
    machine->handleMirroringSupported();
  }
  // The capability can change while the groups are already committed, so changes the machines just
  // marked are published now instead of waiting for another commit.
  handleGroupsCommitted();
}

void FtConfigSm::handleGroupResequencing() {
  FT_TRACE(4, "FtConfigSm::handleGroupResequencing %s", in_.ftName);
  if (!flowGroupsSupported()) {
    FT_TRACE(3, "Returning because flowGroupConfigSupported is not set");
    return;
  }
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  FT_TRACE(3, "FtConfigSm::handleGroupResequencing %s rebuilding flow groups", in_.ftName);
  Zamo::Pin pin(this);
  fgConfigSmDelAll();
  if (!in_.hwFtConfig) return;
  for (auto entry : in_.hwFtConfig->hwFgConfigAll()) {
    std::uint32_t const seqno = entry.key;
    Pellix::Ptr<HwFlowTracking::FgConfig> const group = entry.value;
    // Reserved groups keep both hardware group and record through the rebuild: removeFlowGroup
    // needs the record to find what to reset for those that left.
    if (ConfigSmBase::isReservedGroup(group->name())) continue;
    in_.hwFtConfig->hwFgConfigDel(seqno);
    in_.hwFtConfig->hwFgConfigGenIdUpdateNeededIs(true);
  }
  for (auto const& entry : in_.hwFtConfig->hwFgConfigMapAll()) {
    if (!ConfigSmBase::isReservedGroup(entry.key)) forgetHwFgRecord(entry.key);
  }
  handleFgConfig();
  if (zamoMarkedForDeletion()) return;
  for (auto const& name : reservedGroupsDeletedDuringResequencing_) {
    // The configuration is looked up again here, so a reserved group that left and came back
    // during the resequencing takes the join path and is not reset.
    handleFgConfig(name);
    if (zamoMarkedForDeletion()) return;
  }
  reservedGroupsDeletedDuringResequencingDelAll();
  handleGroupsCommitted();
}

void FtConfigSm::handleGroupsCommitted() {
  FT_TRACE(4, "FtConfigSm::handleGroupsCommitted %s", in_.ftName);
  if (!flowGroupsSupported()) {
    FT_TRACE(3, "Returning because flowGroupConfigSupported is not set");
    return;
  }
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (!ftConfig_ || !ftConfig_->groupsCommitted()) {
    FT_TRACE(3, "Returning because groups not committed");
    return;
  }
  if (!in_.hwFtConfig) return;
  // While one of the checks above returns early the mark stays set, so the change is carried over
  // to a later call.
  if (!in_.hwFtConfig->hwFgConfigGenIdUpdateNeeded()) {
    FT_TRACE(3, "No group modified for %s", in_.ftName);
    return;
  }
  FT_TRACE(3, "FtConfigSm::handleGroupsCommitted %s raising hwFgConfigGenId", in_.ftName);
  // Several changes share one raise: after three flow groups change, an id of 7 becomes 8, and a
  // second call finds the mark cleared and leaves it at 8.
  in_.hwFtConfig->hwFgConfigGenIdInc(1);
  in_.hwFtConfig->hwFgConfigGenIdUpdateNeededIs(false);
}

}  // namespace FlowTracking
