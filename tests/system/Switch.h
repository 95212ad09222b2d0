#pragma once

// One simulated switch: the entities that outlive the agent (configuration and agent requests,
// status, hardware configuration and capabilities, interface and IP status), the agent's input
// machine with the root it builds over them, the hardware side's status tree, and a synchronous
// mirror of the hardware configuration. `sync` writes into the entities whatever differs from a
// model, so the same call drives a running switch step by step and builds a fresh one in a
// single pass.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FlowTracker/hwstatus/HwConfigSm.h"
#include "FlowTracker/mirror/HwConfigMirror.h"
#include "FlowTracker/root/ConfigInputSmBase.h"
#include "platform/runtime/TaskSchedulerRoot.h"
#include "tests/system/Model.h"

namespace FlowTrackingSim {

// The mirroring settings of a model's flow group.
FlowTracking::MirrorConfig mirrorConfig(Mirroring const& m);

class Switch {
 public:
  // `mirrored`: keep a copy of the hardware configuration through the mirror.
  explicit Switch(Limits const& limits, bool mirrored);
  ~Switch();
  Switch(Switch const&) = delete;
  Switch& operator=(Switch const&) = delete;

  // Writes what differs from `m` into the entities; with the agent up, also the resolver's
  // answers into its record directory. A hook may change `m` and sync again meanwhile: this
  // call goes on from the model as it found it, and a later one writes the rest.
  void sync(Model const& m);
  // Builds the agent over the entities: its input machine selects the configuration and builds
  // the root, which is active but has not applied the configuration yet.
  void build();
  // The root's start-up: its first pass over the whole configuration.
  void startUp(Model const& m);
  void start(Model const& m) {
    build();
    startUp(m);
  }
  // The agent goes, after its shut-down when `shutdown`; the hardware configuration and status
  // stay.
  void stop(bool shutdown = false);
  bool running() const { return bool(root_); }
  // Runs every due task; false when they do not settle.
  bool drain();
  // The hardware exporters that each template request since the last call reached, one entry
  // per exporter and request, as the running agent must have served them.
  std::vector<Pellix::Ptr<HwFlowTracking::ExporterConfig const>> takeServed() {
    return std::exchange(served_, {});
  }

  // The agent's input machine builds this root: a reporting root (tests/support/ReportingRoot.h)
  // that calls `onHook` before and after the base's work of every virtual operation, with the
  // operation and the side ("configEnabled/0 after") and the tracker it is called for (empty
  // where there is none); `onHook` may change the configuration there and then.
  Pellix::Ptr<FlowTracking::ConfigSmBase> makeRoot(Pellix::Ptr<FlowTracking::Config const> config);
  std::function<void(std::string const& hook, std::string const& tracker)> onHook;
  // How often the library called each operation of the root, and how many global passes began.
  std::map<std::string, std::uint64_t> operationCalls;
  std::uint64_t globalPasses = 0;

  Pellix::Ptr<FlowTracking::ConfigInputSmBase> const& input() const { return input_; }
  Pellix::Ptr<FlowTracking::ConfigSmBase> const& root() const { return root_; }
  Pellix::Ptr<Zamo::Dir> const& requestDir() const { return reqDir_; }
  Pellix::Ptr<FlowTracking::Config> config;
  Pellix::Ptr<FlowTracking::Status> status;
  Pellix::Ptr<HwFlowTracking::Config> hwConfig;
  Pellix::Ptr<HwFlowTracking::Config> hwCopy;  // null unless mirrored
  Pellix::Ptr<HwFlowTracking::Capabilities> capabilities;
  Pellix::Ptr<Ip::AllVrfStatusLocal> vrfStatus;

 private:
  void syncTrackers(Model const& m);
  void syncTracker(FlowTracking::FlowTrackerConfig& ft, Tracker const& t);
  void syncCongestion(FlowTracking::FlowTrackerConfig& ft, Congestion const& c);
  void syncBindings(Model const& m, bool egress);
  void syncGlobals(Globals const& g);
  void syncIntfs(Model const& m);
  void syncMembers(Pakto::IntfId const& lag, Intf const& i);
  void syncAnswers(Model const& m);
  void syncRequests(Model const& m);

  Pellix::Ptr<Vumo::TaskSchedulerRoot> scheduler_;
  Pellix::Ptr<Zamo::Dir> inputDir_;
  Pellix::Ptr<Zamo::Dir> reqDir_;
  Pellix::Ptr<Zamo::Dir> agentDir_;
  Pellix::Ptr<Interface::AllEthPhyIntfStatusDir> ethDir_;
  Pellix::Ptr<Interface::EthLagIntfStatusDir> lagDir_;
  Pellix::Ptr<Interface::SubIntfStatusDir> subDir_;
  Pellix::Ptr<Ip::Status> ipStatus_;
  Pellix::Ptr<Ip6::Status> ip6Status_;
  Pellix::Ptr<Interface::AllIntfStatusDir> allIntfDir_;
  std::map<std::string, Pellix::Ptr<L3::Intf::Status>> l3_;
  Pellix::Ptr<FlowTracking::ConfigInputSmBase> input_;
  Pellix::Ptr<FlowTracking::ConfigSmBase> root_;
  Pellix::Ptr<FlowTracking::HwConfigSm> hwStatusTree_;
  Pellix::Ptr<HwFlowTracking::XtConfigSm> mirror_;
  std::map<std::string, Answer> written_;  // answers in the agent's record directory
  // Per tracker, the congestion settings entity written and the generation it stands for.
  std::map<std::string, std::pair<Pellix::Ptr<FlowTracking::CongestionConfig>, std::uint32_t>>
      congestion_;
  std::map<std::string, std::uint32_t> requestGeneration_;
  std::vector<Pellix::Ptr<HwFlowTracking::ExporterConfig const>> served_;
};

}  // namespace FlowTrackingSim
