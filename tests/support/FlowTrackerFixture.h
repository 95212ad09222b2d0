#pragma once

// A small switch for the machines' tests: the candidate configuration "cli", the status, the
// active-agent directory, the hardware configuration and capabilities, the interface and IP
// status, a scheduler that the test drains, and a log sink that records every message.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "FlowTracker/root/ConfigInputSmBase.h"
#include "FlowTracker/root/ConfigSmBase.h"
#include "platform/diagnostics/LogHandle.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace FlowTrackingTest {

// Records the messages written while it is installed, as "ID: text".
class LogRecorder : public Zamo::LogSink {
 public:
  LogRecorder() : previous_(Zamo::logSinkIs(this)) {}
  ~LogRecorder() override { Zamo::logSinkIs(previous_); }
  void write(Zamo::LogHandle const& handle, std::string const& text) override {
    lines.push_back(handle.id() + ": " + text);
  }
  std::vector<std::string> take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;

 private:
  Zamo::LogSink* previous_;
};

class SwitchFixture : public ::testing::Test {
 protected:
  SwitchFixture() {
    capabilities->maxFlowTrackersIs(4);
    cli = inputDir->createEntity("FlowTracking::Config", "cli");
    config = Pellix::ptrCast<FlowTracking::Config>(cli);
  }

  // A root built directly over the fixture's inputs, as an agent would with the factory.
  Pellix::Ptr<FlowTracking::ConfigSmBase> makeRoot(
      FlowTracking::FlowTrackingType type = FlowTracking::FlowTrackingType(1)) {
    return FlowTracking::configSmBaseFactory(config, status, agentDir, hwConfig, capabilities,
                                             ethDir, lagDir, subDir, ipStatus, ip6Status, vrfStatus,
                                             allIntfDir, scheduler, type);
  }

  // Runs every task that is due; fails the test when the tasks never settle.
  void drain() { ASSERT_TRUE(scheduler->drain(100000)); }

  // A tracker in the configuration, with one flow group by default none.
  Pellix::Ptr<FlowTracking::FlowTrackerConfig> tracker(std::string const& name) {
    return config->flowTrackerConfigIs(name);
  }

  // A tracker with an ordinary flow group "g" of both access-list families and two
  // encapsulations (hardware groups "g-IPv4", "g-VxlanIPv4" and "g-VxlanIPv6"), the reserved
  // group "IPv4" and an exporter whose collector has the host name "collector-<tracker>".
  Pellix::Ptr<FlowTracking::FlowTrackerConfig> populatedTracker(std::string const& name,
                                                                std::string const& exporter = "e") {
    auto ft = tracker(name);
    auto g = ft->fgConfigIs("g");
    g->seqnoIs(5);
    g->ipAccessListIs(FlowTracking::AccessList(1, "acl", Acl::aclTypeIpv4));
    g->ip6AccessListIs(FlowTracking::AccessList(3, "acl6", Acl::aclTypeIpv6));
    g->encapTypeIs(FlowTracking::encapIpv4);
    g->encapTypeIs(FlowTracking::encapVxlan);
    ft->fgConfigIs("IPv4")->seqnoIs(1000);
    std::string const host = "collector-" + name;
    ft->expConfigIs(exporter)->collectorHostAndPortIs(host, Pakto::HostAndPort(host, 2055));
    return ft;
  }

  std::vector<std::string> hwTrackers() const {
    std::vector<std::string> names;
    hwConfig->hwFtConfigAll().keysInto(names);
    return names;
  }
  std::uint32_t ftIdOf(std::string const& name) const {
    auto hw = hwConfig->hwFtConfig(name);
    return hw ? hw->ftId().value() : 0;
  }

  LogRecorder log;
  Pellix::Ptr<Vumo::TaskSchedulerRoot> scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  Pellix::Ptr<Zamo::Dir> inputDir = Zamo::make<Zamo::Dir>("input");
  Pellix::Ptr<Zamo::Dir> reqDir = Zamo::make<Zamo::Dir>("requests");
  Pellix::Ptr<Zamo::Entity> cli;
  Pellix::Ptr<FlowTracking::Config> config;
  Pellix::Ptr<FlowTracking::Status> status = Zamo::make<FlowTracking::Status>("status");
  Pellix::Ptr<Zamo::Dir> agentDir = Zamo::make<Zamo::Dir>("agents");
  Pellix::Ptr<HwFlowTracking::Config> hwConfig = Zamo::make<HwFlowTracking::Config>("hw");
  Pellix::Ptr<HwFlowTracking::Capabilities> capabilities =
      Zamo::make<HwFlowTracking::Capabilities>("capabilities");
  Pellix::Ptr<Interface::AllEthPhyIntfStatusDir> ethDir =
      Zamo::make<Interface::AllEthPhyIntfStatusDir>("eth");
  Pellix::Ptr<Interface::EthLagIntfStatusDir> lagDir =
      Zamo::make<Interface::EthLagIntfStatusDir>("lag");
  Pellix::Ptr<Interface::SubIntfStatusDir> subDir = Zamo::make<Interface::SubIntfStatusDir>("sub");
  Pellix::Ptr<Ip::Status> ipStatus = Zamo::make<Ip::Status>("ip");
  Pellix::Ptr<Ip6::Status> ip6Status = Zamo::make<Ip6::Status>("ip6");
  Pellix::Ptr<Ip::AllVrfStatusLocal> vrfStatus = Zamo::make<Ip::AllVrfStatusLocal>("vrf");
  Pellix::Ptr<Interface::AllIntfStatusDir> allIntfDir =
      Zamo::make<Interface::AllIntfStatusDir>("all");
};

// A parameterised test case's name made of its description: "IPv4 list cleared" names
// IPv4ListCleared.
inline std::string camelCase(std::string_view what) {
  std::string name;
  bool wordStarts = true;
  for (unsigned char c : what) {
    if (!std::isalnum(c)) {
      wordStarts = true;
      continue;
    }
    name += static_cast<char>(wordStarts ? std::toupper(c) : c);
    wordStarts = false;
  }
  return name;
}

}  // namespace FlowTrackingTest
