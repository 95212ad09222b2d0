#pragma once

// One simulated switch: the entities that outlive the agent (configuration, status, hardware
// configuration and capabilities, interface and IP status), the agent's root machine over them,
// the hardware side's status tree, and a synchronous mirror of the hardware configuration.
// `sync` writes into the entities whatever differs from a model, so the same call drives a
// running switch step by step and builds a fresh one in a single pass.

#include <map>
#include <string>

#include "FlowTracker/hwstatus/HwConfigSm.h"
#include "FlowTracker/mirror/HwConfigMirror.h"
#include "FlowTracker/root/ConfigSmBase.h"
#include "platform/runtime/TaskSchedulerRoot.h"
#include "tests/system/Model.h"

namespace FlowTrackingSim {

class Switch {
 public:
  // `mirrored`: keep a copy of the hardware configuration through the mirror.
  explicit Switch(Limits const& limits, bool mirrored);
  ~Switch();
  Switch(Switch const&) = delete;
  Switch& operator=(Switch const&) = delete;

  // Writes what differs from `m` into the entities; with the agent up, also the resolver's
  // answers into its record directory.
  void sync(Model const& m);
  // Builds the agent over the entities and starts it; it finds the answers of `m` in place.
  void start(Model const& m);
  // The agent goes; the hardware configuration and status stay.
  void stop();
  bool running() const { return bool(root_); }
  // Runs every due task; false when they do not settle.
  bool drain();

  Pellix::Ptr<FlowTracking::ConfigSmBase> const& root() const { return root_; }
  Pellix::Ptr<FlowTracking::Config> config;
  Pellix::Ptr<FlowTracking::Status> status;
  Pellix::Ptr<HwFlowTracking::Config> hwConfig;
  Pellix::Ptr<HwFlowTracking::Config> hwCopy;  // null unless mirrored
  Pellix::Ptr<HwFlowTracking::Capabilities> capabilities;
  Pellix::Ptr<Ip::AllVrfStatusLocal> vrfStatus;

 private:
  void syncTrackers(Model const& m);
  void syncTracker(FlowTracking::FlowTrackerConfig& ft, Tracker const& t);
  void syncBindings(Model const& m, bool egress);
  void syncIntfs(Model const& m);
  void syncAnswers(Model const& m);

  Pellix::Ptr<Vumo::TaskSchedulerRoot> scheduler_;
  Pellix::Ptr<Zamo::Dir> agentDir_;
  Pellix::Ptr<Interface::AllEthPhyIntfStatusDir> ethDir_;
  Pellix::Ptr<Interface::EthLagIntfStatusDir> lagDir_;
  Pellix::Ptr<Interface::SubIntfStatusDir> subDir_;
  Pellix::Ptr<Ip::Status> ipStatus_;
  Pellix::Ptr<Ip6::Status> ip6Status_;
  Pellix::Ptr<Interface::AllIntfStatusDir> allIntfDir_;
  std::map<std::string, Pellix::Ptr<L3::Intf::Status>> l3_;
  Pellix::Ptr<FlowTracking::ConfigSmBase> root_;
  Pellix::Ptr<FlowTracking::HwConfigSm> hwStatusTree_;
  Pellix::Ptr<HwFlowTracking::XtConfigSm> mirror_;
  std::map<std::string, Answer> written_;  // answers in the agent's record directory
};

}  // namespace FlowTrackingSim
