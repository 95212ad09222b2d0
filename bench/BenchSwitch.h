#pragma once

// A switch for the benchmarks: one enabled configuration with `trackers` trackers and
// `interfaces` Ethernet ports that are up and routed, each bound to a tracker in both
// directions (ingress to tracker i, egress to the next one), hardware room for every tracker,
// and a scheduler that the benchmark drains. The root is built only by start().

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FlowTracker/root/ConfigSmBase.h"
#include "platform/entity/Dir.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace FlowTrackingBench {

class BenchSwitch {
 public:
  BenchSwitch(int trackers, int interfaces) {
    capabilities->maxFlowTrackersIs(static_cast<std::uint32_t>(trackers));
    auto cli = inputDir->createEntity("FlowTracking::Config", "cli");
    config = Pellix::ptrCast<FlowTracking::Config>(cli);
    config->enabledIs(true);
    for (int t = 0; t < trackers; ++t) config->flowTrackerConfigIs(trackerName(t));
    for (int i = 0; i < interfaces; ++i) addInterface(i, trackers);
  }
  BenchSwitch(BenchSwitch const&) = delete;
  BenchSwitch& operator=(BenchSwitch const&) = delete;

  static std::string trackerName(int t) { return "ft" + std::to_string(t); }
  static Pakto::IntfId intfName(int i) {
    return Pakto::IntfId("Ethernet" + std::to_string(i / 64 + 1) + "/" +
                         std::to_string(i % 64 + 1));
  }

  // The interface agent's status entry and the operator's two bindings of port `i`.
  void addInterface(int i, int trackers) {
    auto id = intfName(i);
    auto s = ethDir->intfStatusIs(id);
    s->linkStatusIs(Interface::linkStatusUp);
    s->forwardingModelIs(Interface::intfForwardingModelRouted);
    ports.push_back(s);
    config->flowTrackerIntfConfigIs(id, trackerName(i % trackers), FlowTracking::sampleModeSampled);
    config->flowTrackerEgressIntfConfigIs(id, trackerName((i + 1) % trackers),
                                          FlowTracking::sampleModeSampled);
  }

  void start() {
    root = FlowTracking::configSmBaseFactory(
        config, status, agentDir, hwConfig, capabilities, ethDir, lagDir, subDir, ipStatus,
        ip6Status, vrfStatus, allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
    root->handleStartup();
    drain();
  }

  void drain() {
    if (!scheduler->drain()) {
      std::fprintf(stderr, "the scheduler never settled\n");
      std::exit(1);
    }
  }

  // Both directions of every port hold a hardware entry: the benchmark measures working
  // machines.
  void expectTracked() const {
    if (hwConfig->hwIntfFtConfigAll().size() != ports.size() ||
        hwConfig->hwEgressIntfFtConfigAll().size() != ports.size()) {
      std::fprintf(stderr, "expected %zu tracked ports, found %zu ingress and %zu egress\n",
                   ports.size(), hwConfig->hwIntfFtConfigAll().size(),
                   hwConfig->hwEgressIntfFtConfigAll().size());
      std::exit(1);
    }
  }

  // One link flap of port `i`: down, then up again, with whatever the machines scheduled.
  void flap(std::size_t i) {
    ports[i]->linkStatusIs(Interface::linkStatusDown);
    ports[i]->linkStatusIs(Interface::linkStatusUp);
    drain();
  }

  Pellix::Ptr<Vumo::TaskSchedulerRoot> scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  Pellix::Ptr<Zamo::Dir> inputDir = Zamo::make<Zamo::Dir>("input");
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
  std::vector<Pellix::Ptr<Interface::EthPhyIntfStatus>> ports;
  Pellix::Ptr<FlowTracking::ConfigSmBase> root;
};

}  // namespace FlowTrackingBench
