// A derived agent's hook may remove the very tracker that the library is handling when it calls
// the hook. The library then stops where it is: afterwards nothing of that tracker is left, and
// the other trackers are untouched.

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/FlowTrackerFixture.h"

namespace {

using ::testing::ElementsAre;

// Runs `action` once, when the armed hook is called for tracker `armedTracker` (any when
// empty); by default the action removes "t" from the configuration.
class RemovingRoot : public FlowTracking::ConfigSmBase {
 public:
  using ConfigSmBase::ConfigSmBase;

  void handleFlowTracker(std::string const& name) override { hook("handleFlowTracker", name); }
  void initializeReservedGroups(Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig) override {
    hook("initializeReservedGroups", hwFtConfig->name());
  }
  void resetReservedGroup(std::uint32_t, std::string,
                          Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig) override {
    hook("resetReservedGroup", hwFtConfig->name());
  }
  void addConfigFlowGroupParams(Pellix::Ptr<HwFlowTracking::FgConfig> hwFgConfig) override {
    if (hwFgConfig->name().rfind(armedGroup, 0) != 0) return;
    hook("addConfigFlowGroupParams", hwFgConfig->parent()->name());
  }
  void handleSwExport(std::string const& name, bool on) override {
    told.push_back(name + (on ? " on" : " off"));
    hook("handleSwExport", name);
  }

  FlowTracking::Config* editable = nullptr;  // the configuration, as the agent may write it
  std::string armed;
  std::string armedTracker = "t";
  std::string armedGroup;  // the flow-group hook acts for hardware groups named so at the start
  std::vector<std::string> told;  // the software-export hook's calls
  std::function<void()> action = [this] { editable->flowTrackerConfigDel("t"); };
  bool removed = false;  // the action ran

 private:
  void hook(std::string const& which, std::string const& tracker) {
    if (which != armed || (!armedTracker.empty() && tracker != armedTracker) || removed) return;
    removed = true;
    action();
  }
};

class HookFixture : public FlowTrackingTest::SwitchFixture {
 protected:
  // Trackers "t" and "u", each with an ordinary flow group, the reserved group "IPv4" and an
  // exporter whose collector has a host name; the configuration is still disabled.
  HookFixture() {
    capabilities->flowGroupConfigSupportedIs(true);
    capabilities->maxExportersPerTrackerIs(4);
    capabilities->maxCollectorsPerExporterIs(4);
    for (auto const* name : {"t", "u"}) {
      auto ft = tracker(name);
      auto g = ft->fgConfigIs("g");
      g->seqnoIs(5);
      g->ipAccessListIs(FlowTracking::AccessList(1, "acl", Acl::aclTypeIpv4));
      g->encapTypeIs(FlowTracking::encapIpv4);
      ft->fgConfigIs("IPv4")->seqnoIs(1000);
      std::string const host = std::string("collector-") + name;
      ft->expConfigIs("e")->collectorHostAndPortIs(host, Pakto::HostAndPort(host, 2055));
    }
    root = Zamo::create<RemovingRoot>(config, status, agentDir, hwConfig, capabilities, ethDir,
                                      lagDir, subDir, ipStatus, ip6Status, vrfStatus, allIntfDir,
                                      scheduler, FlowTracking::FlowTrackingType(1));
    root->editable = config.get();
    root->namquestSm()->hasNotificationActiveIs(false);
    root->handleStartup();
  }
  ~HookFixture() override { root = nullptr; }

 public:
  void enable() { config->enabledIs(true); }
  Pellix::Ptr<FlowTracking::FlowTrackerConfig> t() { return config->flowTrackerConfig("t"); }
  Pellix::Ptr<FlowTracking::FlowGroup> g() { return t()->fgConfig("g"); }

 protected:
  std::vector<std::string> requests() const {
    std::vector<std::string> hosts;
    root->namquestRequest()->requestAll().keysInto(hosts);
    return hosts;
  }

  Pellix::Ptr<RemovingRoot> root;
};

struct Case {
  char const* hook;
  char const* when;
  std::function<void(HookFixture&)> before;  // with the hook still unarmed
  std::function<void(HookFixture&)> trigger;
};

class HookRemoval : public HookFixture, public ::testing::WithParamInterface<Case> {};
class HookEdit : public HookFixture {};

void PrintTo(Case const& c, std::ostream* os) { *os << c.hook << " when " << c.when; }

TEST_P(HookRemoval, LeavesNothingOfTheTrackerAndTheOthersUntouched) {
  GetParam().before(*this);
  root->armed = GetParam().hook;
  GetParam().trigger(*this);
  drain();
  EXPECT_TRUE(root->removed);
  EXPECT_FALSE(root->ftConfigSm("t"));
  EXPECT_FALSE(hwConfig->hwFtConfig("t"));
  EXPECT_FALSE(status->ftStatus("t"));
  EXPECT_THAT(requests(), ElementsAre("collector-u"));
  EXPECT_THAT(hwTrackers(), ElementsAre("u"));
  auto const u = root->ftConfigSm("u");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->hwFtConfig(), hwConfig->hwFtConfig("u"));
  EXPECT_TRUE(status->ftStatus("u")->active());
  EXPECT_EQ(hwConfig->hwFtConfig("u")->hwFgConfigAll().size(), 2u);  // "g-IPv4" and "IPv4"
}

// An exporter changed by a hook while its tracker's machine is built, after the machine built
// its exporters, is evaluated like any other change. Both exporters are usable without
// addresses; only one may have an sFlow slot, and the hook moves one of them to another format.
TEST_F(HookEdit, ExporterChangedWhileTheMachineIsBuiltIsEvaluated) {
  capabilities->maxSflowExportersPerTrackerIs(1);
  for (auto const* name : {"e", "f"}) {
    auto const x = t()->expConfigIs(name);
    x->useSflowCollectorConfigIs(true);
    x->exportFormatIs(FlowTracking::exportFormatSflow);
  }
  for (auto const* moved : {"e", "f"}) {
    SCOPED_TRACE(moved);
    config->enabledIs(false);
    root->removed = false;
    root->armed = "initializeReservedGroups";
    root->action = [&] { t()->expConfig(moved)->exportFormatIs(FlowTracking::ExportFormat(4)); };
    enable();
    drain();
    EXPECT_TRUE(root->removed);
    auto const hwFt = hwConfig->hwFtConfig("t");
    ASSERT_TRUE(hwFt);
    EXPECT_EQ(hwFt->expConfig(moved)->exportFormat(), FlowTracking::ExportFormat(4));
    EXPECT_TRUE(hwFt->resolvedExporterAll().contains("e"));
    EXPECT_TRUE(hwFt->resolvedExporterAll().contains("f"));
    t()->expConfig(moved)->exportFormatIs(FlowTracking::exportFormatSflow);
  }
  // One that becomes unusable has its evaluation too, which leaves none waiting.
  config->enabledIs(false);
  root->removed = false;
  root->action = [&] {
    for (auto const* name : {"e", "f"}) t()->expConfig(name)->useSflowCollectorConfigIs(false);
  };
  enable();
  drain();
  EXPECT_TRUE(root->removed);
  auto const hwFt = hwConfig->hwFtConfig("t");
  ASSERT_TRUE(hwFt);
  EXPECT_TRUE(hwFt->resolvedExporterAll().empty());
  EXPECT_TRUE(hwFt->waitingExporterAll().empty());
}

// The software-export pass over every tracker tells no tracker that a hook removed meanwhile.
TEST_F(HookEdit, SoftwareExportPassSkipsATrackerRemovedByTheHook) {
  capabilities->swExportSupportedIs(true);
  enable();
  root->armed = "handleSwExport";
  root->action = [&] { config->flowTrackerConfigDel("u"); };
  root->told.clear();
  config->swExportIs(true);
  ASSERT_TRUE(root->removed);
  auto const t = std::find(root->told.begin(), root->told.end(), "t on");
  ASSERT_NE(t, root->told.end());
  EXPECT_EQ(std::find(t, root->told.end(), "u on"), root->told.end());
  EXPECT_THAT(hwTrackers(), ElementsAre("t"));
}

// While a lowered limit drops trackers, the hook of one drop removes the next tracker in line:
// the walk passes over it and drops the others.
TEST_F(HookEdit, DropsForALoweredLimitSurviveAHookThatRemovesTheNextOne) {
  enable();
  tracker("v");
  tracker("w");
  ASSERT_EQ(hwTrackers().size(), 4u);
  root->armed = "handleFlowTracker";
  root->armedTracker.clear();
  std::string gone;
  root->action = [&] {
    gone = hwTrackers().front();  // the next one the walk meets
    config->flowTrackerConfigDel(gone);
  };
  capabilities->maxFlowTrackersIs(1);
  root->handleShutdown(nullptr);  // the configuration is applied once more
  ASSERT_TRUE(root->removed);
  EXPECT_FALSE(status->ftStatus(gone));
  ASSERT_EQ(hwTrackers().size(), 1u);
  EXPECT_TRUE(root->ftConfigSm(hwTrackers().front()));
  EXPECT_EQ(root->ftConfigSmAll().size(), 1u);
}

// The hook of a tracker's removal configures it anew, and another tracker that takes the last
// hardware tracker: the tracker waits, with its status, and without its old machine, whose
// exporters' host-name requests go with it.
TEST_F(HookEdit, TrackerConfiguredAnewByTheHookOfItsRemovalWaitsWithoutItsOldMachine) {
  capabilities->maxFlowTrackersIs(2);
  enable();
  root->armed = "handleFlowTracker";
  root->action = [&] {
    tracker("v");
    tracker("t");
  };
  root->told.clear();
  config->flowTrackerConfigDel("t");
  drain();
  ASSERT_TRUE(root->removed);
  EXPECT_FALSE(root->ftConfigSm("t"));
  EXPECT_FALSE(hwConfig->hwFtConfig("t"));
  ASSERT_TRUE(status->ftStatus("t"));
  EXPECT_EQ(status->ftStatus("t")->inactiveReason(), FlowTracking::flowTrackerLimitReached);
  EXPECT_THAT(root->told, ::testing::Contains("t off"));
  EXPECT_THAT(requests(), ElementsAre("collector-u"));
  EXPECT_THAT(root->ftConfigSmAll().size(), 2u);
}

void none(HookFixture&) {}
void enable(HookFixture& f) { f.enable(); }

INSTANTIATE_TEST_SUITE_P(
    Hooks, HookRemoval,
    ::testing::Values(
        Case{"handleFlowTracker", "its hardware entry is created", none, enable},
        Case{"initializeReservedGroups", "its new machine builds the reserved groups", none,
             enable},
        Case{"addConfigFlowGroupParams", "its new machine builds a flow group", none, enable},
        Case{"handleSwExport", "it is admitted", none, enable},
        Case{"addConfigFlowGroupParams", "an encapsulation is added", enable,
             [](HookFixture& f) { f.g()->encapTypeIs(FlowTracking::encapVxlan); }},
        Case{"addConfigFlowGroupParams", "an access list is set",
             [](HookFixture& f) {
               f.g()->encapTypeIs(FlowTracking::encapVxlan);
               f.g()->ipAccessListIs(FlowTracking::AccessList(1, "", Acl::aclTypeIpv4));
               f.enable();
             },
             [](HookFixture& f) {
               f.g()->ipAccessListIs(FlowTracking::AccessList(2, "acl", Acl::aclTypeIpv4));
             }},
        Case{"addConfigFlowGroupParams", "a sequence number changes", enable,
             [](HookFixture& f) { f.g()->seqnoIs(6); }},
        Case{"resetReservedGroup", "the groups are rebuilt after a resequencing",
             [](HookFixture& f) {
               f.enable();
               f.t()->groupResequencingInProgressIs(true);
               f.t()->fgConfigDel("IPv4");
             },
             [](HookFixture& f) { f.t()->groupResequencingInProgressIs(false); }}));

}  // namespace
