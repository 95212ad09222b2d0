// A derived agent's hook may remove the very tracker that the library is handling when it calls
// the hook. The library then stops where it is: afterwards nothing of that tracker is left, and
// the other trackers are untouched.

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/FlowTrackerFixture.h"

namespace {

using ::testing::ElementsAre;

// Removes tracker "t" from the configuration when the armed hook is called for it.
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
    hook("addConfigFlowGroupParams", hwFgConfig->parent()->name());
  }
  void handleSwExport(std::string const& name, bool) override { hook("handleSwExport", name); }

  FlowTracking::Config* editable = nullptr;  // the configuration, as the agent may write it
  std::string armed;
  bool removed = false;

 private:
  void hook(std::string const& which, std::string const& tracker) {
    if (which != armed || tracker != "t" || removed) return;
    removed = true;
    editable->flowTrackerConfigDel("t");
  }
};

struct Case;

class HookRemoval : public FlowTrackingTest::SwitchFixture,
                    public ::testing::WithParamInterface<Case> {
 protected:
  // Trackers "t" and "u", each with an ordinary flow group, the reserved group "IPv4" and an
  // exporter whose collector has a host name; the configuration is still disabled.
  HookRemoval() {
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
  ~HookRemoval() override { root = nullptr; }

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
  std::function<void(HookRemoval&)> before;  // with the hook still unarmed
  std::function<void(HookRemoval&)> trigger;
};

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

void none(HookRemoval&) {}
void enable(HookRemoval& f) { f.enable(); }

INSTANTIATE_TEST_SUITE_P(
    Hooks, HookRemoval,
    ::testing::Values(
        Case{"handleFlowTracker", "its hardware entry is created", none, enable},
        Case{"initializeReservedGroups", "its new machine builds the reserved groups", none,
             enable},
        Case{"addConfigFlowGroupParams", "its new machine builds a flow group", none, enable},
        Case{"handleSwExport", "it is admitted", none, enable},
        Case{"addConfigFlowGroupParams", "an encapsulation is added", enable,
             [](HookRemoval& f) { f.g()->encapTypeIs(FlowTracking::encapVxlan); }},
        Case{"addConfigFlowGroupParams", "an access list is set",
             [](HookRemoval& f) {
               f.g()->encapTypeIs(FlowTracking::encapVxlan);
               f.g()->ipAccessListIs(FlowTracking::AccessList(1, "", Acl::aclTypeIpv4));
               f.enable();
             },
             [](HookRemoval& f) {
               f.g()->ipAccessListIs(FlowTracking::AccessList(2, "acl", Acl::aclTypeIpv4));
             }},
        Case{"addConfigFlowGroupParams", "a sequence number changes", enable,
             [](HookRemoval& f) { f.g()->seqnoIs(6); }},
        Case{"resetReservedGroup", "the groups are rebuilt after a resequencing",
             [](HookRemoval& f) {
               f.enable();
               f.t()->groupResequencingInProgressIs(true);
               f.t()->fgConfigDel("IPv4");
             },
             [](HookRemoval& f) { f.t()->groupResequencingInProgressIs(false); }}));

}  // namespace
