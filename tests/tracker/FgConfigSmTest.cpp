/*
 * Exercises the machine that turns one configured flow group into up to four hardware flow groups:
 * IPv4 and IPv6, each plain or inside VXLAN. A test fills a group with `group`, hands it to
 * `machine`, which programs what is configured so far, then changes the group and reads the
 * hardware configuration at once, with no task to run. Hardware numbers are ten times the sequence
 * number plus a type offset, so group 7 yields 70 (IPv4), 71 (IPv6), 72 (VXLAN IPv4) and 73 (VXLAN
 * IPv6). Reserved names such as `IPv4` keep their own number instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/tracker/FgConfigSmFixture.h"

namespace FgTest {
namespace {

using FlowTracking::AccessList;
using FlowTracking::encapIpv4;
using FlowTracking::encapIpv6;
using FlowTracking::EncapType;
using FlowTracking::encapUnknown;
using FlowTracking::encapVxlan;

// Records, in order, the hardware flow groups that disappear from a tracker.
class DeletionWatcher : public Zamo::PtrInterface {
 public:
  explicit DeletionWatcher(Pellix::Ptr<HwFlowTracking::FtConfig const> hw)
      : hwFtConfig_(this, std::move(hw)) {}
  // Runs for a number that was added as well as for one that went; a lookup that finds nothing
  // tells the two apart.
  void handleHwFgConfig(std::uint32_t const& seqno) {
    if (!hwFtConfig_->hwFgConfig(seqno)) deleted.push_back(seqno);
  }
  using dispatch = Zamo::Dispatch<
      Zamo::On<HwFlowTracking::FtConfig::hwFgConfigAttr, &DeletionWatcher::handleHwFgConfig>>;
  std::vector<std::uint32_t> deleted;
  // Declared after `deleted`, so that the list is constructed before the input and outlives it.
  Zamo::Input<HwFlowTracking::FtConfig const, dispatch> hwFtConfig_;
};

struct IdentityCase {
  char const* what;
  char const* ipAcl;
  char const* ip6Acl;
  std::set<EncapType> encaps;
  // Keyed by hardware number. The flags add up 1 for IPv4, 2 for IPv6 and 4 for VXLAN, so an IPv6
  // group inside VXLAN has 6.
  std::map<std::uint32_t, std::pair<std::string, std::uint32_t>> expected;  // name, encap flags
};

// GoogleTest finds this by argument-dependent lookup and prints the description of a failing case
// instead of the bytes of the struct.
void PrintTo(IdentityCase const& c, std::ostream* os) { *os << c.what; }

class HwFgIdentityTest : public FlowGroupTest,
                         public ::testing::WithParamInterface<IdentityCase> {};

// The machine is built over a finished group, so the results come from its first pass. After the
// checks per number the whole maps are compared, which also catches a hardware group or a record
// too many.
TEST_P(HwFgIdentityTest, OneGroupPerFamilyAndEncapsulation) {
  IdentityCase const& c = GetParam();
  machine(group("g", 7, c.ipAcl, c.ip6Acl, c.encaps));
  HwGroups names;
  for (auto const& [seqno, expected] : c.expected) {
    names[seqno] = expected.first;
    ASSERT_TRUE(hw(seqno)) << seqno;
    EXPECT_EQ(hw(seqno)->encapFlags().value(), expected.second) << seqno;
    // The IPv4 bit of the flags picks the list: 5 has it, so 72 must carry the IPv4 list under key
    // 1; 6 lacks it, so 73 must carry the IPv6 list under key 2.
    auto const wantedAcl = (expected.second & FlowTracking::EncapFlags::ipv4)
                               ? AccessList(1, c.ipAcl, Acl::aclTypeIpv4)
                               : AccessList(2, c.ip6Acl, Acl::aclTypeIpv6);
    EXPECT_EQ(hw(seqno)->accessList(wantedAcl.key()), wantedAcl) << seqno;
    EXPECT_EQ(hw(seqno)->accessListAll().size(), 1u) << seqno;
  }
  EXPECT_EQ(hwGroups(), names);
  EXPECT_EQ(records("g"), names);
  std::vector<std::pair<std::uint32_t, std::string>> hooked(names.begin(), names.end());
  // The order of the hook calls is not under test, hence the sort; the comparison still demands
  // exactly one call per hardware group.
  std::sort(root->hooked.begin(), root->hooked.end());
  EXPECT_EQ(root->hooked, hooked);
}

// A hardware group needs both its encapsulation and the list of its family: in the first case IPv6
// is enabled without an IPv6 list, so 71 is missing. The descriptions also become the test names
// and must therefore stay distinct.
INSTANTIATE_TEST_SUITE_P(
    , HwFgIdentityTest,
    ::testing::Values(
        IdentityCase{
            "ipv6 needs an ipv6 list", "acl4", "", {encapIpv4, encapIpv6}, {{70, {"g-IPv4", 1}}}},
        IdentityCase{"vxlan with both lists",
                     "acl4",
                     "acl6",
                     {encapVxlan},
                     {{72, {"g-VxlanIPv4", 5}}, {73, {"g-VxlanIPv6", 6}}}},
        IdentityCase{"no encapsulation", "acl4", "acl6", {}, {}},
        IdentityCase{"unknown encapsulation", "acl4", "acl6", {encapUnknown}, {}},
        IdentityCase{"everything",
                     "acl4",
                     "acl6",
                     {encapIpv4, encapIpv6, encapVxlan},
                     {{70, {"g-IPv4", 1}},
                      {71, {"g-IPv6", 2}},
                      {72, {"g-VxlanIPv4", 5}},
                      {73, {"g-VxlanIPv6", 6}}}}),
    [](auto const& info) { return FlowTrackingTest::camelCase(info.param.what); });

// With mirror settings and exporters present next to the list and the encapsulation, the first
// pass sets all change bits. The generation still rises by one only, from 0 to 1, because the
// commit comes after the writes.
TEST_F(FlowGroupTest, NewGroupIsFullyProgrammedAndCommittedWhenTheGroupIsCommitted) {
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  fg->mirrorConfigIs(mirror("m1"));
  fg->expNameIs("e1");
  fg->expNameIs("e2");
  fg->groupCommittedIs(true);
  machine(fg);

  ASSERT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}}));
  EXPECT_EQ(hw(70)->mirrorConfig(), mirror("m1"));
  EXPECT_EQ(expNames(70), (std::set<std::string>{"e1", "e2"}));
  EXPECT_EQ(bits(70), HwFlowTracking::FgConfigChangeBitMap::allBits);
  EXPECT_EQ(hw(70)->genId(), 1u);
  EXPECT_TRUE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());
  EXPECT_EQ(hwFtConfig->hwFgConfigGenId(), 0u);  // the tracker commit is not this machine's
}

// The hardware group is written all the same; what waits for the group's commit is its generation
// and the tracker's update mark.
TEST_F(FlowGroupTest, UncommittedGroupRaisesNothing) {
  machine(group("g", 7, "acl4", "", {encapIpv4}));
  EXPECT_EQ(hw(70)->genId(), 0u);
  EXPECT_FALSE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());
  EXPECT_TRUE(trace.has("Returning because group not committed"));
}

// Assigning a default-constructed list counts as clearing it. Of 70 to 73 the IPv4 pair, 70 and
// 72, goes, and the deletion sets the tracker's update mark at once although the group was never
// committed.
TEST_F(FlowGroupTest, ClearingAListDeletesOnlyThatFamilysGroups) {
  auto fg = group("g", 7, "acl4", "acl6", {encapIpv4, encapIpv6, encapVxlan});
  machine(fg);
  ASSERT_EQ(hwGroups().size(), 4u);
  ASSERT_FALSE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());

  fg->ipAccessListIs(AccessList());
  EXPECT_EQ(hwGroups(), (HwGroups{{71, "g-IPv6"}, {73, "g-VxlanIPv6"}}));
  EXPECT_EQ(records("g"), hwGroups());
  EXPECT_TRUE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());
}

// The new list has the same key and family but another name. The hook count stays at two, which
// shows that 70 and 72 were rewritten in place and not made anew.
TEST_F(FlowGroupTest, RenamingAListRewritesOnlyTheAccessList) {
  auto fg = group("g", 7, "acl4", "", {encapIpv4, encapVxlan});
  fg->expNameIs("e1");
  machine(fg);
  ASSERT_EQ(root->hooked.size(), 2u);

  fg->ipAccessListIs(AccessList(1, "acl4b", Acl::aclTypeIpv4));
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}, {72, "g-VxlanIPv4"}}));
  for (std::uint32_t seqno : {70u, 72u}) {
    EXPECT_EQ(hw(seqno)->accessList(1).name(), "acl4b");
    EXPECT_EQ(hw(seqno)->accessListAll().size(), 1u);
    EXPECT_EQ(expNames(seqno), std::set<std::string>{"e1"});
  }
  EXPECT_EQ(hw(72)->encapFlags().value(), 5u);
  EXPECT_EQ(root->hooked.size(), 2u);
}

TEST_F(FlowGroupTest, EncapsulationChangesFollowTheConfiguredLists) {
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  machine(fg);
  auto watcher = Zamo::create<DeletionWatcher>(hwFtConfig);

  fg->encapTypeIs(encapIpv6);  // no IPv6 list yet
  fg->encapTypeIs(encapUnknown);
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}}));

  // The IPv6 encapsulation was accepted earlier without effect, so the arrival of the list alone
  // is enough to create 71.
  fg->ip6AccessListIs(AccessList(2, "acl6", Acl::aclTypeIpv6));
  fg->encapTypeIs(encapVxlan);
  EXPECT_EQ(hwGroups(),
            (HwGroups{{70, "g-IPv4"}, {71, "g-IPv6"}, {72, "g-VxlanIPv4"}, {73, "g-VxlanIPv6"}}));

  fg->encapTypeDel(encapVxlan);
  // One encapsulation stands for two hardware groups here, and they are deleted in the order IPv4,
  // then IPv6.
  EXPECT_EQ(watcher->deleted, (std::vector<std::uint32_t>{72, 73}));
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}, {71, "g-IPv6"}}));
  EXPECT_EQ(records("g"), hwGroups());
}

TEST_F(FlowGroupTest, NewSequenceNumberRebuildsTheGroupsUnderNewNumbers) {
  auto fg = group("g", 7, "acl4", "acl6", {encapIpv4, encapIpv6});
  machine(fg);
  // From 7 to 8 the numbers move from 70 and 71 to 80 and 81. The names do not contain the number
  // and stay the same.
  fg->seqnoIs(8);
  EXPECT_EQ(hwGroups(), (HwGroups{{80, "g-IPv4"}, {81, "g-IPv6"}}));
  EXPECT_EQ(records("g"), hwGroups());
  EXPECT_TRUE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());
}

// Sequence number 0 gives 0 * 10 + 0 = 0 for plain IPv4, which is refused, but 0 * 10 + 2 = 2 for
// VXLAN IPv4, which is valid. So one type of a group can be missing while another is programmed.
TEST_F(FlowGroupTest, HardwareNumberZeroIsNeverUsed) {
  auto fg = group("g", 0, "acl4", "", {encapIpv4, encapVxlan});
  machine(fg);
  EXPECT_EQ(hwGroups(), (HwGroups{{2, "g-VxlanIPv4"}}));
  EXPECT_TRUE(trace.has("Returning because invalid hwFgSeqno"));

  // Not even a foreign group that happens to sit under 0 is touched.
  hwFtConfig->hwFgConfigIs(0, "g-IPv4");
  // The group planted under 0 bears the very name this flow group would use, so a name check alone
  // would not spare it. Clearing the list removes 2 and leaves 0.
  fg->ipAccessListIs(AccessList());
  EXPECT_EQ(hwGroups(), (HwGroups{{0, "g-IPv4"}}));
}

// A reserved group uses its sequence number unchanged, 5 and not 50, and its name without a
// suffix. Its flags follow from the name, so the configured VXLAN encapsulation and the access
// list have no effect on the hardware.
TEST_F(FlowGroupTest, ReservedGroupHasOneFixedHardwareGroup) {
  auto fg = group("IPv4", 5, "acl4", "", {encapIpv4, encapVxlan});
  machine(fg);
  ASSERT_EQ(hwGroups(), (HwGroups{{5, "IPv4"}}));
  EXPECT_EQ(hw(5)->encapFlags().value(), 1u);
  EXPECT_TRUE(hw(5)->accessListAll().empty());
  EXPECT_EQ(root->hooked.size(), 1u);

  // Number, encapsulation and access list are refused one by one, each with its own trace line.
  // Exporters and mirror settings, changed further down, are still followed.
  fg->seqnoIs(6);
  fg->encapTypeDel(encapIpv4);
  fg->ipAccessListIs(AccessList(1, "other", Acl::aclTypeIpv4));
  EXPECT_EQ(hwGroups(), (HwGroups{{5, "IPv4"}}));
  EXPECT_TRUE(hw(5)->accessListAll().empty());
  EXPECT_TRUE(trace.has("Returning because seqno cannot be modified for reserved group IPv4"));
  EXPECT_TRUE(
      trace.has("Returning because encapsulation cannot be modified for reserved group IPv4"));
  EXPECT_TRUE(trace.has("Returning because access list cannot be set for reserved groupIPv4"));

  fg->expNameIs("e1");
  fg->mirrorConfigIs(mirror("m1"));
  EXPECT_EQ(expNames(5), std::set<std::string>{"e1"});
  EXPECT_EQ(hw(5)->mirrorConfig(), mirror("m1"));
}

TEST_F(FlowGroupTest, ReservedGroupStartsFromItsOwnExporters) {
  // A hardware group left under the same number is taken over as the same object, but its
  // exporters are replaced: `stale` goes and `e1` comes. The flags become 6 from the name alone,
  // since this flow group has no encapsulation configured.
  auto left = hwFtConfig->hwFgConfigIs(5, "VxlanIPv6");
  left->expNameIs("stale");
  auto fg = group("VxlanIPv6", 5);
  fg->expNameIs("e1");
  machine(fg);
  EXPECT_EQ(hw(5), left);
  EXPECT_EQ(expNames(5), std::set<std::string>{"e1"});
  EXPECT_EQ(hw(5)->encapFlags().value(), 6u);
  EXPECT_TRUE(hw(5)->fgConfigChangeBitMap().exporterChanged());
}

// While the tracker resequences its groups, an existing machine passes over each kind of change,
// and a machine built meanwhile writes nothing either.
TEST_F(FlowGroupTest, NothingIsWrittenWhileResequencing) {
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  machine(fg);
  ftConfig->groupResequencingInProgressIs(true);

  fg->ipAccessListIs(AccessList());
  fg->encapTypeIs(encapVxlan);
  fg->seqnoIs(9);
  fg->expNameIs("e1");
  fg->mirrorConfigIs(mirror("m1"));
  fg->groupCommittedIs(true);
  machine(group("h", 3, "acl4", "", {encapIpv4}));

  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}}));
  EXPECT_TRUE(expNames(70).empty());
  EXPECT_EQ(hw(70)->mirrorConfig(), FlowTracking::MirrorConfig());
  EXPECT_EQ(hw(70)->genId(), 0u);
  // The fixture makes the record entry of `h` before its machine, so the entry exists; what must
  // be absent is a number in it.
  EXPECT_TRUE(records("h").empty());
  EXPECT_TRUE(trace.has("Returning because groupResequencingInProgress"));
}

TEST_F(FlowGroupTest, SilencedOrMarkedMachineIgnoresTheGroupAndGoesLeavingHardware) {
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  auto sm = machine(fg);

  sm->hasNotificationActiveIs(false);
  fg->encapTypeIs(encapVxlan);
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}}));
  sm->hasNotificationActiveIs(true);
  // The encapsulation added during the silence is already in the group, so it is taken out and put
  // back to give the machine a change it can react to.
  fg->encapTypeDel(encapVxlan);
  fg->encapTypeIs(encapVxlan);
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}, {72, "g-VxlanIPv4"}}));

  sm->zamoDoZombieReactors(true);
  fg->encapTypeDel(encapVxlan);
  EXPECT_EQ(hwGroups().size(), 2u);

  // The fixture's map and the local pointer both hold the machine, and both must let go before it
  // is destroyed. Its end deletes neither hardware groups nor records.
  machines.clear();
  sm.reset();
  fg->encapTypeDel(encapIpv4);
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}, {72, "g-VxlanIPv4"}}));
  EXPECT_EQ(records("g"), hwGroups());
}

// Two groups swap their sequence numbers one after the other. The first takes over the other's
// hardware number; the other's record of that number is then stale and must not delete the
// first group's new hardware group.
TEST_F(FlowGroupTest, StaleRecordDoesNotDeleteAnotherGroupsHardwareGroup) {
  auto a = group("A", 1, "acl4", "", {encapIpv4});
  auto b = group("B", 2, "acl4", "", {encapIpv4});
  machine(a);
  machine(b);
  ASSERT_EQ(hwGroups(), (HwGroups{{10, "A-IPv4"}, {20, "B-IPv4"}}));

  // A moves from 10 to 20 and replaces B's hardware group there. B's record still says 20, though
  // nothing of B is left in the hardware.
  a->seqnoIs(2);
  ASSERT_EQ(hwGroups(), (HwGroups{{20, "A-IPv4"}}));

  // B gives up its old number first, but the group under 20 is now named A-IPv4 and not B-IPv4, so
  // it is left alone and B is created under 10.
  b->seqnoIs(1);
  ASSERT_EQ(hwGroups(), (HwGroups{{10, "B-IPv4"}, {20, "A-IPv4"}}));
  EXPECT_EQ(records("A"), (HwGroups{{20, "A-IPv4"}}));
  EXPECT_EQ(records("B"), (HwGroups{{10, "B-IPv4"}}));
  EXPECT_EQ(hw(20)->accessList(1).name(), "acl4");
}

// Two ways of meeting a foreign group under a wanted number: the first pass over the access list
// replaces the one under 70, while an encapsulation added later writes into the one under 72 and
// keeps its name.
TEST_F(FlowGroupTest, AccessListTakesANumberOverWhileAnEncapsulationSharesIt) {
  hwFtConfig->hwFgConfigIs(70, "other-IPv4");
  hwFtConfig->hwFgConfigIs(72, "other-VxlanIPv4");
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  machine(fg);
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}, {72, "other-VxlanIPv4"}}));

  // The group under 72 keeps its name but is programmed and recorded for this flow group ...
  fg->encapTypeIs(encapVxlan);
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}, {72, "other-VxlanIPv4"}}));
  EXPECT_EQ(records("g"), (HwGroups{{70, "g-IPv4"}, {72, "g-VxlanIPv4"}}));
  EXPECT_EQ(hw(72)->encapFlags().value(), 5u);
  EXPECT_EQ(hw(72)->accessList(1).name(), "acl4");

  // ... and, bearing another name, is not deleted by it.
  fg->encapTypeDel(encapVxlan);
  EXPECT_EQ(hwGroups(), (HwGroups{{70, "g-IPv4"}, {72, "other-VxlanIPv4"}}));
  EXPECT_EQ(records("g"), (HwGroups{{70, "g-IPv4"}}));
}

}  // namespace
}  // namespace FgTest
