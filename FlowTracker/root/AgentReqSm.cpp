#include "FlowTracker/root/AgentReqSm.h"

#include "model/HwFlowTracking/ExporterConfig.h"
#include "model/HwFlowTracking/FtConfig.h"

namespace FlowTracking {

Pellix::Ptr<AgentReqSm> AgentReqSm::AgentReqSmIs(
    std::string const& name, Pellix::Ptr<AgentReq const> const& agentReq,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig) {
  requireInput(hwConfig, "hwConfig");
  return Zamo::create<AgentReqSm>(name, agentReq, hwConfig);
}

Pellix::Ptr<AgentReqSm> agentReqSmFactory(std::string const& name,
                                          Pellix::Ptr<AgentReq const> const& agentReq,
                                          Pellix::Ptr<HwFlowTracking::Config> const& hwConfig) {
  return AgentReqSm::AgentReqSmIs(name, agentReq, hwConfig);
}

AgentReqSm::AgentReqSm(std::string name, Pellix::Ptr<AgentReq const> const& agentReq,
                       Pellix::Ptr<HwFlowTracking::Config> const& hwConfig)
    : name_(std::move(name)), agentReq_(this, agentReq), hwConfig_(hwConfig) {}

AgentReqSm::~AgentReqSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

void AgentReqSm::handleReq() {
  FT_TRACE(4, "AgentReqSm::handleReq %s", name_);
  for (auto const& tracker : hwConfig_->hwFtConfigAll()) {
    for (auto const& exporter : tracker.value->expConfigAll())
      exporter.value->templateExportReqInc(1);
  }
}

}  // namespace FlowTracking
