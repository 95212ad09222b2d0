// The root's interface operations: which interfaces get a machine, the binding maps, the sweeps
// of stale hardware entries, and a restart over the hardware configuration of an earlier root.

#include <gmock/gmock.h>

#include <map>

#include "tests/interfaces/IntfFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A derived root that counts the interface evaluations its operations ask for.
class CountingRoot : public FlowTracking::ConfigSmBase {
 public:
  using ConfigSmBase::ConfigSmBase;
  // Counts first and then passes the call on, so the root behaves as the base does and a run that
  // changes nothing is still counted.
  void handleIntfStatus(Pakto::IntfId const& intfId) override {
    ++calls[intfId.stringValue()];
    ConfigSmBase::handleIntfStatus(intfId);
  }
  // Keyed by interface name. Reading a name that was never evaluated inserts it with 0, so
  // comparing a count needs no check for presence.
  std::map<std::string, int> calls;
};

// The fixture configures only t1 and t2. A binding to any other name, such as nope, t3 or t9, is
// therefore a binding to a tracker that is not admitted, until a test adds that tracker.
class IntfDirectory : public FlowTrackingTest::IntfFixture {
 protected:
  // Passes nullptr where countingRoot passes subDir; the other arguments are the same. The caller
  // stores the result in root and calls handleStartup itself.
  Pellix::Ptr<FlowTracking::ConfigSmBase> rootWithoutSubIntfs() {
    return FlowTracking::configSmBaseFactory(
        config, status, agentDir, hwConfig, capabilities, ethDir, lagDir, nullptr, ipStatus,
        ip6Status, vrfStatus, allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
  }
  // Returns the derived type so that a test can keep a pointer for reading calls while root refers
  // to the same object.
  Pellix::Ptr<CountingRoot> countingRoot() {
    return Zamo::create<CountingRoot>(config, status, agentDir, hwConfig, capabilities, ethDir,
                                      lagDir, subDir, ipStatus, ip6Status, vrfStatus, allIntfDir,
                                      scheduler, FlowTracking::FlowTrackingType(1));
  }
  std::vector<std::string> ingressSet(std::string const& ft) const {
    std::vector<std::string> ids;
    // A tracker name without bindings has no set at all, so the lookup can be null and the result
    // is then an empty vector. Otherwise the ids come in the order of the set, which the
    // ElementsAre checks rely on.
    if (auto set = root->ftNameToIntfIdMap(ft)) {
      for (auto const& i : set->intf()) ids.push_back(i.stringValue());
    }
    return ids;
  }
  // Puts an ingress entry into the hardware configuration directly, without a binding or a machine
  // behind it. Called before a root exists, it plays the part of an entry left by an earlier root.
  Pellix::Ptr<HwFlowTracking::IntfFtConfig> entryIs(std::string const& intf,
                                                    Pellix::Ptr<HwFlowTracking::FtConfig> ft) {
    return hwConfig->hwIntfFtConfigIs(id(intf), Pellix::Ptr<HwFlowTracking::FtConfig const>(ft),
                                      FlowTracking::sampleModeSampled);
  }
};

TEST_F(IntfDirectory, AnInterfaceQualifiesThroughAnAdmittedTrackerInEitherDirection) {
  eth("Ethernet1");
  bind("Ethernet1", "nope");
  bindEgress("Ethernet1", "t1");
  eth("Ethernet2");
  bind("Ethernet2", "nope");
  bind("Ethernet3", "t1");  // no status
  bind("Vlan5", "t1");      // a kind without machines
  eth("Vlan5");
  start();
  EXPECT_TRUE(root->ethIntfStatusSm(id("Ethernet1")));
  // Joining both directions checks them together: the binding to nope leaves no ingress entry and
  // adds an empty string, the egress binding adds t1, and the sum is t1.
  EXPECT_EQ(ingressOf("Ethernet1") + egressOf("Ethernet1"), "t1");
  EXPECT_FALSE(root->ethIntfStatusSm(id("Ethernet2")));
  EXPECT_FALSE(root->ethIntfStatusSm(id("Ethernet3")));
  EXPECT_FALSE(root->ethIntfStatusSm(id("Vlan5")));
  EXPECT_EQ(ingressOf("Vlan5"), "");
  root->handleEthIntfStatus(id("Ethernet2"));  // does not qualify, has no machine: nothing
  EXPECT_THAT(log.take(), IsEmpty());
}

// Both ids get their status from the Ethernet directory, but the kind of the id decides which
// machine may be made. The root is already listening, so each binding and each status is handled
// as it arrives.
TEST_F(IntfDirectory, EthernetDirectoryEntriesOfOtherKindsGoWhereTheirKindSends) {
  start();
  for (auto n : {"Vlan5", "Ethernet1.5"}) {
    bind(n, "t1");
    eth(n);
    EXPECT_FALSE(root->ethIntfStatusSm(id(n))) << n;
    EXPECT_EQ(ingressOf(n), "") << n;
  }
  EXPECT_FALSE(root->subIntfStatusSm(id("Ethernet1.5")));  // it has no sub-interface status
  EXPECT_THAT(log.take(), IsEmpty());
}

// Three machines hold four hardware entries here, because Ethernet1 is bound in both directions.
// Disabling must give one inactive message per entry; a second cleanup of the same machine would
// show up as an extra message.
TEST_F(IntfDirectory, DisablingCleansEveryMachineUpOnceAndEnablingBringsThemBack) {
  eth("Ethernet1");
  bind("Ethernet1", "t1");
  bindEgress("Ethernet1", "t2");
  lag("Port-Channel1");
  bind("Port-Channel1", "t2");
  sub("Ethernet1.5");
  bindEgress("Ethernet1.5", "t1");
  start();
  config->enabledIs(false);
  EXPECT_TRUE(hwConfig->hwIntfFtConfigAll().empty());
  EXPECT_TRUE(hwConfig->hwEgressIntfFtConfigAll().empty());
  EXPECT_FALSE(root->ethIntfStatusSm(id("Ethernet1")) ||
               root->lagIntfStatusSm(id("Port-Channel1")) ||
               root->subIntfStatusSm(id("Ethernet1.5")));
  EXPECT_THAT(log.take(), UnorderedElementsAre(inactive("t1", "Ethernet1", "ingress"),
                                               inactive("t2", "Ethernet1", "egress"),
                                               inactive("t2", "Port-Channel1", "ingress"),
                                               inactive("t1", "Ethernet1.5", "egress")));
  // Status entries and bindings were left alone while disabled, so enabling is enough to write all
  // four entries again. The joined string reads in the order asked: t1 and t2 for Ethernet1, t2
  // for the port channel, t1 for the sub-interface.
  config->enabledIs(true);
  EXPECT_EQ(ingressOf("Ethernet1") + egressOf("Ethernet1") + ingressOf("Port-Channel1") +
                egressOf("Ethernet1.5"),
            "t1t2t2t1");
}

TEST_F(IntfDirectory, SecondRunKeepsTheEthernetMachineAndRebuildsTheLagOne) {
  eth("Ethernet1");
  bind("Ethernet1", "t1");
  lag("Port-Channel1");
  bind("Port-Channel1", "t1");
  bindEgress("Port-Channel1", "t2");
  start();
  auto const ethSm = root->ethIntfStatusSm(id("Ethernet1"));
  auto const lagSm = root->lagIntfStatusSm(id("Port-Channel1"));
  auto const in = hwConfig->hwIntfFtConfig(id("Port-Channel1"));
  auto const out = hwConfig->hwEgressIntfFtConfig(id("Port-Channel1"));
  // Nothing has changed since startup, so these are pure repeat runs. The port channel gets a new
  // machine, yet both its hardware entries must stay the same objects and no message may appear:
  // the old machine's going must not take the entries with it.
  root->handleIntfStatus(id("Ethernet1"));
  root->handleIntfStatus(id("Port-Channel1"));
  EXPECT_EQ(root->ethIntfStatusSm(id("Ethernet1")), ethSm);
  EXPECT_NE(root->lagIntfStatusSm(id("Port-Channel1")), lagSm);
  EXPECT_EQ(hwConfig->hwIntfFtConfig(id("Port-Channel1")), in);
  EXPECT_EQ(hwConfig->hwEgressIntfFtConfig(id("Port-Channel1")), out);
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(IntfDirectory, VanishedStatusTakesTheMachineAndItsEntries) {
  eth("Ethernet1");
  bind("Ethernet1", "t1");
  bindEgress("Ethernet1", "t2");
  lag("Port-Channel1");
  bind("Port-Channel1", "t1");
  start();
  // Only the status goes; the bindings and trackers are still configured. The messages follow the
  // order of the deletions, with ingress before egress for Ethernet1.
  ethDir->intfStatusDel(id("Ethernet1"));
  lagDir->intfStatusDel(id("Port-Channel1"));
  EXPECT_FALSE(root->ethIntfStatusSm(id("Ethernet1")) ||
               root->lagIntfStatusSm(id("Port-Channel1")));
  EXPECT_THAT(log.take(), ElementsAre(inactive("t1", "Ethernet1", "ingress"),
                                      inactive("t2", "Ethernet1", "egress"),
                                      inactive("t1", "Port-Channel1", "ingress")));
}

TEST_F(IntfDirectory, SubInterfacesNeedTheirDirectory) {
  // The id is a sub-interface's, whatever directory holds a status for it.
  eth("Ethernet1.5");
  bind("Ethernet1.5", "t1");
  root = rootWithoutSubIntfs();
  root->handleStartup();
  EXPECT_FALSE(root->ethIntfStatusSm(id("Ethernet1.5")) ||
               root->subIntfStatusSm(id("Ethernet1.5")));
  EXPECT_EQ(ingressOf("Ethernet1.5"), "");
  // Matching is still true, as the Ethernet directory holds a status for the id and a binding
  // exists. A match alone therefore does not mean that a machine was made.
  EXPECT_TRUE(root->matchingIntfStatus(id("Ethernet1.5")));
}

TEST_F(IntfDirectory, MatchingAsksOnlyForAStatusEntryAndABinding) {
  lag("Port-Channel1");
  bind("Port-Channel1", "nope");
  sub("Ethernet2.1");
  bindEgress("Ethernet2.1", "t1");
  bind("Ethernet9", "t1");
  // Tracking is disabled and nope is not admitted, yet neither changes the answers below.
  // Ethernet9 fails for another reason: it is bound but has no status entry.
  config->enabledIs(false);
  start();
  struct Case {
    char const* intf;
    bool ingress;
    bool egress;
  } const cases[] = {
      {"Port-Channel1", true, false},
      {"Ethernet2.1", false, true},
      {"Ethernet9", false, false},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(root->matchingIntfStatus(id(c.intf)), c.ingress) << c.intf;
    EXPECT_EQ(root->matchingEgressIntfStatus(id(c.intf)), c.egress) << c.intf;
  }
}

TEST_F(IntfDirectory, ReplacedStatusEntryGetsANewMachineAndKeepsTheEntries) {
  eth("Ethernet1");
  bind("Ethernet1", "t1");
  sub("Ethernet2.1");
  bindEgress("Ethernet2.1", "t2");
  start();
  auto const ethEntry = hwConfig->hwIntfFtConfig(id("Ethernet1"));
  auto const subEntry = hwConfig->hwEgressIntfFtConfig(id("Ethernet2.1"));
  // Both status entries are replaced while the root does not listen, as a remount would.
  root->hasNotificationActiveIs(false);
  ethDir->intfStatusDel(id("Ethernet1"));
  auto const e1 = eth("Ethernet1");
  subDir->intfStatusDel(id("Ethernet2.1"));
  auto const s1 = sub("Ethernet2.1");
  root->hasNotificationActiveIs(true);

  // The old machine is still registered under this id, and asking for one with a different status
  // object throws. The old machine therefore has to go before a new one can be made, which is what
  // the two handleIntfStatus calls must manage without touching the hardware entries.
  EXPECT_THROW(root->ethIntfStatusSmIs(id("Ethernet1"), config, hwConfig, root.get(), e1),
               Zamo::ReinstantiationException);
  root->handleIntfStatus(id("Ethernet1"));
  root->handleIntfStatus(id("Ethernet2.1"));
  EXPECT_EQ(root->ethIntfStatusSm(id("Ethernet1"))->ethIntfStatus(), e1);
  EXPECT_EQ(root->subIntfStatusSm(id("Ethernet2.1"))->subIntfStatus(), s1);
  EXPECT_EQ(hwConfig->hwIntfFtConfig(id("Ethernet1")), ethEntry);
  EXPECT_EQ(hwConfig->hwEgressIntfFtConfig(id("Ethernet2.1")), subEntry);
  EXPECT_THAT(log.take(), IsEmpty());
  // The new machines follow the new entries.
  e1->linkStatusIs(Interface::linkStatusDown);
  // Taking the links down through e1 and s1 shows that the machines react to the replaced objects:
  // both hardware entries disappear.
  s1->linkStatusIs(Interface::linkStatusDown);
  EXPECT_EQ(ingressOf("Ethernet1") + egressOf("Ethernet2.1"), "");
}

TEST_F(IntfDirectory, BindingMapsFollowTheConfigurationPerDirection) {
  eth("Ethernet1");
  auto counting = countingRoot();
  root = counting;
  root->handleStartup();
  bind("Ethernet1", "a");
  bind("Ethernet2", "a");
  EXPECT_EQ(root->intfIdToFtNameMap(id("Ethernet1")), "a");
  EXPECT_THAT(ingressSet("a"), ElementsAre("Ethernet1", "Ethernet2"));

  // Drops the runs counted during startup and the first bindings, so the counts below start from
  // zero.
  counting->calls.clear();
  bind("Ethernet1", "b");  // a removal and an addition: two runs
  EXPECT_EQ(counting->calls["Ethernet1"], 2);
  EXPECT_THAT(ingressSet("a"), ElementsAre("Ethernet2"));
  EXPECT_THAT(ingressSet("b"), ElementsAre("Ethernet1"));
  root->handleFlowTrackerIntfConfig(id("Ethernet1"));  // unchanged: same maps, one more run
  EXPECT_EQ(counting->calls["Ethernet1"], 3);
  EXPECT_THAT(ingressSet("b"), ElementsAre("Ethernet1"));

  config->flowTrackerIntfConfigDel(id("Ethernet2"));
  // Ethernet2 was the last interface bound to a, so the set itself is gone and the lookup is null,
  // not an empty set.
  EXPECT_FALSE(root->ftNameToIntfIdMap("a"));
  EXPECT_EQ(root->intfIdToFtNameMap(id("Ethernet2")), "");

  bindEgress("Ethernet3", "a");
  EXPECT_EQ(root->egressIntfIdToFtNameMap(id("Ethernet3")), "a");
  EXPECT_TRUE(root->ftNameToEgressIntfIdMap("a")->hasIntf(id("Ethernet3")));
  EXPECT_EQ(root->intfIdToFtNameMap(id("Ethernet3")), "");
  // Ingress and egress sets are kept apart: the egress binding of Ethernet3 to a does not bring
  // back the ingress set of that name.
  EXPECT_FALSE(root->ftNameToIntfIdMap("a"));

  // A binding that names no tracker at all is recorded and goes like any other.
  config->flowTrackerIntfConfigIs(id("Ethernet4"));
  EXPECT_TRUE(root->ftNameToIntfIdMap("")->hasIntf(id("Ethernet4")));
  bind("Ethernet4", "b");
  EXPECT_FALSE(root->ftNameToIntfIdMap(""));
  EXPECT_THAT(ingressSet("b"), ElementsAre("Ethernet1", "Ethernet4"));
}

TEST_F(IntfDirectory, BindingsAheadOfTheirInterfaceOrTrackerTakeEffectLater) {
  for (auto n : {"Ethernet1", "Ethernet2", "Ethernet3"}) {
    eth(n);
    bind(n, "t3");
  }
  bindEgress("Ethernet4", "t1");
  start();
  EXPECT_TRUE(hwConfig->hwIntfFtConfigAll().empty() && hwConfig->hwEgressIntfFtConfigAll().empty());
  // The maps record bindings whatever the state of the tracker, so t3 already has its three
  // interfaces although no hardware entry exists. That record lets the tracker pick them up when
  // it arrives.
  EXPECT_THAT(ingressSet("t3"), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3"));
  EXPECT_THAT(log.take(), IsEmpty());

  tracker("t3");
  eth("Ethernet4");
  // The tracker is added before Ethernet4 gets its status, so the three t3 messages, in interface
  // order, come ahead of the one for t1.
  EXPECT_THAT(
      log.take(),
      ElementsAre(active("t3", "Ethernet1", "ingress"), active("t3", "Ethernet2", "ingress"),
                  active("t3", "Ethernet3", "ingress"), active("t1", "Ethernet4", "egress")));

  // A tracker that leaves takes its interfaces' entries and machines; the bindings stay.
  config->flowTrackerConfigDel("t3");
  EXPECT_TRUE(hwConfig->hwIntfFtConfigAll().empty());
  EXPECT_FALSE(root->ethIntfStatusSm(id("Ethernet2")));
  EXPECT_THAT(ingressSet("t3"), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3"));
}

TEST_F(IntfDirectory, StartupSweepRemovesEntriesThatNoLongerHold) {
  auto const t1 = hwConfig->hwFtConfigIs("t1", FlowTracking::FtId(1));
  // Made outside hwConfig with the same name as t1 but another id. The entry for Ethernet4 that
  // refers to it must be replaced, so a matching name is not enough to keep an entry.
  auto const gone = Zamo::make<HwFlowTracking::FtConfig>("t1", FlowTracking::FtId(5));
  entryIs("Ethernet1", t1);  // no status
  eth("Ethernet2");
  entryIs("Ethernet2", t1);  // no binding
  eth("Ethernet3");
  bind("Ethernet3", "t1");
  auto const kept = entryIs("Ethernet3", t1);
  eth("Ethernet4");
  bind("Ethernet4", "t1");
  entryIs("Ethernet4", gone);  // an earlier tracker of the name
  eth("Ethernet5");
  bind("Ethernet5", "t9");
  entryIs("Ethernet5", t1);  // bound to a tracker that is not admitted
  eth("Ethernet6");
  hwConfig->hwEgressIntfFtConfigIs(id("Ethernet6"), Pellix::Ptr<HwFlowTracking::FtConfig const>(t1),
                                   FlowTracking::sampleModeSampled);
  start();
  // Compares the entry object itself: an entry that still holds must survive the sweep untouched,
  // not be removed and written again.
  EXPECT_EQ(hwConfig->hwIntfFtConfig(id("Ethernet3")), kept);
  EXPECT_EQ(hwConfig->hwIntfFtConfig(id("Ethernet4"))->ftConfig(), t1);
  EXPECT_EQ(ingressOf("Ethernet1") + ingressOf("Ethernet2") + ingressOf("Ethernet5") +
                egressOf("Ethernet6"),
            "");
}

TEST_F(IntfDirectory, StartupSweepLogsEachRemovalUnlessSilenced) {
  auto const t1 = hwConfig->hwFtConfigIs("t1", FlowTracking::FtId(1));
  entryIs("Ethernet1", t1);
  eth("Ethernet4");
  bind("Ethernet4", "t1");
  entryIs("Ethernet4", Zamo::make<HwFlowTracking::FtConfig>("t1", FlowTracking::FtId(5)));
  hwConfig->hwEgressIntfFtConfigIs(id("Ethernet6"), Pellix::Ptr<HwFlowTracking::FtConfig const>(t1),
                                   FlowTracking::sampleModeSampled);
  // The root is started by hand because start() would discard the messages checked here.
  root = makeRoot();
  root->handleStartup();
  EXPECT_THAT(
      log.take(),
      ElementsAre(::testing::StartsWith("FLOWTRACKING_ACTIVE"),
                  inactive("t1", "Ethernet1", "ingress"), inactive("t1", "Ethernet4", "ingress"),
                  active("t1", "Ethernet4", "ingress"), inactive("t1", "Ethernet6", "egress")));

  // Disabled, the sweeps remove every entry, whoever wrote it.
  entryIs("Ethernet7", t1);
  // Must be set before disabling, as the removals happen during that change and would otherwise be
  // logged.
  root->ftLogDisabledIs(true);
  config->enabledIs(false);
  EXPECT_TRUE(hwConfig->hwIntfFtConfigAll().empty());
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(IntfDirectory, RestartWithoutTheBoundTrackerRemovesItsEntry) {
  eth("Ethernet1");
  bind("Ethernet1", "t2");
  start();
  ASSERT_EQ(ingressOf("Ethernet1"), "t2");
  root = nullptr;  // the entry stays behind
  // No root is listening now, so the entry for t2 outlives its tracker and only the next startup
  // can remove it.
  config->flowTrackerConfigDel("t2");
  root = makeRoot();
  root->handleStartup();
  EXPECT_EQ(ingressOf("Ethernet1"), "");
  EXPECT_THAT(log.take(), ElementsAre(::testing::StartsWith("FLOWTRACKING_ACTIVE"),
                                      inactive("t2", "Ethernet1", "ingress")));
  tracker("t2");
  EXPECT_EQ(hwConfig->hwIntfFtConfig(id("Ethernet1"))->ftConfig(), hwConfig->hwFtConfig("t2"));
  EXPECT_THAT(log.take(), ElementsAre(active("t2", "Ethernet1", "ingress")));
}

TEST_F(IntfDirectory, NewRootOverAnEarlierRootsHardwareChangesNothing) {
  auto po = lag("Port-Channel1");
  auto e1 = eth("Ethernet1");
  po->memberIs(id("Ethernet1"), e1);
  eth("Ethernet2");
  sub("Ethernet2.1");
  bind("Ethernet1", "t1");
  bindEgress("Ethernet1", "t2");
  bind("Port-Channel1", "t2");
  bind("Ethernet2", "t2");
  bindEgress("Ethernet2.1", "t1");
  start();
  auto const ids = std::make_pair(ftIdOf("t1"), ftIdOf("t2"));
  std::vector<Pellix::Ptr<HwFlowTracking::IntfFtConfig>> before;
  // Keeps the entry objects, not just their contents, so the later comparison notices an entry
  // that was rewritten with equal values.
  for (auto const& e : hwConfig->hwIntfFtConfigAll()) before.push_back(e.value);
  for (auto const& e : hwConfig->hwEgressIntfFtConfigAll()) before.push_back(e.value);
  // Three ingress entries, for Ethernet1, Port-Channel1 and Ethernet2, and two egress ones, for
  // Ethernet1 and Ethernet2.1. Ethernet1 has its own entries although it is a member of the port
  // channel.
  ASSERT_EQ(before.size(), 5u);

  root = nullptr;  // destroying the root leaves the entries in place
  EXPECT_EQ(hwConfig->hwIntfFtConfigAll().size() + hwConfig->hwEgressIntfFtConfigAll().size(), 5u);
  root = makeRoot();
  root->handleStartup();
  std::vector<Pellix::Ptr<HwFlowTracking::IntfFtConfig>> after;
  for (auto const& e : hwConfig->hwIntfFtConfigAll()) after.push_back(e.value);
  for (auto const& e : hwConfig->hwEgressIntfFtConfigAll()) after.push_back(e.value);
  EXPECT_EQ(after, before);
  EXPECT_EQ(std::make_pair(ftIdOf("t1"), ftIdOf("t2")), ids);
  // One general message and nothing per interface: the new root takes over the entries without
  // reporting any tracker as inactive or active.
  EXPECT_THAT(log.take(), ElementsAre(::testing::StartsWith("FLOWTRACKING_ACTIVE")));
  EXPECT_TRUE(root->lagIntfStatusSm(id("Port-Channel1")) &&
              root->ethIntfStatusSm(id("Ethernet1")) && root->subIntfStatusSm(id("Ethernet2.1")));
}

}  // namespace
