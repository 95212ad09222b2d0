/*
 * Exercises the machine of one tracker, which copies the tracker's settings into its hardware
 * configuration and keeps a child machine for its flow groups. Tests prepare `ftConfig`, the
 * capabilities and sometimes leftovers in `hwFt`, call `build`, whose first pass is complete on
 * return, then change the inputs and read `hwFt` directly. Flow-group changes set an update mark
 * in the hardware configuration, and the tracker's commit turns that mark into one step of the
 * generation number. The recording root shows when the machine calls out about reserved groups.
 * The last tests cover the congestion settings, also with their machine on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/tracker/FtConfigSm.h"
#include "platform/diagnostics/TraceHandle.h"
#include "tests/support/FlowTrackerFixture.h"

namespace {

using namespace FlowTracking;

// A root whose reserved-group hooks record what they are told.
class RecordingRoot : public ConfigSmBase {
 public:
  using ConfigSmBase::ConfigSmBase;
  // Neither hook calls the base, so no reserved hardware group appears here unless a test
  // configures one.
  void initializeReservedGroups(Pellix::Ptr<HwFlowTracking::FtConfig>) override {
    ++reservedGroupInits;
  }
  void resetReservedGroup(std::uint32_t seqno, std::string fgName,
                          Pellix::Ptr<HwFlowTracking::FtConfig>) override {
    // One entry per call as name and number, such as "IPv4 4000".
    resets.push_back(fgName + " " + std::to_string(seqno));
  }
  int reservedGroupInits = 0;
  std::vector<std::string> resets;
};

// Keeps the lines of whatever facility writes to it. It does not install itself: the fixture makes
// it the sink and puts the former one back.
class TraceCapture : public Zamo::TraceSink {
 public:
  void write(Zamo::TraceHandle const&, int, std::string_view text) override {
    lines.emplace_back(text);
  }
  bool saw(std::string const& text) const {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  std::vector<std::string> lines;
};

// One tracker "ft" of the small switch, under a root that records its hooks. The tracker
// configuration and its hardware configuration stand apart from the root's configuration, so
// that only the tracker machine acts on them.
class TrackerTest : public FlowTrackingTest::SwitchFixture {
 protected:
  // Tracing is set up before the root is created, so that lines from its construction are kept
  // too. The offsets and suffixes must be initialized before `build`, which passes them on, and
  // without the flow-group capability the tracker would build no flow-group machines.
  TrackerTest() {
    for (int level = 0; level <= Zamo::traceLevelMax; ++level)
      Zamo::traceLevelIs("FlowTrackerConfigSm", level, true);
    previousSink = Zamo::traceSinkIs(&trace);
    root = Zamo::create<RecordingRoot>(config, status, agentDir, hwConfig, caps, ethDir, lagDir,
                                       subDir, ipStatus, ip6Status, vrfStatus, allIntfDir,
                                       scheduler, flowTrackingSampled);
    root->initializeGroupTypeOffsetAndSuffix();
    caps->flowGroupConfigSupportedIs(true);
  }
  // The tracker machine was given a plain pointer to the root, so it goes first. The former sink
  // returns last, while `trace` still exists to take lines written during the teardown.
  ~TrackerTest() override {
    tracker = nullptr;
    root = nullptr;
    Zamo::traceSinkIs(previousSink);
  }

  void build() {
    tracker =
        FtConfigSm::FtConfigSmIs("ft", hwConfig, ftConfig, ftStatus, hwFt, scheduler, caps,
                                 root.get(), root->groupTypeOffsetAndSuffix(), flowTrackingSampled);
  }

  // An ordinary or reserved flow group with an IPv4 list and the IPv4 encapsulation.
  Pellix::Ptr<FlowGroup> ipv4Group(std::string const& name, std::uint32_t seqno,
                                   FlowTrackerConfig& in) {
    // Sequence number n gives the hardware group n * 10 for an ordinary name, as in g-IPv4@50 for
    // 5; a reserved name keeps n itself.
    auto g = in.fgConfigIs(name);
    g->seqnoIs(seqno);
    g->ipAccessListIs(AccessList(1, "acl-" + name, Acl::aclTypeIpv4));
    g->encapTypeIs(encapIpv4);
    return g;
  }
  Pellix::Ptr<FlowGroup> ipv4Group(std::string const& name, std::uint32_t seqno) {
    return ipv4Group(name, seqno, *ftConfig);
  }

  // The names of the hardware flow groups by ascending number: "name@seqno".
  static std::vector<std::string> hwGroups(HwFlowTracking::FtConfig const& hw) {
    std::vector<std::string> out;
    for (auto e : hw.hwFgConfigAll()) out.push_back(e.value->name() + "@" + std::to_string(e.key));
    return out;
  }
  std::vector<std::string> hwGroups() const { return hwGroups(*hwFt); }
  using Names = std::vector<std::string>;

  // Declared ahead of the machines, so it is destroyed after them.
  TraceCapture trace;
  Zamo::TraceSink* previousSink = nullptr;
  // A second pointer to the base fixture's capabilities, not a copy: the root and the tracker see
  // what is set through it.
  Pellix::Ptr<HwFlowTracking::Capabilities> caps = capabilities;
  Pellix::Ptr<FlowTrackerConfig> ftConfig = Zamo::make<FlowTrackerConfig>("ft");
  Pellix::Ptr<TrackerStatus> ftStatus = Zamo::make<TrackerStatus>("ft");
  Pellix::Ptr<HwFlowTracking::FtConfig> hwFt = Zamo::make<HwFlowTracking::FtConfig>("ft", FtId(1));
  Pellix::Ptr<RecordingRoot> root;
  Pellix::Ptr<FtConfigSm> tracker;
};

// The root admits a configured tracker and its machine programs it.
TEST_F(TrackerTest, RootBuildsTheTrackerMachineOfAnAdmittedTracker) {
  auto x = config->flowTrackerConfigIs("x");
  ipv4Group("g", 5, *x);
  x->inactiveTimeoutIs(InactiveTimeout(30000));
  // Tracker `x` is complete by now; enabling the configuration is what lets the root admit it and
  // build its machine within this call.
  config->enabledIs(true);
  auto machine = root->ftConfigSm("x");
  ASSERT_TRUE(machine);
  auto hw = hwConfig->hwFtConfig("x");
  ASSERT_TRUE(hw);
  EXPECT_EQ(machine->hwFtConfig(), hw);
  EXPECT_EQ(hw->inactiveTimeout().value(), 30000u);
  EXPECT_EQ(hwGroups(*hw), Names{"g-IPv4@50"});
  EXPECT_EQ(machine->evalExportersTask()->taskName(), "EvalExportersTask-x");
  drain();
}

TEST_F(TrackerTest, ScalarSettingsFollowTheTrackerEvenWhileMarkedForDeletion) {
  ftConfig->inactiveTimeoutIs(InactiveTimeout(20000));
  build();
  EXPECT_EQ(hwFt->inactiveTimeout().value(), 20000u);
  // Neither the active interval nor the table size was configured, so these two are the defaults.
  EXPECT_EQ(hwFt->activeInterval().value(), 300000u);
  EXPECT_EQ(hwFt->flowTableSize().value(), 153600u);

  ftConfig->flowTableSizeIs(FlowTableSize(1000));
  EXPECT_EQ(hwFt->flowTableSize().value(), 1000u);

  // Marked for deletion, the four scalar copies still apply and nothing else does.
  tracker->zamoDoZombieReactors(true);
  // With this flag and the tracker's own setting both conditions for MPLS export are met, so the
  // false below is due to the mark alone.
  hwConfig->hwExportFlagsIs(HwFlowTracking::Config::mplsExportFlag);
  ftConfig->activeIntervalIs(ActiveInterval(5000));
  ftConfig->tcpStateChangeExportIs(true);
  ftConfig->mplsExportIs(true);
  EXPECT_EQ(hwFt->activeInterval().value(), 5000u);
  EXPECT_TRUE(hwFt->tcpStateChangeExport());
  EXPECT_FALSE(hwFt->mplsExport());
}

// The hardware setting is the conjunction of the tracker's setting and one bit of the export
// flags. The loop checks the first pass of a fresh machine, the rest the reaction of a running
// one.
TEST_F(TrackerTest, MplsExportNeedsTheTrackerAndTheHardwareSwitch) {
  struct Case {
    bool tracker;
    std::uint32_t flags;
    bool expected;
  };
  for (Case c : {Case{false, HwFlowTracking::Config::mplsExportFlag, false},
                 Case{true, 0x7, false},  // other bits do not count
                 Case{true, HwFlowTracking::Config::mplsExportFlag, true}}) {
    ftConfig->mplsExportIs(c.tracker);
    hwConfig->hwExportFlagsIs(c.flags);
    build();
    EXPECT_EQ(hwFt->mplsExport(), c.expected) << c.tracker << " " << c.flags;
    // Dropped before the next round, so that each case is computed by a new machine from inputs
    // that are already in place.
    tracker = nullptr;
  }

  build();
  // Taken after `build`, so that the call made by the first pass is not counted.
  int const inits = root->reservedGroupInits;
  hwConfig->hwExportFlagsIs(0);
  EXPECT_FALSE(hwFt->mplsExport());
  // The result was already false, yet this change calls the hook again: two input changes, two
  // calls, whatever the outcome.
  ftConfig->mplsExportIs(false);
  EXPECT_EQ(root->reservedGroupInits, inits + 2);
}

// A queue reaches the hardware when it is configured and the capabilities give it an id other than
// 0. Of the three configured queues `q1` passes, `q0` has id 0 and `later` has no id yet; the
// first pass also removes `stale`.
TEST_F(TrackerTest, MonitoredCpuQueuesNeedANonZeroQueueId) {
  caps->monitoredCpuQueueSupportedIs("q1", 7);
  caps->monitoredCpuQueueSupportedIs("q0", 0);
  ftConfig->monitoredCpuQueueIs("q1");
  ftConfig->monitoredCpuQueueIs("q0");
  ftConfig->monitoredCpuQueueIs("later");
  hwFt->monitoredCpuQueueIs("stale", 3);  // left by an earlier machine
  build();
  EXPECT_EQ(hwFt->monitoredCpuQueueAll().size(), 1u);
  EXPECT_EQ(hwFt->monitoredCpuQueue("q1"), 7u);

  // Either side can complete or break the pair afterwards: the id of `later` arrives and it is
  // programmed, `q1` loses its id, and `later` finally leaves the configuration.
  caps->monitoredCpuQueueSupportedIs("later", 9);
  EXPECT_EQ(hwFt->monitoredCpuQueue("later"), 9u);
  caps->monitoredCpuQueueSupportedDel("q1");
  EXPECT_FALSE(hwFt->monitoredCpuQueueAll().contains("q1"));
  ftConfig->monitoredCpuQueueDel("later");
  EXPECT_TRUE(hwFt->monitoredCpuQueueAll().empty());
}

TEST_F(TrackerTest, EvaluationTaskIsMadeOnceAndRefusesOutsideARun) {
  build();
  auto task = tracker->evalExportersTask();
  ASSERT_TRUE(task);
  EXPECT_EQ(task->taskName(), "EvalExportersTask-ft");
  EXPECT_EQ(task->taskPriority(), 3);
  // The first pass asks for the evaluation outside a run of the task and is turned away, which
  // leaves this line.
  EXPECT_TRUE(trace.saw("Returning because evalExportersTask not running."));
  // Asking again under the same name returns the existing task and only changes its priority, here
  // from 3 to 5.
  EXPECT_EQ(tracker->evalExportersTaskIs(scheduler, 5, "EvalExportersTask-ft"), task);
  EXPECT_EQ(task->taskPriority(), 5);
  task->scheduleTask();
  ASSERT_TRUE(scheduler->drain());
}

// Hardware group 990 and the record of `leftover` have no configured flow group behind them. The
// first pass drops both before the expected state, g-IPv4@50 alone, is reached.
TEST_F(TrackerTest, NewMachineRebuildsTheHardwareFlowGroups) {
  hwFt->hwFgConfigIs(990, "leftover-IPv4");
  hwFt->hwFgConfigMapIs("leftover", 99);
  ipv4Group("g", 5);
  build();
  EXPECT_EQ(hwGroups(), Names{"g-IPv4@50"});
  EXPECT_FALSE(hwFt->hwFgConfigMap("leftover"));
  ASSERT_TRUE(hwFt->hwFgConfigMap("g"));
  EXPECT_EQ(root->reservedGroupInits, 1);
}

TEST_F(TrackerTest, OrdinaryGroupLeavesAndTheTrackerCommitCoversIt) {
  ftConfig->groupsCommittedIs(true);
  ipv4Group("g", 5);
  build();
  // The id is compared with this starting value because the first pass may already have raised it.
  std::uint32_t const genId = hwFt->hwFgConfigGenId();
  EXPECT_FALSE(hwFt->hwFgConfigGenIdUpdateNeeded());

  ftConfig->fgConfigDel("g");
  EXPECT_FALSE(tracker->fgConfigSm("g"));
  EXPECT_TRUE(hwGroups().empty());
  EXPECT_FALSE(hwFt->hwFgConfigMap("g"));
  // Removing the group sets the mark but leaves the generation alone until the next tracker
  // commit.
  EXPECT_TRUE(hwFt->hwFgConfigGenIdUpdateNeeded());
  EXPECT_EQ(hwFt->hwFgConfigGenId(), genId);

  // A tracker commit raises the id once; one with nothing modified leaves it.
  ftConfig->groupsCommittedIs(false);
  // The commit acts on the change from false to true, so the flag has to be lowered first; setting
  // true over true would be no change.
  ftConfig->groupsCommittedIs(true);
  EXPECT_EQ(hwFt->hwFgConfigGenId(), genId + 1);
  EXPECT_FALSE(hwFt->hwFgConfigGenIdUpdateNeeded());
  // Emptied so that the line looked for below can only come from the second commit.
  trace.lines.clear();
  ftConfig->groupsCommittedIs(false);
  ftConfig->groupsCommittedIs(true);
  EXPECT_EQ(hwFt->hwFgConfigGenId(), genId + 1);
  EXPECT_TRUE(trace.saw("No group modified for ft"));
}

TEST_F(TrackerTest, ReservedGroupIsResetNotDeleted) {
  // Without this capability the mirror settings would not reach the hardware, and their absence
  // after the removal would prove nothing.
  caps->mirroringSupportedIs(true);
  auto g = ftConfig->fgConfigIs("IPv4");
  g->seqnoIs(4000);
  g->expNameIs("e1");
  g->mirrorConfigIs(MirrorConfig("m", InitialCopy(1), selectorAlgoFixed, MirrorIntervalFixed(2),
                                 MirrorIntervalRandom(0)));
  build();
  ASSERT_EQ(hwGroups(), Names{"IPv4@4000"});
  EXPECT_FALSE(hwFt->hwFgConfig(4000)->expNameAll().empty());

  // The hardware group stays under 4000 and loses its exporters and mirror settings, while its
  // record goes as for an ordinary group. The update mark is set, and the root is told the name
  // and number.
  ftConfig->fgConfigDel("IPv4");
  ASSERT_EQ(hwGroups(), Names{"IPv4@4000"});
  auto hw = hwFt->hwFgConfig(4000);
  EXPECT_TRUE(hw->expNameAll().empty());
  EXPECT_EQ(hw->mirrorConfig(), MirrorConfig());
  EXPECT_FALSE(hwFt->hwFgConfigMap("IPv4"));
  EXPECT_TRUE(hwFt->hwFgConfigGenIdUpdateNeeded());
  EXPECT_EQ(root->resets, Names{"IPv4 4000"});
}

// Removals, a renumbering, an addition and a commit pulse all fall into the resequencing and must
// leave the hardware as it was. They are made up for in one go when it ends.
TEST_F(TrackerTest, ResequencingDefersEverythingUntilItEnds) {
  ftConfig->groupsCommittedIs(true);
  ipv4Group("a", 1);
  ipv4Group("b", 2);
  ftConfig->fgConfigIs("IPv4")->seqnoIs(4000);
  build();
  ASSERT_EQ(hwGroups(), (Names{"a-IPv4@10", "b-IPv4@20", "IPv4@4000"}));
  std::uint32_t const genId = hwFt->hwFgConfigGenId();

  ftConfig->groupResequencingInProgressIs(true);
  ftConfig->fgConfigDel("b");
  ftConfig->fgConfigDel("IPv4");
  ftConfig->fgConfig("a")->seqnoIs(3);
  // The new group claims number 10, which the hardware still gives to `a`. The end of the
  // resequencing must therefore settle both: `a` goes to 30 and `c` gets 10.
  ipv4Group("c", 1);
  ftConfig->groupsCommittedIs(false);
  ftConfig->groupsCommittedIs(true);
  EXPECT_EQ(hwGroups(), (Names{"a-IPv4@10", "b-IPv4@20", "IPv4@4000"}));
  EXPECT_TRUE(root->resets.empty());
  EXPECT_EQ(hwFt->hwFgConfigGenId(), genId);

  ftConfig->groupResequencingInProgressIs(false);
  EXPECT_EQ(hwGroups(), (Names{"c-IPv4@10", "a-IPv4@30", "IPv4@4000"}));
  EXPECT_EQ(root->resets, Names{"IPv4 4000"});
  EXPECT_FALSE(hwFt->hwFgConfigMap("b"));
  EXPECT_FALSE(hwFt->hwFgConfigMap("IPv4"));
  // The commit pulse during the resequencing was passed over, but the flag is still true, so the
  // end itself commits, once for all the changes.
  EXPECT_EQ(hwFt->hwFgConfigGenId(), genId + 1);
  EXPECT_FALSE(hwFt->hwFgConfigGenIdUpdateNeeded());
}

// Losing the capability removes the flow-group machines, the records and the ordinary hardware
// group, and strips the reserved one of its exporters. Unlike the removal of a single group, this
// neither sets the update mark nor raises the generation.
TEST_F(TrackerTest, UnsupportedFlowGroupsTearDownWithoutGenerationChange) {
  ftConfig->groupsCommittedIs(true);
  ipv4Group("g", 5);
  ftConfig->fgConfigIs("IPv4")->seqnoIs(4000);
  ftConfig->fgConfig("IPv4")->expNameIs("e1");
  build();
  std::uint32_t const genId = hwFt->hwFgConfigGenId();
  // Remembered rather than assumed, as the teardown has to leave the mark in whichever state it
  // was.
  bool const updateNeeded = hwFt->hwFgConfigGenIdUpdateNeeded();
  int const inits = root->reservedGroupInits;

  caps->flowGroupConfigSupportedIs(false);
  EXPECT_TRUE(tracker->fgConfigSmAll().empty());
  EXPECT_EQ(hwGroups(), Names{"IPv4@4000"});
  EXPECT_TRUE(hwFt->hwFgConfig(4000)->expNameAll().empty());
  EXPECT_TRUE(hwFt->hwFgConfigMapAll().empty());
  // The reserved groups are set up once more as part of the teardown.
  EXPECT_EQ(root->reservedGroupInits, inits + 1);
  EXPECT_EQ(hwFt->hwFgConfigGenId(), genId);
  EXPECT_EQ(hwFt->hwFgConfigGenIdUpdateNeeded(), updateNeeded);

  // Membership waits while unsupported; support brings every group back.
  ipv4Group("h", 6);
  EXPECT_FALSE(tracker->fgConfigSm("h"));
  caps->flowGroupConfigSupportedIs(true);
  EXPECT_EQ(hwGroups(), (Names{"g-IPv4@50", "h-IPv4@60", "IPv4@4000"}));
  // `g` and the reserved `IPv4` return, and `h`, added while unsupported, gets its first machine.
  EXPECT_EQ(tracker->fgConfigSmAll().size(), 3u);
}

// A first pass during resequencing builds no flow-group machines at all, so the end has to create
// them and not just refresh existing ones.
TEST_F(TrackerTest, TrackerBuiltDuringResequencingBuildsGroupsWhenItEnds) {
  ftConfig->groupResequencingInProgressIs(true);
  ipv4Group("g", 5);
  build();
  EXPECT_TRUE(tracker->fgConfigSmAll().empty());
  EXPECT_TRUE(hwGroups().empty());
  ftConfig->groupResequencingInProgressIs(false);
  EXPECT_EQ(hwGroups(), Names{"g-IPv4@50"});
}

// A renumbered group may take over the number of another group; the other group's record then
// still names that number, and must not cost the new owner its hardware group.
TEST_F(TrackerTest, StaleRecordDoesNotDeleteAnotherGroupsHardwareGroup) {
  ipv4Group("a", 1);
  ipv4Group("b", 2);
  build();
  // `a` leaves 10 and replaces b-IPv4 under 20. Nothing of `b` remains in the hardware, but its
  // record still says 20.
  ftConfig->fgConfig("a")->seqnoIs(2);
  ASSERT_EQ(hwGroups(), Names{"a-IPv4@20"});

  ftConfig->fgConfig("b")->seqnoIs(1);
  EXPECT_EQ(hwGroups(), (Names{"b-IPv4@10", "a-IPv4@20"}));

  // The swap in the other direction: `b` takes 20 from `a`, then `a` moves to 10 and must leave 20
  // to `b`.
  ftConfig->fgConfig("b")->seqnoIs(2);
  ftConfig->fgConfig("a")->seqnoIs(1);
  ASSERT_EQ(hwGroups(), (Names{"a-IPv4@10", "b-IPv4@20"}));
  // Here the stale record meets a removal and not a renumbering: `a` takes 20 from `b`, and the
  // removal of `b` must not delete what its record points to.
  ftConfig->fgConfig("a")->seqnoIs(2);
  ftConfig->fgConfigDel("b");
  EXPECT_EQ(hwGroups(), Names{"a-IPv4@20"});
}

TEST_F(TrackerTest, GroupReplacedWhileSwitchedOffLeavesAndJoins) {
  auto old = ipv4Group("g", 5);
  build();
  // The machine misses both the removal and the new group of the same name, so it still holds the
  // old object afterwards.
  tracker->hasNotificationActiveIs(false);
  ftConfig->fgConfigDel("g");
  auto replacement = ipv4Group("g", 6);
  tracker->hasNotificationActiveIs(true);

  // Called by hand for the change missed above. The handler sees that the configured object is not
  // the one its machine was built for, removes 50 with the old machine and builds a new one, which
  // programs 60.
  tracker->handleFgConfig("g");
  EXPECT_EQ(hwGroups(), Names{"g-IPv4@60"});
  EXPECT_EQ(tracker->fgConfigSm("g")->fgConfig(), replacement);
  // The find-or-create itself still refuses other inputs.
  EXPECT_THROW(tracker->fgConfigSmIs("ft", old, ftConfig, hwFt, caps, root.get(),
                                     root->groupTypeOffsetAndSuffix()),
               Zamo::ReinstantiationException);
  // A null flow group is refused as such, with a different exception from the one for a mismatched
  // input.
  EXPECT_THROW(tracker->fgConfigSmIs("ft", nullptr, ftConfig, hwFt, caps, root.get(),
                                     root->groupTypeOffsetAndSuffix()),
               Zamo::NullPointerException);
}

TEST_F(TrackerTest, SwitchingOffSilencesTheFlowGroupsAndDestructionLeavesHardware) {
  ipv4Group("g", 5);
  build();
  tracker->hasNotificationActiveIs(false);
  // The flow group's own machine would react to this, so an unchanged 50 shows that the silence
  // reaches the child machines too.
  ftConfig->fgConfig("g")->seqnoIs(7);
  ipv4Group("h", 8);
  EXPECT_EQ(hwGroups(), Names{"g-IPv4@50"});

  // The end of the machine is not a removal of the tracker: hardware groups and records stay for a
  // later machine to deal with.
  tracker = nullptr;
  EXPECT_EQ(hwGroups(), Names{"g-IPv4@50"});
  EXPECT_TRUE(hwFt->hwFgConfigMap("g"));
}

TEST_F(TrackerTest, MirroringSupportRewritesMirrorsThenCommits) {
  ftConfig->groupsCommittedIs(true);
  auto g = ipv4Group("g", 5);
  // With this group committed, the rewrite of its mirror settings can raise it at once, which is
  // what the tracker's commit then picks up.
  g->groupCommittedIs(true);
  MirrorConfig const mirror("m", InitialCopy(1), selectorAlgoRandom, MirrorIntervalFixed(0),
                            MirrorIntervalRandom(3));
  g->mirrorConfigIs(mirror);
  build();
  std::uint32_t const genId = hwFt->hwFgConfigGenId();
  EXPECT_EQ(hwFt->hwFgConfig(50)->mirrorConfig(), MirrorConfig());

  caps->mirroringSupportedIs(true);
  EXPECT_EQ(hwFt->hwFgConfig(50)->mirrorConfig(), mirror);
  // A commit with nothing modified would leave the id alone, so the step by one shows that the
  // mirror settings were rewritten first and committed afterwards.
  EXPECT_EQ(hwFt->hwFgConfigGenId(), genId + 1);
}

// The congestion settings in force follow the configured ones, with defaults for unset values.
TEST_F(TrackerTest, CongestionSettingsComeAndGoWithTheTracker) {
  build();
  EXPECT_FALSE(hwFt->congestionConfig());

  auto settings = Zamo::make<CongestionConfig>("c");
  settings->intervalIs(CongestionInterval(5));
  ftConfig->congestionConfigIs(settings);
  // Held for the rest of the test: later changes must show up in this same object, which the
  // hardware configuration keeps while settings exist.
  auto effective = hwFt->congestionConfig();
  ASSERT_TRUE(effective);
  EXPECT_EQ(effective->name(), "");
  EXPECT_EQ(effective->dampingTimeout().value(), 127u);
  EXPECT_EQ(effective->interval().value(), 5u);
  auto machine = tracker->congestionConfigSm();

  settings->dampingTimeoutIs(DampingTimeout(9));
  // An unset value falls back to its default instead of keeping the 5 from before.
  settings->intervalIs(std::nullopt);
  EXPECT_EQ(effective->dampingTimeout().value(), 9u);
  EXPECT_EQ(effective->interval().value(), 0x001E001Eu);

  auto other = Zamo::make<CongestionConfig>("c2");
  other->dampingTimeoutIs(DampingTimeout(11));
  ftConfig->congestionConfigIs(other);
  // Another settings object brings a new machine, but the effective object stays. The interval
  // reads as the default because `c2` does not set one.
  EXPECT_NE(tracker->congestionConfigSm(), machine);
  EXPECT_EQ(hwFt->congestionConfig(), effective);
  EXPECT_EQ(effective->dampingTimeout().value(), 11u);
  EXPECT_EQ(effective->interval().value(), 0x001E001Eu);
  settings->dampingTimeoutIs(DampingTimeout(1));  // the old settings are no longer watched
  EXPECT_EQ(effective->dampingTimeout().value(), 11u);

  ftConfig->congestionConfigIs(nullptr);
  EXPECT_FALSE(hwFt->congestionConfig());
  EXPECT_FALSE(tracker->congestionConfigSm());
}

// A change recorder on the effective settings: the order in which a new machine writes them.
class EffectiveWatcher : public Zamo::PtrInterface {
 public:
  // Has to be made before the machine under test in order to hear the writes of its first pass.
  explicit EffectiveWatcher(Pellix::Ptr<EffectiveCongestionConfig const> e) : e_(this, e) {}
  void handleDampingTimeout() { seen.push_back("dampingTimeout"); }
  void handleInterval() { seen.push_back("interval"); }
  using dispatch = Zamo::Dispatch<
      Zamo::On<EffectiveCongestionConfig::dampingTimeoutAttr,
               &EffectiveWatcher::handleDampingTimeout>,
      Zamo::On<EffectiveCongestionConfig::intervalAttr, &EffectiveWatcher::handleInterval>>;
  // One entry per change, in the order in which the changes are made.
  std::vector<std::string> seen;

 private:
  Zamo::Input<EffectiveCongestionConfig const, dispatch> e_;
};

TEST(CongestionConfigSm, WritesDampingTimeoutBeforeIntervalAndStopsWhenGone) {
  auto settings = Zamo::make<CongestionConfig>("c");
  settings->dampingTimeoutIs(DampingTimeout(3));
  settings->intervalIs(CongestionInterval(4));
  auto effective = Zamo::make<EffectiveCongestionConfig>("");
  auto watcher = Zamo::create<EffectiveWatcher>(effective);
  auto machine = congestionConfigSmFactory("ft", settings, effective);
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"dampingTimeout", "interval"}));

  // The last reference goes, and with it the reaction to the settings; the values already written
  // stay, so the timeout keeps its 3.
  machine = nullptr;
  settings->dampingTimeoutIs(DampingTimeout(8));
  EXPECT_EQ(effective->dampingTimeout().value(), 3u);

  // Without settings every value is its default.
  machine = congestionConfigSmFactory("ft", nullptr, effective);
  // The effective object still held 3 and 4 from the first machine, so the defaults are actually
  // written over old values.
  EXPECT_EQ(effective->dampingTimeout().value(), 127u);
  EXPECT_EQ(effective->interval().value(), 0x001E001Eu);
}

}  // namespace
