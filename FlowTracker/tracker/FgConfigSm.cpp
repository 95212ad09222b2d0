/*
 * Turns one configured flow group into hardware flow groups, one for each valid pair of
 * access-list family and encapsulation, and keeps them in step with the configuration. Handlers
 * work out a hardware name and number, then go through createHwFgConfig or deleteHwFgConfig, which
 * also keep the group's record in hwFgConfigMap and its claim at the tracker machine. Both can
 * reach hooks that remove this machine, so callers pin it and test zamoMarkedForDeletion() before
 * going on. While the tracker is resequencing its groups, the handlers leave the hardware alone.
 */
#include "FlowTracker/tracker/FgConfigSm.h"

#include <array>

#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/root/GroupTypeOffsetAndSuffix.h"
#include "FlowTracker/root/Machine.h"
#include "FlowTracker/tracker/FtConfigSm.h"

namespace FlowTracking {

namespace {

// The encapsulations that make a hardware flow group with each access-list family, in the
// order in which they are visited.
std::array<EncapType, 2> validEncaps(Acl::AclType aclType) {
  // VXLAN belongs to both families, so one flow group with both access lists and VXLAN gets two
  // VXLAN hardware groups. Any type other than IPv4 is treated as IPv6.
  if (aclType == Acl::aclTypeIpv4) return {encapIpv4, encapVxlan};
  return {encapIpv6, encapVxlan};
}

bool isValidEncap(Acl::AclType aclType, EncapType encap) {
  for (EncapType e : validEncaps(aclType)) {
    if (e == encap) return true;
  }
  return false;
}

struct ReservedGroupType {
  char const* name;
  Acl::AclType aclType;
  EncapType encap;
};

// A reserved group has no access list to tell its family, so its exact name selects both family
// and encapsulation, and it gets a single hardware group.
constexpr std::array<ReservedGroupType, 4> reservedGroupTypes{{
    {"IPv4", Acl::aclTypeIpv4, encapIpv4},
    {"IPv6", Acl::aclTypeIpv6, encapIpv6},
    {"VxlanIPv4", Acl::aclTypeIpv4, encapVxlan},
    {"VxlanIPv6", Acl::aclTypeIpv6, encapVxlan},
}};

AccessList const& familyAccessList(FlowGroup const& fg, Acl::AclType aclType) {
  return aclType == Acl::aclTypeIpv4 ? fg.ipAccessList() : fg.ip6AccessList();
}

}  // namespace

Pellix::Ptr<FgConfigSm> FgConfigSm::FgConfigSmIs(Inputs const& in) {
  return Zamo::create<FgConfigSm>(in);
}

Pellix::Ptr<FgConfigSm> fgConfigSmFactory(
    Pellix::String const& ftName, Pellix::Ptr<FlowGroup const> const& fgConfig,
    Pellix::Ptr<FlowTrackerConfig const> const& ftConfig,
    Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities, ConfigSmBase* configSm,
    Pellix::Ptr<GroupTypeOffsetAndSuffix const> const& groupTypeOffsetAndSuffix) {
  return FgConfigSm::FgConfigSmIs(ftName, fgConfig, ftConfig, hwFtConfig, capabilities, configSm,
                                  groupTypeOffsetAndSuffix);
}

// Runs inside the initialiser list, so a missing table raises its error before any member is set
// or any hardware group made.
FgConfigSm::Inputs const& FgConfigSm::checked(Inputs const& in) {
  requireInput(in.groupTypeOffsetAndSuffix, "groupTypeOffsetAndSuffix");
  return in;
}

FgConfigSm::FgConfigSm(Inputs const& in) : FgConfigSm(in, nullptr) {}

// The tracker link is stored before handleInitialized() runs, because the groups made there
// already register their claims through it.
FgConfigSm::FgConfigSm(Inputs const& in, Pellix::Ptr<TrackerLink> tracker)
    : in_(checked(in)), fgConfig_(this, in.fgConfig), tracker_(std::move(tracker)) {
  handleInitialized();
}

// Only the marks of modified groups are dropped here. The hardware groups stay in place; removing
// them is up to others.
FgConfigSm::~FgConfigSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
  modifiedHwFgConfigDelAll();
}

Pellix::String FgConfigSm::fgName() const {
  return fgConfig_ ? fgConfig_->name() : Pellix::String();
}

void FgConfigSm::hasNotificationActiveIs(bool on) {
  if (on == hasNotificationActive()) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
}

bool FgConfigSm::resequencing() const {
  return in_.ftConfig && in_.ftConfig->groupResequencingInProgress();
}

// Without a root machine no group counts as reserved.
bool FgConfigSm::reserved() const {
  return in_.configSm && in_.configSm->isReservedGroup(fgName());
}

Pellix::Ptr<HwFlowTracking::FgConfig> FgConfigSm::hwFgConfig(std::uint32_t hwFgSeqno) const {
  return in_.hwFtConfig ? in_.hwFtConfig->hwFgConfig(hwFgSeqno) : nullptr;
}

Pellix::Ptr<HwFlowTracking::HwFgConfigMap> FgConfigSm::hwFgConfigMap() const {
  return in_.hwFtConfig ? in_.hwFtConfig->hwFgConfigMap(fgName()) : nullptr;
}

// What this machine needs to go on after a hook. The tracker's hardware entry is looked up again
// through the root instead of taken from in_, so an entry removed or replaced during the hook
// shows up as a difference.
std::pair<Pellix::Ptr<HwFlowTracking::HwFgConfigMap>, Pellix::Ptr<HwFlowTracking::FtConfig>>
FgConfigSm::subject() const {
  auto const& hw = in_.configSm ? in_.configSm->hwConfig() : nullptr;
  return {hwFgConfigMap(), hw ? hw->hwFtConfig(in_.ftName) : nullptr};
}

void FgConfigSm::handleInitialized() {
  FT_TRACE(4, "FgConfigSm::handleInitialized %s %s", in_.ftName, fgName());
  createHwGroups();
  // The root's hook, reached while the groups were made, may have taken the flow group away:
  // the tracker machine then enters no machine.
  if (zamoMarkedForDeletion()) return;
  handleGroupCommitted();
  // Comes last, so a machine that lost its flow group in a hook above never reports itself
  // initialized.
  initializedIs(true);
}

void FgConfigSm::createHwGroups() {
  FT_TRACE(4, "FgConfigSm::createHwGroups %s", fgName());
  if (reserved()) {
    createReservedGroups();
    return;
  }
  handleIpAccessList();
  if (zamoMarkedForDeletion()) return;
  handleIp6AccessList();
}

void FgConfigSm::createReservedGroups() {
  if (!fgConfig_) return;
  Pellix::String const name = fgName();
  // A reserved group uses its sequence number unchanged as the hardware number: 2 stays 2, where
  // an ordinary group would get 20 to 23.
  std::uint32_t const seqno = fgConfig_->seqno();
  FT_TRACE(4, "FgConfigSm::createReservedGroups %s %s", name, seqno);
  // A hardware group left from before starts again from the flow group's own exporters, which
  // setHwFgConfigAttrs writes back.
  if (auto held = hwFgConfig(seqno)) {
    // Worked out before the exporters are deleted, since afterwards the list would always look
    // empty. The bit is set only if there was something to remove.
    std::uint32_t const bits =
        held->expNameAll().empty() ? 0u : HwFlowTracking::FgConfigChangeBitMap::exporterChangedBit;
    FT_TRACE(3, "FgConfigSm::createReservedGroups clearing exporters of %s, change bit map %s",
             held->name(), bits);
    held->expNameDelAll();
    held->fgConfigChangeBitMapIs(HwFlowTracking::FgConfigChangeBitMap(bits));
  }
  for (auto const& type : reservedGroupTypes) {
    if (name == type.name) {
      createHwFgConfig(name, seqno, type.aclType, type.encap);
      return;
    }
  }
}

void FgConfigSm::handleIpAccessList() { handleAccessList(Acl::aclTypeIpv4); }

void FgConfigSm::handleIp6AccessList() { handleAccessList(Acl::aclTypeIpv6); }

void FgConfigSm::handleAccessList(Acl::AclType aclType) {
  Pellix::String const name = fgName();
  FT_TRACE(4, "FgConfigSm::handleAccessList %s %s", name, aclType);
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (reserved()) {
    FT_TRACE(3, "Returning because access list cannot be set for reserved group%s", name);
    return;
  }
  if (!fgConfig_) return;
  // The root's hook, reached for each group made, may remove this machine.
  Zamo::Pin pin(this);
  // An empty name stands for "no access list". The groups of all the family's encapsulations are
  // then deleted, whether or not the encapsulation is still configured.
  if (familyAccessList(*fgConfig_, aclType).name().empty()) {
    FT_TRACE(3, "FgConfigSm::handleAccessList no %s list, deleting its hardware groups", aclType);
    std::uint32_t const seqno = fgConfig_->seqno();
    for (EncapType e : validEncaps(aclType)) {
      deleteHwFgConfig(getHwFgName(aclType, e), getHwFgSeqno(seqno, getSeqnoOffset(aclType, e)));
      if (zamoMarkedForDeletion()) return;
    }
    return;
  }
  for (EncapType e : fgConfig_->encapTypeAll()) {
    // Encapsulations of the other family are skipped; the call for that family deals with them.
    if (!isValidEncap(aclType, e)) continue;
    // The hook reached for a group made here may change the flow group: the handling of that
    // change did what it asks, and the walk goes on from the flow group as it is now.
    if (familyAccessList(*fgConfig_, aclType).name().empty()) return;
    Pellix::String const hwFgName = getHwFgName(aclType, e);
    std::uint32_t const hwFgSeqno = getHwFgSeqno(fgConfig_->seqno(), getSeqnoOffset(aclType, e));
    auto held = hwFgConfig(hwFgSeqno);
    // Number and name both match, so the group is already this one's: only its access list is
    // rewritten, and the root's hook is not called.
    if (held && held->name() == hwFgName) {
      FT_TRACE(3, "FgConfigSm::handleAccessList updating access list of %s %s", hwFgName,
               hwFgSeqno);
      setHwFgConfigAccessList(hwFgSeqno, aclType);
      continue;
    }
    if (held) {
      // The number is ours now: the group made under it from another name goes.
      FT_TRACE(3, "FgConfigSm::handleAccessList taking over %s from %s", hwFgSeqno, held->name());
      // The takeover flag is needed because the held name differs from ours, and a plain delete
      // would keep such a group.
      deleteHwFgConfig(hwFgName, hwFgSeqno, Takeover::yes);
    }
    createHwFgConfig(hwFgName, hwFgSeqno, aclType, e);
    if (zamoMarkedForDeletion()) return;
  }
}

// Serves both adding and removing an encapsulation: what to do follows from whether it is in the
// configured set now. VXLAN can act on both families, IPv4 and IPv6 on one each.
void FgConfigSm::handleEncapType(EncapType encap) {
  Pellix::String const name = fgName();
  FT_TRACE(4, "FgConfigSm::handleEncapType %s %s", name, encap);
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (reserved()) {
    FT_TRACE(3, "Returning because encapsulation cannot be modified for reserved group %s", name);
    return;
  }
  Zamo::Pin pin(this);
  handleEncapTypeOfFamily(Acl::aclTypeIpv4, encap);
  if (zamoMarkedForDeletion()) return;
  handleEncapTypeOfFamily(Acl::aclTypeIpv6, encap);
}

void FgConfigSm::handleEncapTypeOfFamily(Acl::AclType aclType, EncapType encap) {
  if (!fgConfig_ || !isValidEncap(aclType, encap)) return;
  // An encapsulation without an access list of its family makes no hardware group;
  // handleAccessList creates it once the list is set.
  if (familyAccessList(*fgConfig_, aclType).name().empty()) return;
  Pellix::String const hwFgName = getHwFgName(aclType, encap);
  std::uint32_t const hwFgSeqno = getHwFgSeqno(fgConfig_->seqno(), getSeqnoOffset(aclType, encap));
  if (fgConfig_->encapTypeAll().contains(encap)) {
    createHwFgConfig(hwFgName, hwFgSeqno, aclType, encap);
  } else {
    deleteHwFgConfig(hwFgName, hwFgSeqno);
  }
}

void FgConfigSm::handleFgSeqno() {
  Pellix::String const name = fgName();
  FT_TRACE(4, "FgConfigSm::handleFgSeqno %s", name);
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  Zamo::Pin pin(this);
  if (reserved()) {
    // A reserved group whose machine was built before its number was written takes the first
    // number it is given, as a machine built from the complete entry would; later ones are
    // refused.
    auto const map = hwFgConfigMap();
    // An empty record map shows that no hardware group has been made yet, which is what tells the
    // first number from a later one.
    if (fgConfig_ && fgConfig_->seqno() != 0 && map && map->hwFgNameAndSeqnoAll().empty()) {
      createReservedGroups();
      return;
    }
    FT_TRACE(3, "Returning because seqno cannot be modified for reserved group %s", name);
    return;
  }
  // The old groups are found through their records, because the configuration already holds the
  // new number. After a change from 5 to 6 a record may say 51, while getHwFgSeqno now gives 61.
  if (auto map = hwFgConfigMap()) {
    for (auto const& entry : map->hwFgNameAndSeqnoAll()) {
      // deleteHwFgConfig removes the record being visited, so it is copied first.
      HwFlowTracking::FgNameAndSeqno const record = entry.value;
      deleteHwFgConfig(record.hwFgName(), record.hwFgSeqno());
      if (zamoMarkedForDeletion()) return;
    }
  }
  // Everything recorded under the old number is gone by now, so both families are built again from
  // the current configuration.
  handleIpAccessList();
  if (zamoMarkedForDeletion()) return;
  handleIp6AccessList();
}

// Creates the hardware group if the number is free, records and claims it, writes its settings and
// then calls the root's hook. Callers must have checked that fgConfig_ is set, because the
// settings are read from it.
void FgConfigSm::createHwFgConfig(Pellix::String const& hwFgName, std::uint32_t hwFgSeqno,
                                  Acl::AclType aclType, EncapType encap) {
  FT_TRACE(4, "FgConfigSm::createHwFgConfig %s %s %s %s", hwFgName, hwFgSeqno, aclType, encap);
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (hwFgSeqno == 0) {
    FT_TRACE(3, "Returning because invalid hwFgSeqno");
    return;
  }
  if (!in_.hwFtConfig) return;
  // A group already under the number is kept, whatever its name, and gets the settings below. A
  // caller that wants a fresh one deletes it first.
  if (!in_.hwFtConfig->hwFgConfig(hwFgSeqno)) {
    FT_TRACE(3, "FgConfigSm::createHwFgConfig creating %s %s", hwFgName, hwFgSeqno);
    in_.hwFtConfig->hwFgConfigIs(hwFgSeqno, hwFgName);
  }
  if (auto map = hwFgConfigMap()) {
    map->hwFgNameAndSeqnoIs(HwFlowTracking::FgNameAndSeqno(hwFgName, hwFgSeqno));
    // The claim tells the tracker machine which flow group wants this number, so that the number
    // can be passed on when another group leaves it. It is made only together with a record.
    if (FtConfigSm* const t = tracker()) t->hwFgClaimIs(hwFgSeqno, fgName());
  } else {
    FT_TRACE(3, "FgConfigSm::createHwFgConfig no hwFgConfigMap entry for %s", fgName());
  }
  setHwFgConfigAttrs(hwFgSeqno, hwFgName, aclType, encap);
  if (!in_.configSm) return;
  // A derived agent may do anything in the hook; the caller pins this machine and stops when
  // it lost its subject there.
  Zamo::subjectSurvives(
      *this, [this] { return subject(); },
      [&] { in_.configSm->addConfigFlowGroupParams(in_.hwFtConfig->hwFgConfig(hwFgSeqno)); });
}

void FgConfigSm::setHwFgConfigAttrs(std::uint32_t hwFgSeqno, Pellix::String const& hwFgName,
                                    Acl::AclType aclType, EncapType encap) {
  FT_TRACE(4, "FgConfigSm::setHwFgConfigAttrs %s %s %s %s", hwFgSeqno, hwFgName, aclType, encap);
  setHwFgConfigAccessList(hwFgSeqno, aclType);
  setHwFgConfigEncapFlags(hwFgSeqno, aclType, encap);
  setHwFgConfigMirrorConfig(hwFgSeqno);
  // Exporters are only added here. Those left from an earlier use are removed by
  // createReservedGroups and reclaimHwFgConfig before they get this far.
  for (auto const& expName : fgConfig_->expNameAll())
    setHwFgConfigExpName(hwFgSeqno, expName, true);
}

// Removes the group, its record and its claim, then lets the tracker machine offer the number to
// other flow groups. A group under another name survives unless this is a takeover, but our record
// and claim go in either case.
void FgConfigSm::deleteHwFgConfig(Pellix::String const& hwFgName, std::uint32_t hwFgSeqno,
                                  Takeover takeover) {
  FT_TRACE(4, "FgConfigSm::deleteHwFgConfig %s %s", hwFgName, hwFgSeqno);
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (hwFgSeqno == 0) {
    FT_TRACE(3, "Returning because invalid hwFgSeqno");
    return;
  }
  if (!in_.hwFtConfig) return;
  if (auto held = in_.hwFtConfig->hwFgConfig(hwFgSeqno)) {
    // A record can outlive its group: another flow group may have taken the number over since.
    if (takeover == Takeover::yes || held->name() == hwFgName) {
      FT_TRACE(3, "FgConfigSm::deleteHwFgConfig deleting %s %s", held->name(), hwFgSeqno);
      in_.hwFtConfig->hwFgConfigDel(hwFgSeqno);
      in_.hwFtConfig->hwFgConfigGenIdUpdateNeededIs(true);
    } else {
      FT_TRACE(3, "FgConfigSm::deleteHwFgConfig keeping %s %s of another flow group", held->name(),
               hwFgSeqno);
    }
  }
  bool claimed = false;
  if (auto map = hwFgConfigMap()) {
    // Read before the record is deleted on the next line. Without a record there was no claim to
    // give up, and the function ends early below.
    claimed = map->hwFgNameAndSeqnoAll().contains(hwFgSeqno);
    map->hwFgNameAndSeqnoDel(hwFgSeqno);
  }
  modifiedHwFgConfigDel(hwFgSeqno);
  FtConfigSm* const t = tracker();
  if (!claimed || !t) return;
  // Our claim goes before the number is offered round, so this flow group is no longer among those
  // asking for it.
  t->hwFgClaimDel(hwFgSeqno, fgName());
  // A takeover makes the number this flow group's; otherwise another flow group that asks for
  // it may be left without its hardware flow group, or with this one's settings on it. Giving
  // it its own reaches the root's flow-group hook.
  if (takeover == Takeover::no) {
    Zamo::subjectSurvives(
        *this, [this] { return subject(); }, [&] { t->hwFgSeqnoLeft(hwFgSeqno); });
  }
}

// Gives this flow group its hardware group back after another one left the number. It acts only if
// the group still has a record for the number and its present configuration still leads to that
// same name and number.
void FgConfigSm::reclaimHwFgConfig(std::uint32_t hwFgSeqno) {
  FT_TRACE(4, "FgConfigSm::reclaimHwFgConfig %s %s", fgName(), hwFgSeqno);
  if (resequencing() || !fgConfig_ || !in_.hwFtConfig) return;
  auto const map = hwFgConfigMap();
  auto const* made = map ? map->hwFgNameAndSeqnoAll().find(hwFgSeqno) : nullptr;
  if (!made) return;
  // Copied, because the record lies in a map that the calls below write to.
  Pellix::String const hwFgName = made->hwFgName();
  Acl::AclType aclType{};
  EncapType encap{};
  if (!hwFgType(hwFgSeqno, hwFgName, aclType, encap)) return;
  Zamo::Pin pin(this);
  if (auto const held = hwFgConfig(hwFgSeqno)) {
    if (held->name() != hwFgName) {
      // What is left under the number bears the name of the flow group that left it.
      FT_TRACE(3, "FgConfigSm::reclaimHwFgConfig replacing %s %s", held->name(), hwFgSeqno);
      // Deleted directly and not through deleteHwFgConfig, which would also drop this group's own
      // record and claim for the number.
      in_.hwFtConfig->hwFgConfigDel(hwFgSeqno);
      in_.hwFtConfig->hwFgConfigGenIdUpdateNeededIs(true);
    } else {
      // Ours, with what the flow group that left wrote on it: its exporters go, and a reserved
      // group, which takes no access list, loses the one written.
      FT_TRACE(3, "FgConfigSm::reclaimHwFgConfig rewriting %s %s", hwFgName, hwFgSeqno);
      for (auto const& expName : held->expNameAll()) {
        // Only exporters missing from our configuration are removed; the configured ones are
        // written by createHwFgConfig below.
        if (!fgConfig_->expNameAll().contains(expName))
          setHwFgConfigExpName(hwFgSeqno, expName, false);
      }
      if (reserved() && !held->accessListAll().empty()) {
        held->accessListDelAll();
        updateFgConfigChangeBitMap(hwFgSeqno, false, true, false, false);
        modifiedHwFgConfigIs(hwFgSeqno);
      }
    }
  }
  createHwFgConfig(hwFgName, hwFgSeqno, aclType, encap);
  if (zamoMarkedForDeletion()) return;
  handleGroupCommitted();
}

// Works backwards from a hardware name and number to family and encapsulation. The two output
// arguments are written only when the result is true.
bool FgConfigSm::hwFgType(std::uint32_t hwFgSeqno, Pellix::String const& hwFgName,
                          Acl::AclType& aclType, EncapType& encap) const {
  if (reserved()) {
    for (auto const& type : reservedGroupTypes) {
      if (hwFgName != type.name || fgConfig_->seqno() != hwFgSeqno) continue;
      aclType = type.aclType;
      encap = type.encap;
      return true;
    }
    return false;
  }
  for (Acl::AclType a : {Acl::aclTypeIpv4, Acl::aclTypeIpv6}) {
    if (familyAccessList(*fgConfig_, a).name().empty()) continue;
    for (EncapType e : validEncaps(a)) {
      if (!fgConfig_->encapTypeAll().contains(e)) continue;
      // Uses the same formulas as the creation path, so a record made from an older number, suffix
      // or encapsulation finds no match and is not reclaimed.
      if (getHwFgSeqno(fgConfig_->seqno(), getSeqnoOffset(a, e)) != hwFgSeqno) continue;
      if (getHwFgName(a, e) != hwFgName) continue;
      aclType = a;
      encap = e;
      return true;
    }
  }
  return false;
}

// A type without a table entry gives offset 0, and so does a missing table.
std::uint32_t FgConfigSm::getSeqnoOffset(Acl::AclType aclType, EncapType encap) const {
  if (!in_.groupTypeOffsetAndSuffix) return 0;
  return in_.groupTypeOffsetAndSuffix->groupTypeSeqnoOffset(FlowGroupType(aclType, encap)).offset();
}

// Puts the offset in the last decimal digit: sequence number 12 with offset 3 gives 123. Groups 5
// and 6 get 50 to 53 and 60 to 63, so their numbers cannot meet. A result of 0 means "no number",
// and both createHwFgConfig and deleteHwFgConfig refuse it.
std::uint32_t FgConfigSm::getHwFgSeqno(std::uint32_t seqno, std::uint32_t offset) const {
  if (offset > 3) {
    FT_TRACE(3, "Invalid offset %s", offset);
    return 0;
  }
  return seqno * 10u + offset;
}

// The flow group's name followed by the suffix for the type; without a suffix the hardware group
// bears the plain name. Names are compared to tell whose group sits under a number.
Pellix::String FgConfigSm::getHwFgName(Acl::AclType aclType, EncapType encap) const {
  Pellix::String name = fgName();
  if (in_.groupTypeOffsetAndSuffix) {
    name +=
        in_.groupTypeOffsetAndSuffix->groupTypeNameSuffix(FlowGroupType(aclType, encap)).suffix();
  }
  return name;
}

}  // namespace FlowTracking
