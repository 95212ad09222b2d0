/*
 * Carries one flow group's settings into its hardware flow groups and publishes the changes at the
 * group commit. A handler walks the sequence numbers recorded in `hwFgConfigMap` and calls a
 * per-number writer, which looks the hardware flow group up afresh and does nothing when it is
 * gone. A writer that changed something updates the change bit map first and adds the number to
 * `modifiedHwFgConfig_` second. That set links the writers to `handleGroupCommitted`, which raises
 * generation ids from it and then empties it.
 */
#include "FlowTracker/tracker/FgConfigSm.h"

#include <vector>

#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/root/Machine.h"

// The writers of a hardware flow group's settings, their change recording and the group commit.
// Every writer compares first, so that a hardware flow group is written, and its generation id
// raised at the next commit, only for a real change.

namespace FlowTracking {

// Leaves the hardware flow group with exactly one access list, the flow group's list of the given
// family. Reserved groups and other families are turned away before anything is read or written.
void FgConfigSm::setHwFgConfigAccessList(std::uint32_t hwFgSeqno, Acl::AclType aclType) {
  FT_TRACE(4, "FgConfigSm::setHwFgConfigAccessList %s %s", hwFgSeqno, aclType);
  if (reserved()) {
    FT_TRACE(3, "Returning because access list cannot be set for reserved group");
    return;
  }
  if (aclType != Acl::aclTypeIpv4 && aclType != Acl::aclTypeIpv6) {
    FT_TRACE(3, "Unsupported access list type %s", aclType);
    return;
  }
  auto group = hwFgConfig(hwFgSeqno);
  if (!group || !fgConfig_) return;
  AccessList const& wanted =
      aclType == Acl::aclTypeIpv4 ? fgConfig_->ipAccessList() : fgConfig_->ip6AccessList();
  auto const& held = group->accessListAll();
  if (held.size() > 1) {
    FT_TRACE(3, "Resetting access lists since more than one present");
    // The keys are copied out first, so that the deletions do not disturb the collection being
    // walked. After this reset the wanted list is written even if it was among those removed.
    std::vector<std::uint32_t> keys;
    held.keysInto(keys);
    for (std::uint32_t key : keys) group->accessListDel(key);
  } else if (held.size() == 1) {
    // Taken by value, because its key is still needed to delete the very entry it came from.
    AccessList const present = (*held.begin()).value;
    // The key only numbers the list within its group; name and family say what it matches.
    if (present.name() == wanted.name() && present.aclType() == wanted.aclType()) {
      FT_TRACE(3, "Existing access list is the same as new access list");
      return;
    }
    // The old list may have another key than the wanted one, in which case writing alone would
    // leave both in place.
    group->accessListDel(present.key());
  }
  group->accessListIs(wanted);
  updateFgConfigChangeBitMap(hwFgSeqno, false, true, false, false);
  modifiedHwFgConfigIs(hwFgSeqno);
}

void FgConfigSm::setHwFgConfigEncapFlags(std::uint32_t hwFgSeqno, Acl::AclType aclType,
                                         EncapType encap) {
  FT_TRACE(4, "FgConfigSm::setHwFgConfigEncapFlags %s %s %s", hwFgSeqno, aclType, encap);
  auto group = hwFgConfig(hwFgSeqno);
  if (!group) return;
  // The family gives the base bit and VXLAN adds its own: IPv4 over VXLAN yields `ipv4 | vxlan`,
  // while a family other than the two starts from 0.
  std::uint32_t flags = aclType == Acl::aclTypeIpv4   ? EncapFlags::ipv4
                        : aclType == Acl::aclTypeIpv6 ? EncapFlags::ipv6
                                                      : 0u;
  if (encap == encapVxlan) flags |= EncapFlags::vxlan;
  if (group->encapFlags().value() == flags) return;
  group->encapFlagsIs(EncapFlags(flags));
  updateFgConfigChangeBitMap(hwFgSeqno, true, false, false, false);
  modifiedHwFgConfigIs(hwFgSeqno);
}

void FgConfigSm::setHwFgConfigMirrorConfig(std::uint32_t hwFgSeqno) {
  FT_TRACE(4, "FgConfigSm::setHwFgConfigMirrorConfig %s", hwFgSeqno);
  auto group = hwFgConfig(hwFgSeqno);
  if (!group || !fgConfig_) return;
  // Without capabilities or mirroring support the wanted value is an empty `MirrorConfig`, so
  // losing support withdraws settings written earlier instead of leaving them.
  MirrorConfig const wanted = in_.capabilities && in_.capabilities->mirroringSupported()
                                  ? fgConfig_->mirrorConfig()
                                  : MirrorConfig();
  if (MirrorConfig::isEq(wanted, group->mirrorConfig())) return;
  group->mirrorConfigIs(wanted);
  updateFgConfigChangeBitMap(hwFgSeqno, false, false, false, true);
  modifiedHwFgConfigIs(hwFgSeqno);
}

void FgConfigSm::setHwFgConfigExpName(std::uint32_t hwFgSeqno, Pellix::String const& name,
                                      bool add) {
  FT_TRACE(4, "FgConfigSm::setHwFgConfigExpName %s %s %s", hwFgSeqno, name, add);
  auto group = hwFgConfig(hwFgSeqno);
  if (!group) return;
  bool const present = group->expNameAll().contains(name);
  // Covers both idle cases: adding a name already there and removing one that is absent.
  if (add == present) return;
  if (add) {
    group->expNameIs(name);
  } else {
    group->expNameDel(name);
  }
  updateFgConfigChangeBitMap(hwFgSeqno, false, false, true, false);
  modifiedHwFgConfigIs(hwFgSeqno);
}

void FgConfigSm::updateFgConfigChangeBitMap(std::uint32_t hwFgSeqno, bool encapChanged,
                                            bool aclChanged, bool exporterChanged,
                                            bool mirroringChanged) {
  auto group = hwFgConfig(hwFgSeqno);
  if (!group) return;
  // True only for the first change since the last commit. This is why the number must join
  // `modifiedHwFgConfig_` after this call; joined earlier, no change would ever count as the
  // first.
  bool const first = !modifiedHwFgConfig_.contains(hwFgSeqno);
  group->updateFgConfigChangeBitMap(first, encapChanged, aclChanged, exporterChanged,
                                    mirroringChanged);
}

void FgConfigSm::handleExpName(Pellix::String const& name) {
  FT_TRACE(4, "FgConfigSm::handleExpName %s %s", fgName(), name);
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  auto map = hwFgConfigMap();
  if (!map || !fgConfig_) return;
  // The notification carries only the name, so the flow group's present contents decide between
  // adding and removing.
  bool const add = fgConfig_->expNameAll().contains(name);
  for (auto const& entry : map->hwFgNameAndSeqnoAll()) setHwFgConfigExpName(entry.key, name, add);
}

void FgConfigSm::handleMirrorConfig() {
  FT_TRACE(4, "FgConfigSm::handleMirrorConfig %s", fgName());
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  auto map = hwFgConfigMap();
  if (!map) return;
  for (auto const& entry : map->hwFgNameAndSeqnoAll()) setHwFgConfigMirrorConfig(entry.key);
}

// The mirror settings must be written before the commit, which looks only at changes already
// remembered. If the group is not committed, they stay remembered for a later commit.
void FgConfigSm::handleMirroringSupported() {
  FT_TRACE(4, "FgConfigSm::handleMirroringSupported %s", fgName());
  handleMirrorConfig();
  handleGroupCommitted();
}

void FgConfigSm::handleGroupCommitted() {
  FT_TRACE(4, "FgConfigSm::handleGroupCommitted %s", fgName());
  // This return and the next keep the remembered changes, so a later commit still publishes them.
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (!fgConfig_ || !fgConfig_->groupCommitted()) {
    FT_TRACE(3, "Returning because group not committed");
    return;
  }
  for (std::uint32_t hwFgSeqno : modifiedHwFgConfig_) {
    auto group = hwFgConfig(hwFgSeqno);
    // A hardware flow group deleted since its change has no generation id to raise; its number is
    // dropped with the rest below.
    if (!group) continue;
    FT_TRACE(3, "FgConfigSm::handleGroupCommitted raising genId of %s %s", group->name(),
             hwFgSeqno);
    // One step per hardware flow group, however many settings changed: a new access list and a new
    // exporter under number 11 are one entry in the set, so a generation id of 4 becomes 5.
    group->genIdInc(1);
    in_.hwFtConfig->hwFgConfigGenIdUpdateNeededIs(true);
  }
  modifiedHwFgConfigDelAll();
}

}  // namespace FlowTracking
