// The interface machines: what one interface's status and bindings make of its hardware entries.

#include "FlowTracker/interfaces/IntfStatusSm.h"

#include <gmock/gmock.h>

#include "tests/interfaces/IntfFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class IntfMachine : public FlowTrackingTest::IntfFixture {};

TEST_F(IntfMachine, RunningInterfaceGetsBothDirectionsAndLosesThemWhenDown) {
  auto e1 = eth("Ethernet1");
  bind("Ethernet1", "t1", FlowTracking::sampleModeAll);
  bindEgress("Ethernet1", "t2");
  start();
  auto in = hwConfig->hwIntfFtConfig(id("Ethernet1"));
  auto out = hwConfig->hwEgressIntfFtConfig(id("Ethernet1"));
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->ftConfig(), hwConfig->hwFtConfig("t1"));
  EXPECT_EQ(in->sampleMode(), FlowTracking::sampleModeAll);
  EXPECT_EQ(out->ftConfig(), hwConfig->hwFtConfig("t2"));
  EXPECT_EQ(out->sampleMode(), FlowTracking::sampleModeSampled);

  // Both entries go at once. The removals are reported ingress first, then egress, and ElementsAre
  // accepts no other message and no other order. Each take() also empties the log, which is why
  // the next check sees the two activations alone.
  e1->linkStatusIs(Interface::linkStatusDown);
  EXPECT_EQ(ingressOf("Ethernet1") + egressOf("Ethernet1"), "");
  EXPECT_THAT(log.take(), ElementsAre(inactive("t1", "Ethernet1", "ingress"),
                                      inactive("t2", "Ethernet1", "egress")));
  e1->linkStatusIs(up);
  EXPECT_THAT(log.take(), ElementsAre(active("t1", "Ethernet1", "ingress"),
                                      active("t2", "Ethernet1", "egress")));
}

TEST_F(IntfMachine, OnlyLinkUpAndAForwardingModelAboveSixRun) {
  struct Case {
    Link link;
    unsigned fwd;
    bool runs;
  } const cases[] = {
      {up, 7, true},
      {up, 8, true},
      {up, 6, false},
      {up, 0, false},
      {Interface::linkStatusDown, 8, false},
      {Interface::linkStatusUnknown, 8, false},
      {Link(3), 8, false},
  };
  auto e1 = eth("Ethernet1");
  bind("Ethernet1", "t1");
  start();
  // One interface walks through all rows, so a row also tests the step from the row before it.
  // From (up, 8) to (up, 6) the entry must go although the link never moved. From (up, 0) to
  // (down, 8) the link is written first, so the interface never passes through up with model 8 on
  // the way.
  for (auto const& c : cases) {
    e1->linkStatusIs(c.link);
    e1->forwardingModelIs(Fwd(c.fwd));
    EXPECT_EQ(ingressOf("Ethernet1"), c.runs ? "t1" : "") << int(c.link) << " " << c.fwd;
  }
}

TEST_F(IntfMachine, OneDirectionBoundLeavesTheOtherEmpty) {
  eth("Ethernet1");
  bind("Ethernet1", "t1");
  start();
  EXPECT_EQ(ingressOf("Ethernet1"), "t1");
  EXPECT_EQ(egressOf("Ethernet1"), "");
  // An egress entry that the configuration no longer asks for goes at the next evaluation.
  hwConfig->hwEgressIntfFtConfigIs(id("Ethernet1"), hwConfig->hwFtConfig("t2"),
                                   FlowTracking::sampleModeSampled);
  // Drops the messages up to here, so that the list checked below holds only what the evaluation
  // reports.
  log.take();
  // No status or binding changed after the entry was written by hand, so the evaluation is asked
  // for directly. It finds no egress binding and removes "t2", and it leaves the ingress entry
  // alone without a message.
  root->handleEthIntfStatus(id("Ethernet1"));
  EXPECT_EQ(egressOf("Ethernet1"), "");
  EXPECT_THAT(log.take(), ElementsAre(inactive("t2", "Ethernet1", "egress")));
}

TEST_F(IntfMachine, MovingTheBindingReplacesTheEntryInOrder) {
  eth("Ethernet1");
  bind("Ethernet1", "t1");
  start();
  // The new binding alone drives the machine; the status stays as it was. The log must show "t1"
  // going inactive before "t2" becomes active, so the old entry is taken away first and not
  // silently overwritten.
  bind("Ethernet1", "t2");
  EXPECT_EQ(hwConfig->hwIntfFtConfig(id("Ethernet1"))->ftConfig(), hwConfig->hwFtConfig("t2"));
  EXPECT_THAT(log.take(), ElementsAre(inactive("t1", "Ethernet1", "ingress"),
                                      active("t2", "Ethernet1", "ingress")));
}

TEST_F(IntfMachine, EvaluationKeepsAnEntryThatFitsAndItsSampleMode) {
  eth("Ethernet1");
  bind("Ethernet1", "t1");
  start();
  // Kept as a pointer, so that the later comparison tells an entry left in place from one deleted
  // and written again with equal contents.
  auto const entry = hwConfig->hwIntfFtConfig(id("Ethernet1"));
  auto const sm = root->ethIntfStatusSm(id("Ethernet1"));
  ASSERT_TRUE(sm);
  sm->handleIntfStatusChange();
  // The binding changes its sample mode alone, unseen by the root: the entry stays as written.
  root->hasNotificationActiveIs(false);
  bind("Ethernet1", "t1", FlowTracking::sampleModeAll);
  root->hasNotificationActiveIs(true);
  // The root did not hear of the new binding, so the machine is called directly. The tracker still
  // fits, and that is enough to keep the entry: it stays sampled although the binding now says
  // all, and nothing is logged.
  sm->handleIntfStatusChange();
  EXPECT_EQ(hwConfig->hwIntfFtConfig(id("Ethernet1")), entry);
  EXPECT_EQ(entry->sampleMode(), FlowTracking::sampleModeSampled);
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(IntfMachine, EntryOfAnEarlierTrackerOfTheSameNameIsReplaced) {
  auto e1 = eth("Ethernet1");
  bind("Ethernet1", "t1");
  start();
  // The hardware tracker is deleted and made again, with another id, while the root does not
  // listen: the entry still names "t1" but refers to the tracker that is gone.
  root->hasNotificationActiveIs(false);
  hwConfig->hwFtConfigDel("t1");
  auto const again = hwConfig->hwFtConfigIs("t1", FlowTracking::FtId(9));
  root->hasNotificationActiveIs(true);
  // A bridged interface still runs, so this change causes an evaluation without a reason to stop.
  // The entry is replaced only because its tracker is another object: comparing names would find
  // "t1" equal to "t1" and keep a reference to the deleted tracker. The log therefore shows the
  // same name going inactive and active again.
  e1->forwardingModelIs(Interface::intfForwardingModelBridged);
  EXPECT_EQ(hwConfig->hwIntfFtConfig(id("Ethernet1"))->ftConfig(), again);
  EXPECT_THAT(log.take(), ElementsAre(inactive("t1", "Ethernet1", "ingress"),
                                      active("t1", "Ethernet1", "ingress")));
}

TEST_F(IntfMachine, LogSwitchSilencesMessagesButNotEntries) {
  auto e1 = eth("Ethernet1");
  bind("Ethernet1", "t1");
  bindEgress("Ethernet1", "t2");
  // The root is made and started in separate steps, because the log switch has to be set before
  // handleStartup() writes the first entries. Otherwise their activation messages would already be
  // in the log.
  root = makeRoot();
  root->ftLogDisabledIs(true);
  root->handleStartup();
  EXPECT_EQ(ingressOf("Ethernet1") + egressOf("Ethernet1"), "t1t2");
  e1->linkStatusIs(Interface::linkStatusDown);
  EXPECT_EQ(ingressOf("Ethernet1") + egressOf("Ethernet1"), "");
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(IntfMachine, OnlyForwardingModelAndLinkStatusEvaluateUntilMarked) {
  auto e1 = eth("Ethernet1");
  bind("Ethernet1", "t1");
  start();
  // An evaluation would bring back an entry removed behind the machine's back.
  hwConfig->hwIntfFtConfigDel(id("Ethernet1"));
  // An MTU change is no reason to evaluate, so the entry removed by hand stays away. The
  // forwarding model change that follows brings it back, which shows that the machine was
  // listening all along.
  e1->mtuIs(9000);
  EXPECT_EQ(ingressOf("Ethernet1"), "");
  e1->forwardingModelIs(Interface::intfForwardingModelBridged);
  EXPECT_EQ(ingressOf("Ethernet1"), "t1");

  // The root's switch reaches the machine.
  root->hasNotificationActiveIs(false);
  // With the switch off the machine misses this change, and the entry outlives the link that
  // carried it.
  e1->linkStatusIs(Interface::linkStatusDown);
  EXPECT_EQ(ingressOf("Ethernet1"), "t1");
  root->hasNotificationActiveIs(true);
  // The status already says down, so the link has to go up first: only then is the next write of
  // down a change that the machine can hear.
  e1->linkStatusIs(up);
  e1->linkStatusIs(Interface::linkStatusDown);
  EXPECT_EQ(ingressOf("Ethernet1"), "");

  hwConfig->hwIntfFtConfigDel(id("Ethernet1"));
  // The entry is missing when the machine is marked, and the changes that follow end with the link
  // up. The empty result thus comes from the mark and not from a link that is down.
  root->ethIntfStatusSm(id("Ethernet1"))->zamoDoZombieReactors(true);
  e1->forwardingModelIs(routed);
  e1->linkStatusIs(Interface::linkStatusDown);
  e1->linkStatusIs(up);
  EXPECT_EQ(ingressOf("Ethernet1"), "");
}

TEST_F(IntfMachine, SubInterfaceFollowsItsOwnStatus) {
  // There is no status for Ethernet1 here. The entry of Ethernet1.7 comes and goes with the link
  // of the sub-interface alone.
  auto s = sub("Ethernet1.7");
  bindEgress("Ethernet1.7", "t2");
  start();
  EXPECT_EQ(egressOf("Ethernet1.7"), "t2");
  s->linkStatusIs(Interface::linkStatusDown);
  EXPECT_EQ(egressOf("Ethernet1.7"), "");
  EXPECT_THAT(log.take(), ElementsAre(inactive("t2", "Ethernet1.7", "egress")));
}

TEST_F(IntfMachine, LagHasItsOwnEntriesAndReDrivesMembers) {
  auto e1 = eth("Ethernet1");
  bind("Ethernet1", "t1");
  auto po = lag("Port-Channel1");
  bind("Port-Channel1", "t2");
  bindEgress("Port-Channel1", "t2");
  start();
  EXPECT_EQ(ingressOf("Port-Channel1") + egressOf("Port-Channel1"), "t2t2");
  EXPECT_EQ(ingressOf("Ethernet1"), "t1");

  // Joining and leaving re-evaluate the member's own machine, seen here by an entry that an
  // evaluation brings back.
  hwConfig->hwIntfFtConfigDel(id("Ethernet1"));
  po->memberIs(id("Ethernet1"), e1);
  EXPECT_EQ(ingressOf("Ethernet1"), "t1");
  hwConfig->hwIntfFtConfigDel(id("Ethernet1"));
  po->memberDel(id("Ethernet1"));
  EXPECT_EQ(ingressOf("Ethernet1"), "t1");
  // Drops the messages of the entries brought back above, so that the next check can demand
  // complete silence.
  log.take();
  po->memberIs(id("Ethernet9"), nullptr);  // no machine: nothing
  EXPECT_THAT(log.take(), IsEmpty());

  // The channel's own link decides only the channel's entries.
  po->memberIs(id("Ethernet1"), e1);
  po->linkStatusIs(Interface::linkStatusDown);
  EXPECT_EQ(ingressOf("Port-Channel1") + egressOf("Port-Channel1"), "");
  EXPECT_EQ(ingressOf("Ethernet1"), "t1");
  EXPECT_THAT(log.take(), ElementsAre(inactive("t2", "Port-Channel1", "ingress"),
                                      inactive("t2", "Port-Channel1", "egress")));

  // Marked for deletion, neither reactor evaluates.
  hwConfig->hwIntfFtConfigDel(id("Ethernet1"));
  root->lagIntfStatusSm(id("Port-Channel1"))->zamoDoZombieReactors(true);
  // With live reactors the link coming up would restore "t2" on the channel, and the leaving
  // member would get its "t1" back. Both names are looked for in one string, so either reactor
  // running on would show.
  po->linkStatusIs(up);
  po->memberDel(id("Ethernet1"));
  EXPECT_EQ(ingressOf("Port-Channel1") + ingressOf("Ethernet1"), "");
}

TEST_F(IntfMachine, NewLagMachineReDrivesEveryMember) {
  auto e1 = eth("Ethernet1");
  auto e2 = eth("Ethernet2");
  bind("Ethernet1", "t1");
  bindEgress("Ethernet2", "t1");
  auto po = lag("Port-Channel1");
  po->memberIs(id("Ethernet1"), e1);
  po->memberIs(id("Ethernet2"), e2);
  // A member without a status and without a machine: the walk over the members has to pass over it
  // and still reach the others.
  po->memberIs(id("Ethernet3"), nullptr);
  bind("Port-Channel1", "t2");
  start();
  hwConfig->hwIntfFtConfigDel(id("Ethernet1"));
  hwConfig->hwEgressIntfFtConfigDel(id("Ethernet2"));
  // Both entries were deleted behind the machines' backs, so only an evaluation of each member can
  // restore them. Ethernet1 is bound for ingress and Ethernet2 for egress, and "t1t1" appears only
  // if both were visited.
  root->handleLagIntfStatus(id("Port-Channel1"));
  EXPECT_EQ(ingressOf("Ethernet1") + egressOf("Ethernet2"), "t1t1");
}

TEST_F(IntfMachine, BaseMachineNeedsARunningTestAndAStatus) {
  start();
  auto const base = FlowTracking::intfStatusSmFactory(id("Ethernet1"), config, hwConfig, root.get(),
                                                      eth("Ethernet1"));
  EXPECT_FALSE(base->initialized());
  // The death test runs the call in a child process, so the test itself goes on afterwards. The
  // base has no running test of its own and stops the process instead of assuming an answer.
  EXPECT_DEATH(base->handleIntfStatusChange(), "IntfStatusSm::isIntfRunning not implemented");
  auto const bare =
      FlowTracking::intfStatusSmFactory(id("Ethernet1"), config, hwConfig, root.get(), nullptr);
  // This machine lacks both the status and the running test, and the message names the status:
  // that check comes first. The parentheses are escaped because the expected text is a regular
  // expression.
  EXPECT_DEATH(bare->handleIntfStatusChange(), "intfStatus\\(\\) not initialized");
}

// An agent's machine supplies the running test; the base does the rest.
class AlwaysRunning : public FlowTracking::IntfStatusSm {
 public:
  using IntfStatusSm::IntfStatusSm;
  // Leaves link and forwarding model out of account. The test below gives the interface a link
  // that is down and still expects an entry, which shows that the base decides by this method
  // alone.
  bool isIntfRunning() override { return true; }
};

TEST_F(IntfMachine, AgentMachineOverTheBase) {
  bind("Ethernet5", "t1");
  start();
  auto const sm = Zamo::create<AlwaysRunning>(id("Ethernet5"), config, hwConfig, root.get(),
                                              eth("Ethernet5", Interface::linkStatusDown));
  // Creating the machine is not enough: doInit() performs the first evaluation and writes the
  // entry. doCleanupAll() is its counterpart and removes the entry with an inactive message.
  sm->doInit();
  EXPECT_TRUE(sm->initialized());
  EXPECT_EQ(ingressOf("Ethernet5"), "t1");
  sm->doCleanupAll();
  EXPECT_EQ(ingressOf("Ethernet5"), "");
  EXPECT_THAT(log.take(), ElementsAre(active("t1", "Ethernet5", "ingress"),
                                      inactive("t1", "Ethernet5", "ingress")));
}

}  // namespace
