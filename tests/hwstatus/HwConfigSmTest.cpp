/*
 * Checks the tree of machines that turns the hardware's ready flags into one `active` value per
 * exporter status, with one log message per change. A tracker machine, and below it an exporter
 * machine, exists while the hardware entry and the status entry of that name are both present;
 * when either goes, the exporter is set inactive. Tests change the two entities directly and
 * compare the status and the text from log.take(), which also empties the log for the next step.
 * Watchers must subscribe before makeRoot() in order to react ahead of the tree.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "FlowTracker/hwstatus/HwConfigSm.h"
#include "platform/diagnostics/TraceHandle.h"
#include "platform/entity/Reflection.h"
#include "tests/support/FlowTrackerFixture.h"

namespace {

using namespace FlowTracking;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs `react` on every change of the entity it watches. Subscribed before the tree, it reacts
// ahead of the tree's own machines, which then hear of its writes before the change that caused
// them.
class Watcher : public Pellix::Subscriber {
 public:
  // The base class gets the static onChange as its callback, and the function to run is kept in
  // the object itself.
  explicit Watcher(std::function<void()> react)
      : Pellix::Subscriber(&Watcher::onChange, nullptr), react_(std::move(react)) {}

 private:
  // The cast holds because this callback is registered by the Watcher constructor alone. The
  // change is ignored; the reaction looks at the entities again to find out what happened.
  static void onChange(Pellix::Subscriber& s, Pellix::Change const&) {
    static_cast<Watcher&>(s).react_();
  }
  std::function<void()> react_;
};

// A hardware configuration and a flow-tracking status as the programming machines leave them:
// tracker "t1" with exporters "e1" and "e2", each present in both.
class HwStatus : public ::testing::Test {
 public:
  HwStatus() {
    addTracker("t1");
    addExporter("t1", "e1");
    addExporter("t1", "e2");
  }

  void addTracker(std::string const& ft) {
    // Ids count up from 1: the first tracker finds an empty collection and gets 1, the next gets
    // 2.
    hwConfig->hwFtConfigIs(ft, FtId(std::uint32_t(hwConfig->hwFtConfigAll().size() + 1)));
    status->ftStatusIs(ft);
  }
  Pellix::Ptr<HwFlowTracking::ExporterConfig> addHwExporter(std::string const& ft,
                                                            std::string const& exp) {
    auto hw = hwConfig->hwFtConfig(ft)->expConfigIs(exp);
    // Format and VRF are fixed here because active() and inactive() spell them out as "IPFIX" and
    // "VRF red"; change them together.
    hw->exportFormatIs(exportFormatIpfix);
    hw->vrfNameIs(L3::VrfName("red"));
    return hw;
  }
  void addExporter(std::string const& ft, std::string const& exp) {
    addHwExporter(ft, exp);
    status->ftStatus(ft)->expStatusIs(exp);
  }
  Pellix::Ptr<HwFlowTracking::ExporterConfig> hw(std::string const& ft, std::string const& exp) {
    // The tracker has to be present, as its pointer is followed; an absent exporter gives null.
    return hwConfig->hwFtConfig(ft)->expConfig(exp);
  }
  Pellix::Ptr<ExporterStatus> st(std::string const& ft, std::string const& exp) {
    return status->ftStatus(ft)->expStatus(exp);
  }
  // The fixture keeps no reference, so the tree lives as long as the pointer the test holds, and
  // releasing that pointer takes the tree down.
  Pellix::Ptr<HwConfigSm> makeRoot() {
    return hwConfigSmFactory(flowTrackingSampled, hwConfig, status);
  }

  // Besides format and VRF, the text depends on the sampled type that makeRoot() passes.
  static std::string active(std::string const& exp, std::string const& ft = "t1") {
    return "FLOWTRACKING_EXPORTER_ACTIVE: IPFIX exporter " + exp + " in VRF red, in sampled flow " +
           "tracker " + ft + " is active.";
  }
  static std::string inactive(std::string const& exp, std::string const& ft = "t1") {
    return "FLOWTRACKING_EXPORTER_INACTIVE: IPFIX exporter " + exp +
           " in VRF red, in sampled flow tracker " + ft + " is inactive.";
  }

  FlowTrackingTest::LogRecorder log;
  Pellix::Ptr<HwFlowTracking::Config> hwConfig = Zamo::make<HwFlowTracking::Config>("hw");
  Pellix::Ptr<Status> status = Zamo::make<Status>("status");
};

TEST_F(HwStatus, EitherFamilyMakesActiveAndEachChangeLogsOnce) {
  st("t1", "e1")->activeIs(true);  // stale: the first evaluation writes what the hardware says
  auto root = makeRoot();
  EXPECT_FALSE(st("t1", "e1")->active());
  EXPECT_THAT(log.take(), IsEmpty());

  struct Step {
    bool v4;
    bool v6;
    bool active;
    std::vector<std::string> logged;
  };
  // The steps cover both families alone and together, and a second round, which shows that a
  // message can come again after the state has gone back.
  Step const steps[] = {
      {true, false, true, {active("e1")}},
      {true, true, true, {}},
      {false, true, true, {}},
      {false, false, false, {inactive("e1")}},
      {false, true, true, {active("e1")}},
      {false, false, false, {inactive("e1")}},
      {true, false, true, {active("e1")}},
  };
  auto const e1 = hw("t1", "e1");
  for (auto const& step : steps) {
    SCOPED_TRACE(std::to_string(&step - steps));
    // The flags are written one after the other, so a step passes through a state in between. The
    // steps are chosen so that this causes no extra message; going from IPv4 alone to IPv6 alone
    // would log inactive and then active.
    e1->exporter4ReadyIs(step.v4);
    e1->exporter6ReadyIs(step.v6);
    EXPECT_EQ(st("t1", "e1")->active(), step.active);
    EXPECT_EQ(log.take(), step.logged);
  }
  EXPECT_FALSE(st("t1", "e2")->active());

  // A flag change that leaves the exporter ready writes `active` again, without a message.
  st("t1", "e1")->activeIs(false);
  // The last step left IPv4 ready and IPv6 not, so this is a real change of a flag while the
  // exporter stays ready.
  e1->exporter6ReadyIs(true);
  EXPECT_TRUE(st("t1", "e1")->active());
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(HwStatus, ReadyExportersAreReportedAsSoonAsTheirMachinesExist) {
  hw("t1", "e1")->exporter6ReadyIs(true);
  addTracker("t2");  // in the hardware only until its status comes
  // addTracker() makes both entries; dropping the status leaves the tracker in the hardware alone.
  status->ftStatusDel("t2");
  auto hw2 = addHwExporter("t2", "x");
  hw2->exporter4ReadyIs(true);

  auto root = makeRoot();
  EXPECT_TRUE(st("t1", "e1")->active());
  EXPECT_THAT(log.take(), ElementsAre(active("e1")));

  auto t2 = status->ftStatusIs("t2");
  EXPECT_THAT(log.take(), IsEmpty());  // an exporter without status is not followed
  // The exporter was ready before its machine existed, so the machine has to evaluate once on
  // creation and cannot wait for a flag to change.
  auto x = t2->expStatusIs("x");
  EXPECT_TRUE(x->active());
  EXPECT_THAT(log.take(), ElementsAre(active("x", "t2")));

  // An exporter whose status comes first is followed once its hardware entry follows.
  t2->expStatusIs("y");
  EXPECT_THAT(log.take(), IsEmpty());
  hwConfig->hwFtConfig("t2")->expConfigIs("y")->exporter4ReadyIs(true);
  EXPECT_TRUE(t2->expStatus("y")->active());
  // Counted and not compared: this entry was made without addHwExporter(), so it lacks the format
  // and VRF that active() writes out.
  EXPECT_EQ(log.take().size(), 1u);
}

// Every way exporters stop being followed: each is set inactive, and only one that was logged
// active is logged inactive, once. Restoring the entry gives a new machine with a clear latch.
struct Removal {
  char const* name;
  // Takes the root by reference so that the "Root" case can release the test's own pointer.
  std::function<void(HwStatus&, Pellix::Ptr<HwConfigSm>&)> remove;
  // Null where the test ends with the removal; an empty function is false, and the restoring part
  // is then skipped.
  std::function<void(HwStatus&)> restore;
};

Removal const removals[] = {
    {"HardwareExporter",
     [](HwStatus& t, auto&) {
       for (auto const* exp : {"e1", "e2"}) t.hwConfig->hwFtConfig("t1")->expConfigDel(exp);
     },
     [](HwStatus& t) { t.addHwExporter("t1", "e1")->exporter4ReadyIs(true); }},
    {"ExporterStatus",
     [](HwStatus& t, auto&) {
       for (auto const* exp : {"e1", "e2"}) t.status->ftStatus("t1")->expStatusDel(exp);
     },
     [](HwStatus& t) { t.status->ftStatus("t1")->expStatusIs("e1"); }},
    {"HardwareTracker", [](HwStatus& t, auto&) { t.hwConfig->hwFtConfigDel("t1"); }, nullptr},
    {"TrackerStatus", [](HwStatus& t, auto&) { t.status->ftStatusDel("t1"); }, nullptr},
    {"Root", [](HwStatus&, auto& root) { root = nullptr; }, nullptr},
};

// GoogleTest finds this overload through the argument's namespace and shows the case's name in its
// output in place of raw bytes.
void PrintTo(Removal const& r, std::ostream* os) { *os << r.name; }

class ExporterGoes : public HwStatus, public ::testing::WithParamInterface<Removal> {};

TEST_P(ExporterGoes, SetsInactiveAndLogsOnlyWhatWasLoggedActive) {
  // Set before the tree is built, so e1 is reported active during construction and the message is
  // gone from the log before the removal.
  hw("t1", "e1")->exporter4ReadyIs(true);
  auto root = makeRoot();
  // The statuses are held here because a removal may take them out of the configuration, and their
  // final values still have to be read.
  auto const e1 = st("t1", "e1");
  auto const e2 = st("t1", "e2");
  e2->activeIs(true);  // so that the write of false shows
  log.take();

  GetParam().remove(*this, root);
  EXPECT_FALSE(e1->active());
  EXPECT_FALSE(e2->active());
  // e2 was made active by hand and had no message of its own, so it is set inactive silently.
  EXPECT_THAT(log.take(), ElementsAre(inactive("e1")));

  if (GetParam().restore) {
    GetParam().restore(*this);
    // After "ExporterStatus" the hardware entry still has its ready flag, so a new status entry is
    // enough; "HardwareExporter" needs the flag set again on a new entry.
    EXPECT_TRUE(st("t1", "e1")->active());
    EXPECT_THAT(log.take(), ElementsAre(active("e1")));
  }
}

// The generator turns the name into part of the test's name, so it must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, ExporterGoes, ::testing::ValuesIn(removals),
                         [](auto const& info) { return std::string(info.param.name); });

// An entry replaced under the same name, seen by the tree before it hears of the removal: the
// machine on the old entry leaves as if removed, and a new one follows the current entry.
TEST_F(HwStatus, EntryReplacedBehindTheTreeGetsAMachineOfItsOwn) {
  hw("t1", "e1")->exporter4ReadyIs(true);
  auto const t1 = status->ftStatus("t1");
  // Puts the status entry back as soon as it is gone. The condition keeps the watcher from
  // reacting again to its own write.
  Watcher readdExporter([&] {
    if (!t1->expStatus("e1")) t1->expStatusIs("e1");
  });
  t1->subscriberAdd(readdExporter);
  // Does the same one level up, and adds e1 too, since the new tracker status starts without
  // exporters.
  Watcher readdTracker([&] {
    if (!status->ftStatus("t1")) status->ftStatusIs("t1")->expStatusIs("e1");
  });
  status->subscriberAdd(readdTracker);
  auto root = makeRoot();
  log.take();

  auto const old = t1->expStatus("e1");
  t1->expStatusDel("e1");
  EXPECT_FALSE(old->active());
  EXPECT_TRUE(t1->expStatus("e1")->active());
  // The order matters: the machine on the old entry reports its exit before the one on the new
  // entry reports its start.
  EXPECT_THAT(log.take(), ElementsAre(inactive("e1"), active("e1")));

  t1->subscriberRemove(readdExporter);
  status->ftStatusDel("t1");
  // `t1` still names the status that was removed, while st() on the next line looks up its
  // replacement.
  EXPECT_FALSE(t1->expStatus("e1")->active());
  EXPECT_TRUE(st("t1", "e1")->active());
  EXPECT_THAT(log.take(), ElementsAre(inactive("e1"), active("e1")));

  // The find-or-create itself still refuses other inputs under a present name, naming the first
  // input that differs in declaration order; the name that keys the machine is never compared.
  auto const sm = root->hwFtConfigSm("t1");
  auto const hwFt = hwConfig->hwFtConfig("t1");
  auto const ftSt = status->ftStatus("t1");
  auto const otherFt = Zamo::make<HwFlowTracking::FtConfig>("t1", FtId(9));
  auto const otherFtSt = Zamo::make<TrackerStatus>("t1");
  auto const hwExp = hw("t1", "e1");
  auto const otherExp = Zamo::make<HwFlowTracking::ExporterConfig>("e1");
  auto const expSt = st("t1", "e1");
  struct Case {
    std::function<void()> call;
    std::string refusal;
  };
  auto const tracker = [](char const* input) {
    return std::string("re-instantiating FlowTracking::HwFtConfigSm t1 ") + input +
           " with other constructor inputs";
  };
  auto const exporter = [](char const* input) {
    return std::string("re-instantiating FlowTracking::HwExpConfigSm e1 ") + input +
           " with other constructor inputs";
  };
  // In a refused call the inputs before the named one are right, and it and those after it are
  // wrong, so the message proves which comparison comes first. `old`, the removed status, serves
  // as the wrong expStatus.
  std::vector<Case> const cases = {
      {[&] { root->hwFtConfigSmIs(flowTrackingHardware, "t1", otherFt, otherFtSt); },
       tracker("ftrType")},
      {[&] { root->hwFtConfigSmIs(flowTrackingSampled, "t1", otherFt, otherFtSt); },
       tracker("hwFtConfig")},
      {[&] { root->hwFtConfigSmIs(flowTrackingSampled, "t1", hwFt, otherFtSt); },
       tracker("ftStatus")},
      {[&] { sm->hwExpConfigSmIs(flowTrackingHardware, "t2", "e1", otherExp, old); },
       exporter("ftrType")},
      {[&] { sm->hwExpConfigSmIs(flowTrackingSampled, "t2", "e1", otherExp, old); },
       exporter("ftName")},
      {[&] { sm->hwExpConfigSmIs(flowTrackingSampled, "t1", "e1", otherExp, old); },
       exporter("hwExpConfig")},
      {[&] { sm->hwExpConfigSmIs(flowTrackingSampled, "t1", "e1", hwExp, old); },
       exporter("expStatus")},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.refusal);
    try {
      c.call();
      // Reached only if the call was accepted, since a refusal leaves the block by exception.
      ADD_FAILURE() << "accepted";
    } catch (Zamo::ReinstantiationException const& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
  }
  // With the same inputs the existing machine comes back and none is built.
  EXPECT_EQ(root->hwFtConfigSmIs(flowTrackingSampled, "t1", hwFt, ftSt), sm);
  EXPECT_EQ(sm->hwExpConfigSmIs(flowTrackingSampled, "t1", "e1", hwExp, expSt),
            sm->hwExpConfigSm("e1"));
}

// A watcher of the status may drop the exporter's entry, and with it the machine, while the
// machine is writing: the machine finishes its report and then leaves as removed.
TEST_F(HwStatus, ExporterDroppedWhileItReportsFinishesItsReport) {
  auto root = makeRoot();
  auto const e1 = st("t1", "e1");
  // The removal makes the machine write false, which calls this again; the test of active() stops
  // it there.
  Watcher dropWhenActive([&] {
    if (e1->active()) status->ftStatus("t1")->expStatusDel("e1");
  });
  e1->subscriberAdd(dropWhenActive);
  hw("t1", "e1")->exporter4ReadyIs(true);
  EXPECT_FALSE(e1->active());
  // Both messages are expected, in this order: the report under way is finished before the machine
  // leaves, even though its status entry is already gone.
  EXPECT_THAT(log.take(), ElementsAre(active("e1"), inactive("e1")));
  e1->subscriberRemove(dropWhenActive);
}

TEST_F(HwStatus, NotificationsOffOrMarkedForDeletionChangeNothing) {
  auto root = makeRoot();
  // Switching the root off silences the machines below it too, as e1's unanswered flag change
  // shows.
  root->hasNotificationActiveIs(false);
  hw("t1", "e1")->exporter4ReadyIs(true);
  addTracker("t2");
  addExporter("t2", "x");
  hw("t2", "x")->exporter4ReadyIs(true);
  EXPECT_FALSE(st("t1", "e1")->active());
  EXPECT_THAT(log.take(), IsEmpty());

  root->hasNotificationActiveIs(true);  // switching on evaluates nothing by itself
  EXPECT_THAT(log.take(), IsEmpty());
  // IPv4 has been ready since the switch was off; this change of the other flag leads to the
  // evaluation. Tracker t2 saw no new change and stays unreported.
  hw("t1", "e1")->exporter6ReadyIs(true);
  EXPECT_THAT(log.take(), ElementsAre(active("e1")));

  // Marks the exporter machine alone. Both flags then go off, and `active` keeps its last value.
  root->hwFtConfigSm("t1")->hwExpConfigSm("e1")->zamoDoZombieReactors(true);
  hw("t1", "e1")->exporter4ReadyIs(false);
  hw("t1", "e1")->exporter6ReadyIs(false);
  EXPECT_TRUE(st("t1", "e1")->active());

  // With the root marked, a tracker that appears in both entities gets no machine, and its ready
  // exporter stays inactive.
  root->zamoDoZombieReactors(true);
  status->ftStatusIs("t3");
  hwConfig->hwFtConfigIs("t3", FtId(3))->expConfigIs("z")->exporter4ReadyIs(true);
  status->ftStatus("t3")->expStatusIs("z");
  EXPECT_FALSE(st("t3", "z")->active());
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(HwStatus, FactoriesRefuseMissingInputsAndAreKnownByName) {
  auto const hwFt = hwConfig->hwFtConfig("t1");
  auto const ftSt = status->ftStatus("t1");
  // Each call has a single null among otherwise usable inputs, so the refusal can be traced to
  // that one.
  std::function<void()> const calls[] = {
      [&] { hwConfigSmFactory(flowTrackingSampled, nullptr, status); },
      [&] { hwConfigSmFactory(flowTrackingSampled, hwConfig, nullptr); },
      [&] { hwFtConfigSmFactory(flowTrackingSampled, "t1", nullptr, ftSt); },
      [&] { hwFtConfigSmFactory(flowTrackingSampled, "t1", hwFt, nullptr); },
      [&] { hwExpConfigSmFactory(flowTrackingSampled, "t1", "e1", nullptr, st("t1", "e1")); },
      [&] { hwExpConfigSmFactory(flowTrackingSampled, "t1", "e1", hw("t1", "e1"), nullptr); },
  };
  for (auto const& call : calls) EXPECT_THROW(call(), Zamo::NullPointerException);
  EXPECT_THAT(log.take(), IsEmpty());

  auto const modules = Zamo::zamoModules();
  EXPECT_NE(std::find(modules.begin(), modules.end(), "FlowTrackerHwConfigSm"), modules.end());
  hw("t1", "e2")->exporter6ReadyIs(true);
  auto const made = Zamo::createByName("FlowTracking::HwFtConfigSm",
                                       {FlowTrackingType(flowTrackingSampled), std::string("t1"),
                                        Pellix::Ptr<HwFlowTracking::FtConfig const>(hwFt), ftSt});
  EXPECT_EQ(made->fwkType(), "FlowTracking::HwFtConfigSm");
  // Creating the tracker machine also builds the exporter machines below it, which evaluate at
  // once; e1 is not ready and logs nothing.
  EXPECT_TRUE(st("t1", "e2")->active());
  EXPECT_THAT(log.take(), ElementsAre(active("e2")));
}

class TraceRecorder : public Zamo::TraceSink {
 public:
  // Takes over the global trace sink and remembers the one before it, which the destructor puts
  // back. Nested recorders must therefore end in reverse order.
  TraceRecorder() : previous_(Zamo::traceSinkIs(this)) {}
  ~TraceRecorder() override { Zamo::traceSinkIs(previous_); }
  void write(Zamo::TraceHandle const& facility, int level, std::string_view text) override {
    // Joined as facility, level and text with single spaces, the form the expected lines are
    // written in.
    lines.push_back(facility.facility() + " " + std::to_string(level) + " " + std::string(text));
  }
  std::vector<std::string> lines;

 private:
  Zamo::TraceSink* previous_;
};

TEST_F(HwStatus, HandlersTraceToTheTreesOwnFacility) {
  for (int level : {3, 4}) Zamo::traceLevelIs("FlowTrackerHwConfigSm", level, true);
  // Declared before the root, so it outlives the tree and is still a valid sink while the tree is
  // taken down.
  TraceRecorder trace;
  auto root = makeRoot();
  hw("t1", "e1")->exporter4ReadyIs(true);
  auto const& lines = trace.lines;
  auto saw = [&](std::string const& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(saw("FlowTrackerHwConfigSm 4 HwConfigSm::handleHwFtConfig t1"));
  EXPECT_TRUE(saw("FlowTrackerHwConfigSm 3 Created HwFtConfigSm for t1"));
  EXPECT_TRUE(saw("FlowTrackerHwConfigSm 3 Created HwExpConfigSm for e2"));
  EXPECT_TRUE(saw("FlowTrackerHwConfigSm 4 HwExpConfigSm::handleExporterReady t1 for e1"));
  // The levels belong to the facility and not to this test, so they would stay on for the tests
  // that follow.
  for (int level : {3, 4}) Zamo::traceLevelIs("FlowTrackerHwConfigSm", level, false);
}

}  // namespace
