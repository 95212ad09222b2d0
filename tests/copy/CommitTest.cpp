/*
 * Runs whole commits: a candidate configuration is edited and copied onto the running one through
 * the flow-tracking copy handlers, and the tests then read the resulting hardware configuration.
 * The fixture programs three groups first and fills the candidate afterwards, so a commit without
 * edits has nothing to copy. Most expectations compare generation ids taken before and after a
 * commit, which shows how often something was raised and not just that it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FlowTracker/copy/FlowTrackingConfigCopyHandlerDir.h"
#include "platform/entity/Reflection.h"
#include "platform/session/EntityCopy.h"
#include "tests/support/FlowTrackerFixture.h"

namespace {

using namespace FlowTracking;

// Counts the hardware flow groups that leave a tracker's hardware configuration.
struct RemovalCounter : Pellix::Subscriber {
  explicit RemovalCounter(HwFlowTracking::FtConfig const& hw)
      : Pellix::Subscriber(&RemovalCounter::deliver, nullptr), hw(hw) {
    hw.subscriberAdd(*this);
  }
  static void deliver(Pellix::Subscriber& s, Pellix::Change const& c) {
    auto& self = static_cast<RemovalCounter&>(s);
    ++self.changes;
    // The key is cast only once the attribute is known to be the group table. The change is not
    // asked whether it adds or removes; a key that no longer finds a group counts as a removal.
    if (c.attr == HwFlowTracking::FtConfig::hwFgConfigAttr::id &&
        !self.hw.hwFgConfig(*static_cast<std::uint32_t const*>(c.key)))
      ++self.removals;
  }
  HwFlowTracking::FtConfig const& hw;
  int removals = 0;
  int changes = 0;
};

// A running switch whose tracker "ft" has three committed flow groups, and a configuration
// session that edits a candidate and commits it onto the running configuration with the copy
// handlers.
class SessionCommit : public FlowTrackingTest::SwitchFixture {
 protected:
  SessionCommit() {
    config->enabledIs(true);
    capabilities->flowGroupConfigSupportedIs(true);
    auto ft = tracker("ft");
    std::vector<std::pair<std::string, std::uint32_t>> const groups = {
        {"g1", 10}, {"g2", 20}, {"g3", 30}};
    for (auto const& [name, seqno] : groups) {
      auto g = ft->fgConfigIs(name);
      g->seqnoIs(seqno);
      g->ipAccessListIs(AccessList(1, "acl-" + name, Acl::aclTypeIpv4));
      g->encapTypeIs(encapIpv4);
      g->groupCommittedIs(true);
    }
    ft->groupsCommittedIs(true);
    // The state machines are made only now, so they start on groups that are complete and already
    // committed.
    root = makeRoot();
    root->handleStartup();
    drain();
    hw = hwConfig->hwFtConfig("ft");

    auto handlers = flowTrackingConfigCopyHandlerDirFactory("copy");
    // Fills the handlers' attribute filters. Without it the committed flags would be copied like
    // ordinary attributes.
    Zamo::call(*handlers->flowTrackerCopyHandlerIs(), "initialize");
    Zamo::call(*handlers->flowGroupCopyHandlerIs(), "initialize");
    committer->handlerIs("FlowTracking::FlowTrackerConfig", handlers->flowTrackerCopyHandlerIs());
    committer->handlerIs("FlowTracking::FlowGroup", handlers->flowGroupCopyHandlerIs());
    // The session starts from the running configuration.
    Cli::Session::EntityCopy::EntityCopyIs()->copyEntity(candidate, config, "candidate");
  }

  // Returns the copier's verdict, which leaves out flags written by the handlers: a commit that
  // merely ends a resequencing gives false.
  bool commit() {
    bool changed = committer->copyEntity(config, candidate, "config");
    drain();
    return changed;
  }
  Pellix::Ptr<FlowGroup> edit(std::string const& group) {
    return candidate->flowTrackerConfig("ft")->fgConfig(group);
  }
  Pellix::Ptr<FlowTrackerConfig> editTracker() { return candidate->flowTrackerConfig("ft"); }

  // The hardware flow group made from `name` ("g1-IPv4"), or null.
  Pellix::Ptr<HwFlowTracking::FgConfig> hwGroup(std::string const& name) const {
    // The table is keyed by number, while the tests know the groups by name, hence the search.
    for (auto const& e : hw->hwFgConfigAll())
      if (e.value->name() == name) return e.value;
    return nullptr;
  }
  std::uint32_t genId(std::string const& name) const {
    auto g = hwGroup(name);
    // A missing group reads as ~0u. One added to that wraps to 0, so a group missing both before
    // and after fails an expectation of "raised by one".
    return g ? g->genId() : ~0u;
  }

  Pellix::Ptr<ConfigSmBase> root;
  Pellix::Ptr<HwFlowTracking::FtConfig> hw;
  Pellix::Ptr<Config> candidate = Zamo::make<Config>("candidate");
  Pellix::Ptr<Cli::Session::EntityCopy> committer = Cli::Session::EntityCopy::EntityCopyIs();
};

TEST_F(SessionCommit, ACommitRaisesEachChangedGroupOnceAndTheTrackerOnce) {
  ASSERT_TRUE(hw);
  std::uint32_t const g1 = genId("g1-IPv4"), g2 = genId("g2-IPv4"), g3 = genId("g3-IPv4");
  std::uint32_t const tracker = hw->hwFgConfigGenId();
  edit("g1")->ipAccessListIs(AccessList(2, "acl-g1-new", Acl::aclTypeIpv4));
  edit("g2")->ipAccessListIs(AccessList(3, "acl-g2-new", Acl::aclTypeIpv4));
  auto g4 = editTracker()->fgConfigIs("g4");
  g4->seqnoIs(40);
  g4->ipAccessListIs(AccessList(4, "acl-g4", Acl::aclTypeIpv4));
  // g4 is left uncommitted in the candidate; the commit itself has to set the flag on the running
  // side.
  g4->encapTypeIs(encapIpv4);

  EXPECT_TRUE(commit());
  EXPECT_EQ(genId("g1-IPv4"), g1 + 1);
  EXPECT_EQ(genId("g2-IPv4"), g2 + 1);
  EXPECT_EQ(genId("g3-IPv4"), g3);
  EXPECT_EQ(genId("g4-IPv4"), 1u);
  // Three groups changed (g1, g2 and the new g4), yet the tracker goes up by one, not by three.
  EXPECT_EQ(hw->hwFgConfigGenId(), tracker + 1);
  EXPECT_TRUE(config->flowTrackerConfig("ft")->fgConfig("g4")->groupCommitted());
}

TEST_F(SessionCommit, ACommitThatChangesNothingRaisesNothing) {
  RemovalCounter watch(*hw);
  EXPECT_FALSE(commit());
  EXPECT_EQ(watch.changes, 0);
}

TEST_F(SessionCommit, AResequencingRebuildsOnceWhenItIsDoneAndProgrammingGoesOn) {
  std::uint32_t const tracker = hw->hwFgConfigGenId();
  // Renumbered while resequencing: nothing is programmed yet.
  editTracker()->groupResequencingInProgressIs(true);
  edit("g1")->seqnoIs(20);
  edit("g2")->seqnoIs(10);
  EXPECT_TRUE(commit());
  EXPECT_EQ(hw->hwFgConfigGenId(), tracker);
  // The hardware still has the old order, g1 below g2: configured numbers 10 and 20 lie 100 apart
  // there. After the rebuild the sign of the difference flips.
  EXPECT_EQ(hwGroup("g1-IPv4")->hwFgSeqno(), hwGroup("g2-IPv4")->hwFgSeqno() - 100);

  // Done, with nothing else to copy: one rebuild under the new numbers and one tracker raise.
  editTracker()->groupResequencingInProgressIs(false);
  editTracker()->groupResequencingDoneIs(true);
  RemovalCounter watch(*hw);
  // The new numbers were copied by the previous commit, so only flags differ now and the result is
  // false.
  EXPECT_FALSE(commit());
  EXPECT_FALSE(config->flowTrackerConfig("ft")->groupResequencingInProgress());
  // The rebuild takes out g1, g2 and also g3, whose own number never changed.
  EXPECT_EQ(watch.removals, 3);
  EXPECT_EQ(hw->hwFgConfigGenId(), tracker + 1);
  EXPECT_EQ(hwGroup("g1-IPv4")->hwFgSeqno(), hwGroup("g2-IPv4")->hwFgSeqno() + 100);

  // Later changes are programmed and committed again.
  editTracker()->groupResequencingDoneIs(false);
  std::uint32_t const g3 = genId("g3-IPv4");
  edit("g3")->ipAccessListIs(AccessList(5, "acl-g3-new", Acl::aclTypeIpv4));
  EXPECT_TRUE(commit());
  EXPECT_EQ(genId("g3-IPv4"), g3 + 1);
  // One raise came from the rebuild and one from the edit of g3.
  EXPECT_EQ(hw->hwFgConfigGenId(), tracker + 2);
}

}  // namespace
