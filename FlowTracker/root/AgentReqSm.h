#pragma once

#include <string>

#include "FlowTracker/root/Machine.h"
#include "model/FlowTracking/AgentReq.h"
#include "model/HwFlowTracking/Config.h"

namespace FlowTracking {

// Serves one agent request: each change of the request asks every hardware exporter of every
// hardware tracker for one more template export. Nothing is served at construction.
// Thread: the agent's event-loop thread.
class PELLIX_EXPORT AgentReqSm : public Zamo::PtrInterface {
 public:
  using Self = AgentReqSm;
  static Pellix::Ptr<AgentReqSm> AgentReqSmIs(std::string const& name,
                                              Pellix::Ptr<AgentReq const> const& agentReq,
                                              Pellix::Ptr<HwFlowTracking::Config> const& hwConfig);
  AgentReqSm(std::string name, Pellix::Ptr<AgentReq const> const& agentReq,
             Pellix::Ptr<HwFlowTracking::Config> const& hwConfig);
  ~AgentReqSm() override;

  void handleReq();
  std::string const& name() const { return name_; }
  Pellix::Ptr<AgentReq const> const& agentReq() const { return agentReq_.ptr(); }
  bool zamoInputsEqual(Pellix::Ptr<AgentReq const> const& agentReq,
                       Pellix::Ptr<HwFlowTracking::Config> const& hwConfig) const {
    return agentReq_.ptr() == agentReq && hwConfig_ == hwConfig;
  }

  using agentReqDispatch =
      Zamo::Dispatch<Zamo::On<AgentReq::templateExportReqAttr, &Self::handleReq>>;

 private:
  std::string name_;
  Zamo::Input<AgentReq const, agentReqDispatch> agentReq_;
  Pellix::Ptr<HwFlowTracking::Config> hwConfig_;
};

PELLIX_EXPORT Pellix::Ptr<AgentReqSm> agentReqSmFactory(
    std::string const& name, Pellix::Ptr<AgentReq const> const& agentReq,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig);

}  // namespace FlowTracking
