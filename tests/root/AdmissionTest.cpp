#include <gmock/gmock.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FlowTrackerFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Admission : public FlowTrackingTest::SwitchFixture {
 protected:
  Admission() { config->enabledIs(true); }
  void start() {
    root = makeRoot();
    root->handleStartup();
  }
  bool active(std::string const& name) {
    auto s = status->ftStatus(name);
    return s && s->active() && s->inactiveReason() == FlowTracking::trackerReasonNone;
  }
  bool waiting(std::string const& name) {
    auto s = status->ftStatus(name);
    return s && !s->active() && s->inactiveReason() == FlowTracking::flowTrackerLimitReached;
  }
  Pellix::Ptr<FlowTracking::ConfigSmBase> root;
};

TEST_F(Admission, TrackersWithinTheLimitGetIdsAndMachines) {
  capabilities->maxFlowTrackersIs(2);
  for (auto n : {"a", "b", "c"}) tracker(n);
  start();
  EXPECT_EQ(ftIdOf("a"), 1u);
  EXPECT_EQ(ftIdOf("b"), 2u);
  EXPECT_TRUE(active("a") && active("b"));
  EXPECT_TRUE(waiting("c"));
  EXPECT_FALSE(root->ftConfigSm("c"));
  EXPECT_TRUE(root->ftConfigSm("a"));

  // A freed slot goes to the waiting tracker on the task's run, with a fresh id.
  config->flowTrackerConfigDel("a");
  EXPECT_FALSE(status->ftStatus("a"));
  EXPECT_FALSE(hwConfig->hwFtConfig("c"));
  drain();
  EXPECT_EQ(ftIdOf("c"), 3u);
  EXPECT_TRUE(active("c"));
}

TEST_F(Admission, IdsAreHandedOutInIncreasingOrderAndWrap) {
  start();
  EXPECT_EQ(root->allocateFtId("x").value(), 1u);
  EXPECT_EQ(root->allocateFtId("y").value(), 2u);
  root->releaseFtId(FlowTracking::FtId(1));
  EXPECT_EQ(root->allocateFtId("z").value(), 3u);
  for (std::uint32_t i = 4; i <= 65535; ++i) root->allocateFtId("n");
  EXPECT_EQ(root->allocateFtId("w").value(), 1u);    // after the wrap, the released id
  EXPECT_TRUE(root->allocateFtId("none").isNull());  // none free
  EXPECT_THROW(root->ftIdToNameMapIs(FlowTracking::FtId(2), "other"),
               Zamo::ReinstantiationException);
}

TEST_F(Admission, HardwareTrackersOfAnEarlierRunKeepTheirIds) {
  hwConfig->hwFtConfigIs("old", FlowTracking::FtId(1));
  tracker("old");
  tracker("new");
  // A change handled before start-up must not hand out the id the old tracker holds.
  root = makeRoot();
  config->flowTrackerConfigIs("newer");
  EXPECT_EQ(ftIdOf("newer"), 2u);
  root->handleStartup();
  EXPECT_EQ(ftIdOf("old"), 1u);
  EXPECT_EQ(ftIdOf("new"), 3u);
  EXPECT_EQ(root->ftIdToName(FlowTracking::FtId(1)), "old");
}

TEST_F(Admission, IdsSkipEveryHardwareTrackerWhoeverWroteIt) {
  capabilities->maxFlowTrackersIs(1000);
  // An earlier run left ids 1 to 200 taken, but for 70 and 130, across words of 64 ids.
  for (std::uint32_t id = 1; id <= 200; ++id) {
    if (id != 70 && id != 130)
      hwConfig->hwFtConfigIs("old" + std::to_string(id), FlowTracking::FtId(id));
  }
  root = makeRoot();
  for (auto n : {"a", "b", "c"}) tracker(n);
  EXPECT_EQ(ftIdOf("a"), 70u);
  EXPECT_EQ(ftIdOf("b"), 130u);
  EXPECT_EQ(ftIdOf("c"), 201u);
  // Another writer adds a hardware tracker, and removes one of the earlier run's.
  hwConfig->hwFtConfigIs("foreign", FlowTracking::FtId(202));
  hwConfig->hwFtConfigDel("old5");
  tracker("d");
  EXPECT_EQ(ftIdOf("d"), 203u);
  // Every id handed out from here to the wrap is free, and the freed 5 comes after the wrap.
  std::set<std::uint32_t> held;
  for (auto const& e : hwConfig->hwFtConfigAll()) held.insert(e.value->ftId().value());
  std::uint32_t id = 0;
  do {
    id = root->allocateFtId("n").value();
    ASSERT_FALSE(held.count(id)) << id;
  } while (id != 0 && id != 5);
  EXPECT_EQ(id, 5u);
}

TEST_F(Admission, IdsFollowTheHardwareAlsoAfterTheRootStopsListening) {
  capabilities->maxFlowTrackersIs(4);
  tracker("a");
  tracker("b");
  start();
  EXPECT_EQ(ftIdOf("b"), 2u);
  root->hasNotificationActiveIs(false);
  hwConfig->hwFtConfigIs("foreign", FlowTracking::FtId(3));
  hwConfig->hwFtConfigDel("b");  // as a remount might leave it
  EXPECT_EQ(root->allocateFtId("x").value(), 4u);
  root->releaseFtId(FlowTracking::FtId(4));
  root->hasNotificationActiveIs(true);
  tracker("c");
  EXPECT_EQ(ftIdOf("c"), 5u);
  hwConfig->hwFtConfigDel("foreign");
  config->flowTrackerConfigDel("a");
  EXPECT_EQ(hwTrackers().size(), 1u);  // c
  tracker("d");
  tracker("e");
  tracker("f");
  EXPECT_EQ(ftIdOf("d"), 6u);
  EXPECT_EQ(ftIdOf("e"), 7u);
  EXPECT_EQ(ftIdOf("f"), 8u);
}

// Ids held by hardware trackers that someone else wrote, more than one to an id.
TEST_F(Admission, AnIdHeldByTwoHardwareTrackersStaysHeldWhileEitherRemains) {
  capabilities->maxFlowTrackersIs(16);
  tracker("a");
  start();
  ASSERT_EQ(ftIdOf("a"), 1u);
  for (auto n : {"x", "y"}) hwConfig->hwFtConfigIs(n, FlowTracking::FtId(2));
  for (auto n : {"p", "q"}) hwConfig->hwFtConfigIs(n, FlowTracking::FtId(4));
  for (auto n : {"r", "s"}) hwConfig->hwFtConfigIs(n, FlowTracking::FtId(7));
  hwConfig->hwFtConfigDel("x");  // the first to hold its id
  tracker("b");
  EXPECT_EQ(ftIdOf("b"), 3u);
  hwConfig->hwFtConfigDel("q");  // the last
  tracker("c");
  EXPECT_EQ(ftIdOf("c"), 5u);
  // Counted anew once the root stopped listening, then freed by both.
  root->hasNotificationActiveIs(false);
  root->hasNotificationActiveIs(true);
  tracker("d");
  EXPECT_EQ(ftIdOf("d"), 6u);
  hwConfig->hwFtConfigDel("r");
  hwConfig->hwFtConfigDel("s");
  tracker("e");
  EXPECT_EQ(ftIdOf("e"), 7u);
}

// While the root does not listen, a hardware tracker leaves its id and another takes one that
// the root has released. The counter comes round to the first, skipping the second, at either
// edge of a word of the index and at the end of the id space; every other id is in use.
TEST_F(Admission, IdsChangedWhileTheRootWasNotListeningAreSeenAtEveryEdge) {
  constexpr std::uint32_t last = FlowTracking::FtId::maxFtId;
  for (std::uint32_t const freed : {63u, 64u, 127u, 128u, last}) {
    SCOPED_TRACE(freed);
    std::uint32_t const taken = freed == last ? 1 : freed + 1;
    hwConfig->hwFtConfigDelAll();
    hwConfig->hwFtConfigIs("ext", FlowTracking::FtId(freed));
    root = makeRoot();
    for (std::uint32_t id = 1; id < last; ++id) ASSERT_NE(root->allocateFtId("n").value(), freed);
    // The counter passes `taken`, so that it comes round to `freed` from before its word.
    root->releaseFtId(FlowTracking::FtId(taken));
    ASSERT_EQ(root->allocateFtId("n").value(), taken);
    root->releaseFtId(FlowTracking::FtId(taken));
    root->hasNotificationActiveIs(false);
    hwConfig->hwFtConfigDel("ext");
    hwConfig->hwFtConfigIs("taken", FlowTracking::FtId(taken));
    root->hasNotificationActiveIs(true);
    EXPECT_EQ(root->allocateFtId("m").value(), freed);
    EXPECT_TRUE(root->allocateFtId("m").isNull());
  }
}

// Another agent's watcher of the hardware configuration, which configures a tracker when the
// hardware tracker "ext" comes or goes.
struct ExtWatcher : Pellix::Subscriber {
  explicit ExtWatcher(FlowTracking::Config& c) : Pellix::Subscriber(&changed, nullptr), config(c) {}
  static void changed(Pellix::Subscriber& s, Pellix::Change const& c) {
    auto& w = static_cast<ExtWatcher&>(s);
    if (c.attr == HwFlowTracking::Config::hwFtConfigAttr::id &&
        *static_cast<std::string const*>(c.key) == "ext" && !w.next.empty()) {
      w.config.flowTrackerConfigIs(std::exchange(w.next, ""));
    }
  }
  FlowTracking::Config& config;
  std::string next;  // the tracker to configure at the next change of "ext"
};

// Whether the watcher subscribes before the root, and so is served before it.
class AdmissionInADelivery : public Admission, public ::testing::WithParamInterface<bool> {};

TEST_P(AdmissionInADelivery, IdsAreExactWhetherOrNotTheRootWasToldYet) {
  ExtWatcher watcher(*config);
  tracker("a");
  if (GetParam()) hwConfig->subscriberAdd(watcher);
  start();
  if (!GetParam()) hwConfig->subscriberAdd(watcher);
  ASSERT_EQ(ftIdOf("a"), 1u);
  // "ext" takes the id the counter stands at.
  watcher.next = "z";
  hwConfig->hwFtConfigIs("ext", FlowTracking::FtId(2));
  EXPECT_EQ(ftIdOf("z"), 3u);
  // "ext" comes back with the id the counter stands at, and goes.
  hwConfig->hwFtConfigDel("ext");
  auto const counter = ftIdOf("z") + 1;
  hwConfig->hwFtConfigIs("ext", FlowTracking::FtId(counter));
  watcher.next = "y";
  hwConfig->hwFtConfigDel("ext");
  EXPECT_EQ(ftIdOf("y"), counter);
}

INSTANTIATE_TEST_SUITE_P(Order, AdmissionInADelivery, ::testing::Bool(), [](auto const& info) {
  return info.param ? "WatcherFirst" : "RootFirst";
});

TEST_F(Admission, WaitingTrackersAreAdmittedInConfigurationOrder) {
  capabilities->maxFlowTrackersIs(1);
  for (auto n : {"a", "b", "c", "d", "e"}) tracker(n);
  start();
  EXPECT_THAT(hwTrackers(), ElementsAre("a"));
  // c goes and comes back: it now stands last. e goes for good.
  config->flowTrackerConfigDel("c");
  tracker("c");
  config->flowTrackerConfigDel("e");
  std::vector<std::string> admitted;
  for (auto gone : {"a", "b", "d"}) {
    config->flowTrackerConfigDel(gone);
    drain();
    ASSERT_EQ(hwTrackers().size(), 1u);
    admitted.push_back(hwTrackers().front());
    EXPECT_TRUE(active(admitted.back()));
  }
  EXPECT_THAT(admitted, ElementsAre("b", "d", "c"));
  EXPECT_FALSE(status->ftStatus("e"));
  // Trackers that a lowered limit dropped wait in configuration order too.
  capabilities->maxFlowTrackersIs(3);
  for (auto n : {"x", "y"}) tracker(n);
  capabilities->maxFlowTrackersIs(1);
  root->handleFtrConfig();
  EXPECT_THAT(hwTrackers(), ElementsAre("y"));
  EXPECT_TRUE(waiting("c") && waiting("x"));
  config->flowTrackerConfigDel("y");
  drain();
  EXPECT_THAT(hwTrackers(), ElementsAre("c"));
}

TEST_F(Admission, AdmissionBeforeTheFirstGlobalPassGetsTheGroupTable) {
  root = makeRoot();
  EXPECT_FALSE(root->groupTypeOffsetAndSuffix());
  tracker("early")->fgConfigIs("g");
  ASSERT_TRUE(root->ftConfigSm("early"));
  auto table = root->groupTypeOffsetAndSuffix();
  ASSERT_TRUE(table);
  root->handleStartup();
  EXPECT_EQ(root->groupTypeOffsetAndSuffix(), table);  // never replaced
  EXPECT_EQ(table->groupTypeSeqnoOffsetAll().size(), 4u);
}

TEST_F(Admission, LoweredLimitDropsTrackersAndTheirExporterStatuses) {
  for (auto n : {"a", "b", "c"}) tracker(n);
  start();
  status->ftStatus("b")->expStatusIs("e1");
  capabilities->maxFlowTrackersIs(1);
  EXPECT_EQ(hwTrackers().size(), 3u);  // a change of the limit alone does nothing
  root->handleFtrConfig();
  EXPECT_THAT(hwTrackers(), ElementsAre("c"));
  EXPECT_TRUE(waiting("a") && waiting("b"));
  EXPECT_TRUE(status->ftStatus("b")->expStatusAll().empty());
  EXPECT_FALSE(root->ftConfigSm("a"));
  EXPECT_FALSE(root->evalFlowTrackersTask()->taskScheduled());
}

TEST_F(Admission, DisablingRemovesAdmittedTrackersAndKeepsWaitingStatus) {
  capabilities->maxFlowTrackersIs(1);
  tracker("a");
  tracker("b");
  start();
  config->enabledIs(false);
  EXPECT_THAT(hwTrackers(), IsEmpty());
  EXPECT_FALSE(status->ftStatus("a"));
  EXPECT_TRUE(waiting("b"));
  drain();
  EXPECT_THAT(hwTrackers(), IsEmpty());
}

TEST_F(Admission, StatusOfATrackerRemovedWhileDownGoesWithTheGlobalPass) {
  status->ftStatusIs("gone")->inactiveReasonIs(FlowTracking::flowTrackerLimitReached);
  config->enabledIs(false);
  start();
  EXPECT_FALSE(status->ftStatus("gone"));
}

TEST_F(Admission, ReplacedTrackerEntryRebuildsItsMachineAndKeepsItsId) {
  tracker("a")->inactiveTimeoutIs(FlowTracking::InactiveTimeout(4000));
  start();
  auto const id = ftIdOf("a");
  auto const first = root->ftConfigSm("a");
  // The entry is replaced by another object of the same name while the root does not listen,
  // as a remount would leave it; the next pass finds the machine built for the old one.
  root->hasNotificationActiveIs(false);
  config->flowTrackerConfigDel("a");
  tracker("a")->inactiveTimeoutIs(FlowTracking::InactiveTimeout(5000));
  root->hasNotificationActiveIs(true);
  root->handleFtrConfig();
  ASSERT_TRUE(root->ftConfigSm("a"));
  EXPECT_NE(root->ftConfigSm("a"), first);
  EXPECT_EQ(root->ftConfigSm("a")->ftConfig(), config->flowTrackerConfig("a"));
  EXPECT_EQ(ftIdOf("a"), id);
  EXPECT_EQ(hwConfig->hwFtConfig("a")->inactiveTimeout().value(), 5000u);
}

}  // namespace
