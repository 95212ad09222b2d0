#include <gtest/gtest.h>

#include "tests/tracker/FgConfigSmFixture.h"

namespace FgTest {
namespace {

using FlowTracking::AccessList;
using FlowTracking::encapIpv4;
using FlowTracking::encapIpv6;
using Bits = HwFlowTracking::FgConfigChangeBitMap;

// Pulses the flow group's commit flag, as a configuration session does at each commit.
void commit(FlowTracking::FlowGroup& fg) {
  fg.groupCommittedIs(false);
  fg.groupCommittedIs(true);
}

TEST_F(FlowGroupTest, GroupCommitRaisesEachChangedGroupOnce) {
  auto fg = group("g", 7, "acl4", "acl6", {encapIpv4, encapIpv6});
  machine(fg);
  fg->expNameIs("e1");
  fg->expNameIs("e2");
  fg->mirrorConfigIs(mirror("m1"));
  EXPECT_EQ(hw(70)->genId(), 0u);
  EXPECT_FALSE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());

  fg->groupCommittedIs(true);
  EXPECT_EQ(hw(70)->genId(), 1u);
  EXPECT_EQ(hw(71)->genId(), 1u);
  EXPECT_TRUE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());

  // Nothing written since: the next commit raises nothing.
  hwFtConfig->hwFgConfigGenIdUpdateNeededIs(false);
  commit(*fg);
  EXPECT_EQ(hw(70)->genId(), 1u);
  EXPECT_EQ(hw(71)->genId(), 1u);
  EXPECT_FALSE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());

  // Only the group that changed is raised.
  fg->ipAccessListIs(AccessList(1, "acl4b", Acl::aclTypeIpv4));
  commit(*fg);
  EXPECT_EQ(hw(70)->genId(), 2u);
  EXPECT_EQ(hw(71)->genId(), 1u);
}

TEST_F(FlowGroupTest, FirstChangeAfterACommitReplacesTheChangeBitMap) {
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  fg->groupCommittedIs(true);
  machine(fg);
  EXPECT_EQ(bits(70), Bits::aclChangedBit | Bits::encapChangedBit);

  fg->mirrorConfigIs(mirror("m1"));
  EXPECT_EQ(bits(70), Bits::mirroringChangedBit);
  fg->expNameIs("e1");
  EXPECT_EQ(bits(70), Bits::mirroringChangedBit | Bits::exporterChangedBit);
  commit(*fg);
  fg->expNameDel("e1");
  EXPECT_EQ(bits(70), Bits::exporterChangedBit);
}

TEST_F(FlowGroupTest, MirrorSettingsFollowTheMirroringCapability) {
  capabilities->mirroringSupportedIs(false);
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  fg->mirrorConfigIs(mirror("m1"));
  fg->groupCommittedIs(true);
  auto sm = machine(fg);
  EXPECT_EQ(hw(70)->mirrorConfig(), FlowTracking::MirrorConfig());
  EXPECT_EQ(hw(70)->genId(), 1u);

  capabilities->mirroringSupportedIs(true);
  hwFtConfig->hwFgConfigGenIdUpdateNeededIs(false);
  sm->handleMirroringSupported();
  EXPECT_EQ(hw(70)->mirrorConfig(), mirror("m1"));
  EXPECT_EQ(bits(70), Bits::mirroringChangedBit);
  EXPECT_EQ(hw(70)->genId(), 2u);
  EXPECT_TRUE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());

  hwFtConfig->hwFgConfigGenIdUpdateNeededIs(false);
  sm->handleMirroringSupported();
  EXPECT_EQ(hw(70)->genId(), 2u);
  EXPECT_FALSE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());
}

TEST_F(FlowGroupTest, AccessListWriterComparesNameAndFamilyOnly) {
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  fg->groupCommittedIs(true);
  machine(fg);
  ASSERT_EQ(hw(70)->genId(), 1u);

  // A new key alone is no change: the hardware keeps the key it has.
  fg->ipAccessListIs(AccessList(9, "acl4", Acl::aclTypeIpv4));
  commit(*fg);
  EXPECT_EQ(hw(70)->accessList(1), AccessList(1, "acl4", Acl::aclTypeIpv4));
  EXPECT_EQ(hw(70)->accessListAll().size(), 1u);
  EXPECT_EQ(hw(70)->genId(), 1u);
  EXPECT_TRUE(trace.has("Existing access list is the same as new access list"));

  // More than one list in the hardware is reset to the wanted one, even when one of them is it.
  hw(70)->accessListIs(AccessList(5, "stray", Acl::aclTypeIpv4));
  fg->ipAccessListIs(AccessList(3, "acl4", Acl::aclTypeIpv4));
  commit(*fg);
  EXPECT_EQ(hw(70)->accessListAll().size(), 1u);
  EXPECT_EQ(hw(70)->accessList(3), AccessList(3, "acl4", Acl::aclTypeIpv4));
  EXPECT_EQ(hw(70)->genId(), 2u);
  EXPECT_TRUE(trace.has("Resetting access lists since more than one present"));
}

TEST_F(FlowGroupTest, CommitPassesOverGroupsThatWentAway) {
  auto fg = group("g", 7, "acl4", "", {encapIpv4});
  machine(fg);
  fg->expNameIs("e1");
  hwFtConfig->hwFgConfigDel(70);
  fg->groupCommittedIs(true);
  EXPECT_FALSE(hwFtConfig->hwFgConfigGenIdUpdateNeeded());

  // The change was forgotten with the commit: a group made again under 70 is not raised.
  hwFtConfig->hwFgConfigIs(70, "g-IPv4");
  commit(*fg);
  EXPECT_EQ(hw(70)->genId(), 0u);
}

}  // namespace
}  // namespace FgTest
