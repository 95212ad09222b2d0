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
using ::testing::Pair;

// Runs `action` once, when the armed hook is called for tracker `armedTracker` (any when
// empty); by default the action removes "t" from the configuration. The hooks reached for
// `armedTracker` once the action is done are recorded.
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
    hook("addConfigFlowGroupParams", hwFgConfig->parent()->name(),
         hwFgConfig->name().rfind(armedGroup, 0) == 0);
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
  std::vector<std::string> late;  // the hooks reached for `armedTracker` after the action
  std::string current;            // the tracker of the hook that runs the action
  std::function<void()> action = [this] { editable->flowTrackerConfigDel("t"); };
  bool removed = false;  // the action ran

 private:
  void hook(std::string const& which, std::string const& tracker, bool armable = true) {
    if (removed && !acting && tracker == armedTracker) late.push_back(which);
    if (which != armed || !armable || (!armedTracker.empty() && tracker != armedTracker) ||
        removed) {
      return;
    }
    removed = acting = true;
    current = tracker;
    action();
    acting = false;
  }

  bool acting = false;
};

class HookFixture : public FlowTrackingTest::SwitchFixture {
 protected:
  // Trackers "t" and "u", each populated (see populatedTracker) and with a running interface
  // ("Ethernet1" of "t", "Ethernet2" of "u"); the configuration is still disabled.
  HookFixture() {
    capabilities->flowGroupConfigSupportedIs(true);
    capabilities->maxExportersPerTrackerIs(4);
    capabilities->maxCollectorsPerExporterIs(4);
    for (auto const* name : {"t", "u"}) {
      populatedTracker(name);
      Pakto::IntfId const intf(std::string(name) == "t" ? "Ethernet1" : "Ethernet2");
      auto const eth = ethDir->intfStatusIs(intf);
      eth->linkStatusIs(Interface::linkStatusUp);
      eth->forwardingModelIs(Interface::intfForwardingModelRouted);
      config->flowTrackerIntfConfigIs(intf, name, FlowTracking::sampleModeSampled);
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
  void groupsSupportedIs(bool on) { capabilities->flowGroupConfigSupportedIs(on); }
  void limitIs(std::uint32_t n) { capabilities->maxFlowTrackersIs(n); }
  void remove(std::string const& name) { config->flowTrackerConfigDel(name); }
  Pellix::Ptr<FlowTracking::FlowTrackerConfig> t() { return config->flowTrackerConfig("t"); }
  Pellix::Ptr<FlowTracking::FlowGroup> g() { return t()->fgConfig("g"); }

  Pellix::Ptr<RemovingRoot> root;

 protected:
  std::vector<std::string> requests() const {
    std::vector<std::string> hosts;
    root->namquestRequest()->requestAll().keysInto(hosts);
    return hosts;
  }
};

struct Case {
  char const* name;  // of the test case: the hook, and the moment it is reached
  char const* hook;
  char const* when;
  std::function<void(HookFixture&)> before;  // with the hook still unarmed
  std::function<void(HookFixture&)> trigger;
};

class HookRemoval : public HookFixture, public ::testing::WithParamInterface<Case> {};
class HookReadmission : public HookFixture, public ::testing::WithParamInterface<Case> {};
class HookReplacesTheGroup : public HookFixture, public ::testing::WithParamInterface<Case> {};
class HookEdit : public HookFixture {};

void PrintTo(Case const& c, std::ostream* os) { *os << c.hook << " when " << c.when; }
std::string caseName(::testing::TestParamInfo<Case> const& info) { return info.param.name; }

TEST_P(HookRemoval, LeavesNothingOfTheTracker) {
  GetParam().before(*this);
  root->armed = GetParam().hook;
  GetParam().trigger(*this);
  drain();
  EXPECT_TRUE(root->removed);
  EXPECT_THAT(root->late, ::testing::IsEmpty());
  EXPECT_FALSE(root->ftConfigSm("t"));
  EXPECT_FALSE(hwConfig->hwFtConfig("t"));
  EXPECT_FALSE(status->ftStatus("t"));
  EXPECT_FALSE(hwConfig->hwIntfFtConfig(Pakto::IntfId("Ethernet1")));
  EXPECT_THAT(requests(), ElementsAre("collector-u"));
  EXPECT_THAT(hwTrackers(), ElementsAre("u"));
  EXPECT_TRUE(hwConfig->hwIntfFtConfig(Pakto::IntfId("Ethernet2")));
  auto const u = root->ftConfigSm("u");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->hwFtConfig(), hwConfig->hwFtConfig("u"));
  EXPECT_TRUE(status->ftStatus("u")->active());
  EXPECT_EQ(hwConfig->hwFtConfig("u")->hwFgConfigAll().size(), 4u);  // those of "g" and "IPv4"
}

// A hook reached while a tracker goes removes the other tracker and configures the one going
// anew: that one is admitted again, and keeps the machine of that admission; its software
// export is on.
TEST_P(HookReadmission, AdmitsTheTrackerAgain) {
  capabilities->swExportSupportedIs(true);
  config->swExportIs(true);
  enable();
  root->armed = GetParam().hook;
  GetParam().before(*this);
  Pellix::Ptr<FlowTracking::FtConfigSm> admitted;
  root->action = [&] {
    std::string const name = root->current;
    config->flowTrackerConfigDel(name == "t" ? "u" : "t");
    config->flowTrackerConfigDel(name);
    tracker(name);
    admitted = root->ftConfigSm(name);
  };
  root->told.clear();
  GetParam().trigger(*this);
  drain();
  ASSERT_TRUE(root->removed);
  std::string const name = root->current;
  auto const sm = root->ftConfigSm(name);
  ASSERT_TRUE(sm);
  EXPECT_EQ(sm, admitted);
  EXPECT_EQ(sm->hwFtConfig(), hwConfig->hwFtConfig(name));
  EXPECT_THAT(hwTrackers(), ElementsAre(name));
  EXPECT_TRUE(status->ftStatus(name)->active());
  auto const last = std::find_if(root->told.rbegin(), root->told.rend(),
                                 [&](std::string const& w) { return w.rfind(name + " ", 0) == 0; });
  ASSERT_NE(last, root->told.rend());
  EXPECT_EQ(*last, name + " on");
}

// A hook removes the flow group whose hardware group it is given and configures another one
// under the same numbers: the tracker keeps no machine of the flow group gone, and the hardware
// groups, now the new one's, are committed once, by the new one's machine.
TEST_P(HookReplacesTheGroup, LeavesNothingOfTheOldOne) {
  g()->groupCommittedIs(true);
  GetParam().before(*this);
  root->armed = GetParam().hook;
  root->armedGroup = "g-";
  root->action = [&] {
    t()->fgConfigDel("g");
    auto const h = t()->fgConfigIs("h");
    h->seqnoIs(5);
    h->encapTypeIs(FlowTracking::encapIpv4);
    h->ipAccessListIs(FlowTracking::AccessList(1, "acl", Acl::aclTypeIpv4));
    h->groupCommittedIs(true);
  };
  GetParam().trigger(*this);
  drain();
  ASSERT_TRUE(root->removed);
  auto const sm = root->ftConfigSm("t");
  ASSERT_TRUE(sm);
  EXPECT_FALSE(sm->fgConfigSm("g"));
  std::map<std::uint32_t, std::string> hw;
  for (auto const& e : hwConfig->hwFtConfig("t")->hwFgConfigAll())
    hw[e.key] = e.value->name() + " " + std::to_string(e.value->genId());
  EXPECT_THAT(hw, ElementsAre(Pair(50, "h-IPv4 1"), Pair(1000, "IPv4 0")));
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

// A hook that changes the flow group whose hardware group it is given: the handling of that
// change does what it asks, and the programming that called the hook goes on from the flow
// group as it is then.
struct GroupChange {
  char const* what;
  std::function<void(FlowTracking::FlowGroup&)> change;
  std::map<std::uint32_t, std::string> hwGroups;
};

void PrintTo(GroupChange const& c, std::ostream* os) { *os << c.what; }

class HookChangesTheGroup : public HookFixture,
                            public ::testing::WithParamInterface<GroupChange> {};

TEST_P(HookChangesTheGroup, WhileItsHardwareGroupsAreMade) {
  auto const g = t()->fgConfig("g");
  root->armed = "addConfigFlowGroupParams";
  root->armedGroup = "g-";
  root->action = [&] { GetParam().change(*g); };
  enable();
  drain();
  EXPECT_TRUE(root->removed);
  std::map<std::uint32_t, std::string> hw;
  for (auto const& e : hwConfig->hwFtConfig("t")->hwFgConfigAll()) hw[e.key] = e.value->name();
  EXPECT_EQ(hw, GetParam().hwGroups);
}

INSTANTIATE_TEST_SUITE_P(
    , HookChangesTheGroup,
    ::testing::Values(
        GroupChange{"IPv4 list cleared",
                    [](FlowTracking::FlowGroup& g) {
                      g.ipAccessListIs(FlowTracking::AccessList(4, "", Acl::aclTypeIpv4));
                    },
                    {{53, "g-VxlanIPv6"}, {1000, "IPv4"}}},
        GroupChange{"sequence number changed",
                    [](FlowTracking::FlowGroup& g) { g.seqnoIs(6); },
                    {{60, "g-IPv4"}, {62, "g-VxlanIPv4"}, {63, "g-VxlanIPv6"}, {1000, "IPv4"}}},
        GroupChange{"an encapsulation removed",
                    [](FlowTracking::FlowGroup& g) { g.encapTypeDel(FlowTracking::encapVxlan); },
                    {{50, "g-IPv4"}, {1000, "IPv4"}}}),
    [](auto const& info) { return FlowTrackingTest::camelCase(info.param.what); });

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
TEST_F(HookEdit, TrackerConfiguredAnewByItsRemovalHookWaitsWithoutItsOldMachine) {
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
void removeT(HookFixture& f) { f.remove("t"); }
void resequence(HookFixture& f) {
  f.enable();
  f.t()->groupResequencingInProgressIs(true);
}
void endResequencing(HookFixture& f) { f.t()->groupResequencingInProgressIs(false); }

INSTANTIATE_TEST_SUITE_P(
    , HookReadmission,
    ::testing::Values(
        Case{"FlowTrackerOnDeletion", "handleFlowTracker", "its hardware entry is deleted", none,
             removeT},
        Case{"SwExportOnSwitchOff", "handleSwExport", "it is told off", none, removeT},
        Case{"FlowTrackerOnLoweredLimit", "handleFlowTracker", "it is dropped for a lowered limit",
             [](HookFixture& f) { f.root->armedTracker.clear(); },
             [](HookFixture& f) {
               f.limitIs(1);
               f.root->handleShutdown(nullptr);  // the configuration again
             }}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    , HookReplacesTheGroup,
    ::testing::Values(Case{"GroupParamsOnNewMachine", "addConfigFlowGroupParams",
                           "its tracker's machine is built", none, enable},
                      Case{"GroupParamsOnResequencing", "addConfigFlowGroupParams",
                           "the groups are rebuilt after a resequencing", resequence,
                           endResequencing}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    , HookRemoval,
    ::testing::Values(
        Case{"FlowTrackerOnCreation", "handleFlowTracker", "its hardware entry is created", none,
             enable},
        Case{"ReservedGroupsOnNewMachine", "initializeReservedGroups",
             "its new machine builds the reserved groups", none, enable},
        Case{"GroupParamsOnFirstGroup", "addConfigFlowGroupParams",
             "its new machine builds its first flow group", none, enable},
        Case{"GroupParamsOnOrdinaryGroup", "addConfigFlowGroupParams",
             "its new machine builds a flow group",
             [](HookFixture& f) { f.root->armedGroup = "g-"; }, enable},
        Case{"SwExportOnAdmission", "handleSwExport", "it is admitted", none, enable},
        Case{"GroupParamsOnEncapAdded", "addConfigFlowGroupParams", "an encapsulation is added",
             [](HookFixture& f) {
               f.g()->encapTypeDel(FlowTracking::encapVxlan);
               f.enable();
             },
             [](HookFixture& f) { f.g()->encapTypeIs(FlowTracking::encapVxlan); }},
        Case{"GroupParamsOnAccessListSet", "addConfigFlowGroupParams", "an access list is set",
             [](HookFixture& f) {
               f.g()->ipAccessListIs(FlowTracking::AccessList(1, "", Acl::aclTypeIpv4));
               f.enable();
             },
             [](HookFixture& f) {
               f.g()->ipAccessListIs(FlowTracking::AccessList(2, "acl", Acl::aclTypeIpv4));
             }},
        Case{"GroupParamsOnSeqnoChange", "addConfigFlowGroupParams", "a sequence number changes",
             enable, [](HookFixture& f) { f.g()->seqnoIs(6); }},
        Case{"ResetReservedOnRemoval", "resetReservedGroup", "a reserved group is removed", enable,
             [](HookFixture& f) { f.t()->fgConfigDel("IPv4"); }},
        Case{"ResetReservedOnReturnAfterUnheard", "resetReservedGroup",
             "a reserved group removed while the root did not listen returns",
             [](HookFixture& f) {
               f.enable();
               f.root->hasNotificationActiveIs(false);
               f.t()->fgConfigDel("IPv4");
               f.root->hasNotificationActiveIs(true);
             },
             [](HookFixture& f) { f.t()->fgConfigIs("IPv4"); }},
        Case{"GroupParamsOnResequencing", "addConfigFlowGroupParams",
             "the groups are rebuilt after a resequencing",
             [](HookFixture& f) {
               resequence(f);
               f.t()->fgConfigDel("IPv4");
             },
             endResequencing},
        Case{"ResetReservedOnResequencing", "resetReservedGroup",
             "the groups are rebuilt after a resequencing",
             [](HookFixture& f) {
               f.t()->fgConfigIs("IPv6")->seqnoIs(1001);
               resequence(f);
               f.t()->fgConfigDel("IPv4");
               f.t()->fgConfigDel("IPv6");
             },
             endResequencing},
        Case{"GroupParamsOnGroupsSupported", "addConfigFlowGroupParams",
             "flow groups become supported",
             [](HookFixture& f) {
               f.groupsSupportedIs(false);
               f.enable();
             },
             [](HookFixture& f) { f.groupsSupportedIs(true); }}),
    caseName);

}  // namespace
