// Builds a root over fresh entities with the exported factory, starts it and checks that the
// hardware configuration received the disabled-state sample rate.

#include <cstdio>

#include "FlowTracker/root/ConfigSmBase.h"

int main() {
  auto config = Zamo::make<FlowTracking::Config>("cli");
  auto status = Zamo::make<FlowTracking::Status>("status");
  auto agents = Zamo::make<Zamo::Dir>("agents");
  auto hwConfig = Zamo::make<HwFlowTracking::Config>("hw");
  auto root = FlowTracking::configSmBaseFactory(
      config, status, agents, hwConfig, Zamo::make<HwFlowTracking::Capabilities>("capabilities"),
      Zamo::make<Interface::AllEthPhyIntfStatusDir>("eth"),
      Zamo::make<Interface::EthLagIntfStatusDir>("lag"),
      Zamo::make<Interface::SubIntfStatusDir>("sub"), Zamo::make<Ip::Status>("ip"),
      Zamo::make<Ip6::Status>("ip6"), Zamo::make<Ip::AllVrfStatusLocal>("vrf"),
      Zamo::make<Interface::AllIntfStatusDir>("all"),
      Vumo::TaskSchedulerRoot::findOrCreateScheduler(), FlowTracking::flowTrackingSampled);
  root->ftLogDisabledIs(true);
  root->handleStartup();
  if (hwConfig->sampleRate() != 1048576u || !agents->entityPtr("base")) {
    std::fprintf(stderr, "consumer: unexpected hardware configuration (sample rate %u)\n",
                 unsigned(hwConfig->sampleRate()));
    return 1;
  }
  std::puts("consumer: ok");
  return 0;
}
