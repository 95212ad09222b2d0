#include <gmock/gmock.h>

#include "model/HwFlowTracking/ExporterConfig.h"
#include "tests/support/FlowTrackerFixture.h"

namespace {

class Input : public FlowTrackingTest::SwitchFixture {
 protected:
  Input() { inputDir->deleteEntity("cli"); }
  Pellix::Ptr<FlowTracking::Config> candidate(std::string const& name, bool enabled) {
    auto c =
        Pellix::ptrCast<FlowTracking::Config>(inputDir->createEntity("FlowTracking::Config", name));
    c->enabledIs(enabled);
    return c;
  }
  void start() {
    input = FlowTracking::configInputSmBaseFactory(
        inputDir, reqDir, status, agentDir, hwConfig, capabilities, ethDir, lagDir, subDir,
        ipStatus, ip6Status, vrfStatus, allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
    input->handleInitializedBase();
    drain();
  }
  std::string rootConfig() const {
    return input->configSm() ? input->configSm()->config()->name() : "";
  }
  Pellix::Ptr<FlowTracking::ConfigInputSmBase> input;
};

TEST_F(Input, SelectionPrefersEnabledCliThenFirstEnabledThenCli) {
  struct Case {
    bool cli, cliEnabled, x, xEnabled;
    char const* chosen;
  } const cases[] = {
      {true, false, true, true, "x"},
      {true, false, false, false, "cli"},
      {true, true, true, true, "cli"},
      {false, false, true, false, ""},
  };
  for (auto const& c : cases) {
    for (auto const& n : {"cli", "x"}) inputDir->deleteEntity(n);
    if (c.x) candidate("x", c.xEnabled);
    if (c.cli) candidate("cli", c.cliEnabled);
    start();
    EXPECT_EQ(rootConfig(), c.chosen) << c.cli << c.cliEnabled << c.x << c.xEnabled;
    input = nullptr;
  }
}

TEST_F(Input, NothingIsSelectedBeforeTheInitialPass) {
  candidate("x", true);
  input = FlowTracking::configInputSmBaseFactory(
      inputDir, reqDir, status, agentDir, hwConfig, capabilities, ethDir, lagDir, subDir, ipStatus,
      ip6Status, vrfStatus, allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
  candidate("y", true);
  drain();
  EXPECT_FALSE(input->configSm());
  input->handleInitializedBase();
  drain();
  EXPECT_EQ(rootConfig(), "x");
}

TEST_F(Input, AnEnabledCliLaterOnlyDisablesTheRootOnce) {
  candidate("x", true)->flowTrackerConfigIs("t");
  auto cli = candidate("cli", false);
  start();
  auto root = input->configSm();
  root->handleStartup();
  EXPECT_EQ(hwTrackers().size(), 1u);
  cli->enabledIs(true);
  drain();
  EXPECT_EQ(input->configSm(), root);
  EXPECT_FALSE(root->isActiveConfig());
  cli->enabledIs(false);
  cli->enabledIs(true);
  drain();
  EXPECT_EQ(input->configSm(), root);
  // The base root ignores isActiveConfig: its configuration is still enabled.
  EXPECT_EQ(hwTrackers().size(), 1u);
}

TEST_F(Input, WithoutRequestDirectoryOrRootTheOperationsChangeNothing) {
  candidate("cli", true);
  input = FlowTracking::configInputSmBaseFactory(
      inputDir, nullptr, status, agentDir, hwConfig, capabilities, ethDir, lagDir, subDir, ipStatus,
      ip6Status, vrfStatus, allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
  input->disableConfig();
  input->handleInitializedBase();
  input->handleReqInput("r");
  EXPECT_FALSE(input->agentReqSm("r"));
  drain();
  ASSERT_EQ(rootConfig(), "cli");
  EXPECT_TRUE(input->configSm()->isActiveConfig());
}

TEST_F(Input, TheRootStaysWhenItsConfigurationLeavesTheDirectory) {
  candidate("cli", true)->flowTrackerConfigIs("t");
  start();
  auto root = input->configSm();
  inputDir->deleteEntity("cli");
  drain();
  EXPECT_EQ(input->configSm(), root);
  EXPECT_TRUE(input->configAll().empty());
}

TEST_F(Input, EachRequestChangeAsksEveryExporterForOneTemplateExport) {
  auto t1 = hwConfig->hwFtConfigIs("t1", FlowTracking::FtId(1));
  auto t2 = hwConfig->hwFtConfigIs("t2", FlowTracking::FtId(2));
  std::vector<Pellix::Ptr<HwFlowTracking::ExporterConfig>> exporters = {
      t1->expConfigIs("e1"), t1->expConfigIs("e2"), t1->expConfigIs("e3"), t2->expConfigIs("e4")};
  auto req =
      Pellix::ptrCast<FlowTracking::AgentReq>(reqDir->createEntity("FlowTracking::AgentReq", "r"));
  start();
  for (auto const& e : exporters) EXPECT_EQ(e->templateExportReq(), 0u);
  req->templateExportReqInc();
  for (auto const& e : exporters) EXPECT_EQ(e->templateExportReq(), 1u);

  // A request replaced by another object of the same name gets a new machine.
  input->hasNotificationActiveIs(false);
  reqDir->deleteEntity("r");
  auto again =
      Pellix::ptrCast<FlowTracking::AgentReq>(reqDir->createEntity("FlowTracking::AgentReq", "r"));
  input->hasNotificationActiveIs(true);
  input->handleReqInput("r");
  again->templateExportReqInc();
  for (auto const& e : exporters) EXPECT_EQ(e->templateExportReq(), 2u);
  reqDir->deleteEntity("r");
  EXPECT_FALSE(input->agentReqSm("r"));
}

// An agent's own input machine builds its own root.
class AgentRoot : public FlowTracking::ConfigSmBase {
 public:
  using ConfigSmBase::ConfigSmBase;
  std::string agentName() override { return "agent"; }
};

class AgentInput : public FlowTracking::ConfigInputSmBase {
 public:
  using ConfigInputSmBase::ConfigInputSmBase;
  void createConfigSm(Pellix::Ptr<FlowTracking::Config const> config) override {
    built.push_back(config->name());
    configSmIs(Zamo::create<AgentRoot>(
        config, status(), agentDir(), hwConfig(), capabilities(), ethPhyIntfStatusDir(),
        ethLagIntfStatusDir(), subIntfStatusDir(), ipStatus(), ip6Status(), allVrfStatusLocal(),
        allIntfStatusDir(), scheduler(), ftrType()));
  }
  std::vector<std::string> built;
};

TEST_F(Input, DerivedInputMachineBuildsItsOwnRootOnce) {
  // The root gets every input handed on: a running sub-interface reaches the hardware.
  auto x = candidate("x", true);
  x->flowTrackerConfigIs("t");
  Pakto::IntfId const sub("Ethernet1.1");
  auto st = subDir->intfStatusIs(sub);
  st->linkStatusIs(Interface::linkStatusUp);
  st->forwardingModelIs(Interface::intfForwardingModelRouted);
  x->flowTrackerIntfConfigIs(sub, "t", FlowTracking::sampleModeSampled);
  auto agent = Zamo::create<AgentInput>(inputDir, reqDir, status, agentDir, hwConfig, capabilities,
                                        ethDir, lagDir, subDir, ipStatus, ip6Status, vrfStatus,
                                        allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
  agent->handleInitializedBase();
  drain();
  candidate("y", true);
  drain();
  EXPECT_EQ(agent->built, (std::vector<std::string>{"x"}));
  agent->configSm()->handleStartup();
  EXPECT_TRUE(agentDir->entityPtr("agent"));
  EXPECT_TRUE(hwConfig->hwIntfFtConfig(sub));
}

}  // namespace
