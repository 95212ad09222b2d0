#include <gmock/gmock.h>

#include <functional>

#include "platform/entity/Reflection.h"
#include "tests/support/FlowTrackerFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Root : public FlowTrackingTest::SwitchFixture {};

TEST_F(Root, StartupRegistersLogsAndAppliesEvenWhenDisabled) {
  config->sampleRateIs(7);
  auto root = makeRoot();
  EXPECT_EQ(hwConfig->sampleRate(), 0u);  // construction applies nothing
  // The resolver's address-information flags: the lowest bit decided, and off. An agent that
  // sets the same flags later restarts no query.
  EXPECT_EQ(root->namquestSm()->aiFlags().value(), 0u);
  EXPECT_EQ(root->namquestSm()->aiFlags().mask(), 1u);
  root->handleStartup();
  EXPECT_TRUE(agentDir->entityPtr("base"));
  EXPECT_THAT(log.take(), ElementsAre("FLOWTRACKING_ACTIVE: " +
                                      FlowTracking::trackingTypeString(root->ftrType) +
                                      " flow tracking is active."));
  EXPECT_EQ(hwConfig->sampleRate(), 1048576u);  // disabled: the fixed default
}

TEST_F(Root, ShutdownLeavesOnlyWhenDisabled) {
  config->enabledIs(true);
  auto root = makeRoot();
  root->handleStartup();
  log.take();
  root->handleShutdown(nullptr);
  EXPECT_THAT(log.take(), IsEmpty());
  EXPECT_TRUE(agentDir->entityPtr("base"));

  config->enabledIs(false);
  Zamo::attributeIs(*root, "ftLogDisabled", "True");
  root->handleShutdown(nullptr);
  EXPECT_THAT(log.take(), IsEmpty());  // suppressed, yet the entry goes
  EXPECT_FALSE(agentDir->entityPtr("base"));
}

// A derived agent: every hook reports, in order.
class RecordingRoot : public FlowTracking::ConfigSmBase {
 public:
  using ConfigSmBase::ConfigSmBase;
  std::vector<std::string> calls;
  std::string agentName() override { return "recorder"; }
  void handleEncap() override { calls.push_back("encap"); }
  void handleEncap(FlowTracking::EncapType e) override {
    calls.push_back("encap " + Zamo::toStrep(e));
  }
  void handleFilter() override { calls.push_back("filter"); }
  void handleHwOffloadIpv4() override { calls.push_back("offload4"); }
  void handleHwOffloadIpv6() override { calls.push_back("offload6"); }
  void handleMinSamplesBeforeHwOffload() override { calls.push_back("minSamples"); }
  void handleSwExport(std::string const& name, bool on) override {
    calls.push_back("swExport " + name + (on ? " on" : " off"));
    if (onSwExport) onSwExport(name, on);
  }
  std::function<void(std::string const&, bool)> onSwExport;
  void handleFlowTracker(std::string const& name) override { calls.push_back("tracker " + name); }
  void handleFlowTrackerIntfConfig() override { calls.push_back("intf"); }
  void handleFlowTrackerEgressIntfConfig() override { calls.push_back("egressIntf"); }
  // The flush runs while the agent is still registered.
  void maybeLogFlushEntityRequest(AgentBase::CAgent*) override {
    calls.push_back(agentDir()->entityPtr(agentName()) ? "flush, registered" : "flush");
    if (onFlush) onFlush();
  }
  std::function<void()> onFlush;
  bool configEnabled() override { return enabled; }
  bool enabled = true;
};

TEST_F(Root, DerivedRootGetsEveryHookInOrder) {
  tracker("t1");
  auto root = Zamo::create<RecordingRoot>(config, status, agentDir, hwConfig, capabilities, ethDir,
                                          lagDir, subDir, ipStatus, ip6Status, vrfStatus,
                                          allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
  root->handleStartup();
  EXPECT_TRUE(agentDir->entityPtr("recorder"));
  EXPECT_THAT(root->calls, ElementsAre("encap", "filter", "offload4", "offload6", "minSamples",
                                       "tracker t1", "swExport t1 off", "intf", "egressIntf"));
  root->calls.clear();
  config->encapIs(FlowTracking::encapVxlan);
  EXPECT_THAT(root->calls, ElementsAre("encap encapVxlan"));
  root->calls.clear();
  root->enabled = false;  // the override decides everywhere
  log.take();
  std::vector<std::string> loggedBeforeFlush;
  root->onFlush = [&] { loggedBeforeFlush = log.lines; };
  root->handleShutdown(nullptr);
  EXPECT_THAT(root->calls, ElementsAre("swExport t1 off", "encap", "filter", "offload4", "offload6",
                                       "minSamples", "tracker t1", "swExport t1 off", "intf",
                                       "egressIntf", "flush, registered"));
  EXPECT_THAT(loggedBeforeFlush, ElementsAre("FLOWTRACKING_INACTIVE: " +
                                             FlowTracking::trackingTypeString(root->ftrType) +
                                             " flow tracking is inactive."));
  EXPECT_FALSE(agentDir->entityPtr("recorder"));
  EXPECT_THAT(hwTrackers(), IsEmpty());
}

TEST_F(Root, TrackerDroppedForALoweredLimitHearsSoftwareExportOff) {
  config->enabledIs(true);
  config->swExportIs(true);
  capabilities->swExportSupportedIs(true);
  for (auto n : {"a", "b", "c"}) tracker(n);
  auto root = Zamo::create<RecordingRoot>(config, status, agentDir, hwConfig, capabilities, ethDir,
                                          lagDir, subDir, ipStatus, ip6Status, vrfStatus,
                                          allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
  root->handleStartup();
  capabilities->maxFlowTrackersIs(1);
  root->handleFtrConfig();
  ASSERT_EQ(hwTrackers().size(), 1u);
  // The hook's last word about each tracker matches whether it still has hardware.
  for (auto n : {"a", "b", "c"}) {
    std::string last;
    for (auto const& c : root->calls) {
      if (c.rfind(std::string("swExport ") + n + " ", 0) == 0) last = c;
    }
    bool const kept = hwConfig->hwFtConfig(n) != nullptr;
    EXPECT_EQ(last, std::string("swExport ") + n + (kept ? " on" : " off"));
  }

  // The agent removes the next tracker from inside the hook: the drops go on without it.
  tracker("d");
  tracker("e");
  capabilities->maxFlowTrackersIs(4);
  root->handleFtrConfig();
  ASSERT_EQ(hwTrackers().size(), 4u);
  capabilities->maxFlowTrackersIs(1);
  bool removed = false;
  root->onSwExport = [&](std::string const& name, bool on) {
    if (on || removed) return;
    removed = true;
    auto const rest = hwTrackers();
    ASSERT_FALSE(rest.empty()) << name;
    config->flowTrackerConfigDel(rest.front());
  };
  root->handleFtrConfig();
  EXPECT_TRUE(removed);
  EXPECT_EQ(hwTrackers().size(), 1u);
}

TEST_F(Root, GlobalSettingsFollowConfigurationAndCapabilities) {
  config->enabledIs(true);
  capabilities->defaultSampleLimitIs(500u);
  capabilities->packetBufferShaperSupportIs(true);
  capabilities->maxPacketBufferShaperRateIs(100);
  capabilities->maxPacketBufferShaperBurstIs(50);
  config->sampleRateIs(1);
  config->sampleSizeIs(FlowTracking::SampleSize(128));
  config->packetBufferShaperRateIs(FlowTracking::PacketBufferRate(300));
  config->packetBufferShaperBurstIs(FlowTracking::PacketBufferBurst(20));
  config->swExportIs(true);
  auto root = makeRoot();
  root->handleStartup();
  EXPECT_EQ(hwConfig->sampleRate(), 1u);
  EXPECT_EQ(hwConfig->sampleSize(), 128u);
  EXPECT_EQ(hwConfig->sampleLimit(), 500u);
  EXPECT_EQ(hwConfig->packetBufferShaperRate(), 100u);  // clamped to the ceiling
  EXPECT_EQ(hwConfig->packetBufferShaperBurst(), 20u);
  EXPECT_FALSE(hwConfig->swExport());  // not supported

  capabilities->swExportSupportedIs(true);
  EXPECT_TRUE(hwConfig->swExport());
  config->sampleLimitIs(20u);
  EXPECT_EQ(hwConfig->sampleLimit(), 20u);
  capabilities->packetBufferShaperSupportIs(false);
  EXPECT_EQ(hwConfig->packetBufferShaperRate(), 0u);
  EXPECT_EQ(hwConfig->packetBufferShaperBurst(), 0u);

  config->enabledIs(false);
  EXPECT_EQ(hwConfig->sampleRate(), 1048576u);
  EXPECT_EQ(hwConfig->sampleSize(), 0u);
  EXPECT_EQ(hwConfig->sampleLimit(), 500u);
  EXPECT_FALSE(hwConfig->swExport());
}

TEST_F(Root, SampleLimitUntouchedWithoutCapabilityDefault) {
  config->enabledIs(true);
  config->sampleLimitIs(20u);
  hwConfig->sampleLimitIs(9);
  makeRoot()->handleStartup();
  EXPECT_EQ(hwConfig->sampleLimit(), 9u);
}

TEST_F(Root, NullRequiredInputRaisesBeforeAnythingIsWritten) {
  EXPECT_THROW(
      FlowTracking::configSmBaseFactory(config, status, agentDir, nullptr, capabilities, ethDir,
                                        lagDir, subDir, ipStatus, ip6Status, vrfStatus, allIntfDir,
                                        scheduler, FlowTracking::FlowTrackingType(1)),
      Zamo::NullPointerException);
  EXPECT_FALSE(config->publisher().hasSubscribers());
}

TEST_F(Root, WithoutAgentDirStartupAndShutdownRaiseBeforeAnythingIsWritten) {
  config->enabledIs(true);
  config->sampleRateIs(7);
  tracker("t1");
  auto root = FlowTracking::configSmBaseFactory(
      config, status, nullptr, hwConfig, capabilities, ethDir, lagDir, subDir, ipStatus, ip6Status,
      vrfStatus, allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
  EXPECT_THROW(root->handleStartup(), Zamo::NullPointerException);
  EXPECT_THROW(root->handleShutdown(nullptr), Zamo::NullPointerException);
  EXPECT_THAT(log.take(), IsEmpty());
  EXPECT_EQ(hwConfig->sampleRate(), 0u);
  EXPECT_THAT(hwTrackers(), IsEmpty());
}

TEST_F(Root, DestroyingTheRootLeavesTheHardwareTrackers) {
  config->enabledIs(true);
  tracker("t1");
  auto root = makeRoot();
  root->handleStartup();
  root = nullptr;
  EXPECT_THAT(hwTrackers(), ElementsAre("t1"));
  EXPECT_FALSE(config->publisher().hasSubscribers());
}

}  // namespace
