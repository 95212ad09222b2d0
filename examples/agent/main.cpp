// An agent that serves sampled flow tracking on a small switch, written against the library's
// public headers only. It builds the input machine over its own root, commits configuration the
// way a configuration session does, and runs everything on its event loop; a second thread
// stands in for the hardware. Each step prints what changed and checks the state it expects:
// the program exits with 1 and says which state was not reached.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "FlowTracker/copy/FlowTrackingConfigCopyHandlerDir.h"
#include "FlowTracker/hwstatus/HwConfigSm.h"
#include "FlowTracker/root/ConfigInputSmBase.h"
#include "Hardware.h"
#include "Picture.h"
#include "RunUntil.h"
#include "platform/diagnostics/LogHandle.h"
#include "platform/entity/Reflection.h"
#include "platform/session/EntityCopy.h"

namespace {

using namespace FlowTracking;
using Example::picture;
using Example::runUntil;
using Pakto::IntfId;

// Keeps the log messages until the step that caused them prints them.
class LogLines : public Zamo::LogSink {
 public:
  // The sink is registered by address, so the object must stay in place until the destructor
  // clears it. main() declares it first, so that it is destroyed after everything declared later.
  LogLines() { Zamo::logSinkIs(this); }
  ~LogLines() override { Zamo::logSinkIs(nullptr); }
  void write(Zamo::LogHandle const& handle, std::string const& text) override {
    // The hardware's thread runs beside the agent's, so both lists are touched only under the
    // lock. A message goes into both: take() empties `lines_` for printing, while `seen_` keeps
    // the ids of the whole run for seen().
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(handle.id() + ": " + text);
    seen_.push_back(handle.id());
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Moves the lines out and leaves an empty vector in one locked step, so a message that arrives
    // meanwhile lands in the next batch and is neither lost nor printed twice.
    return std::exchange(lines_, {});
  }
  bool seen(std::string const& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(seen_.begin(), seen_.end(), id) != seen_.end();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::string> seen_;
};

// The agent's own root: it hears of every tracker that the hardware configuration publishes.
class ExampleRoot : public ConfigSmBase {
 public:
  using ConfigSmBase::ConfigSmBase;
  std::string agentName() override { return "example"; }
  void handleFlowTracker(std::string const& ftName) override {
    ConfigSmBase::handleFlowTracker(ftName);
    // One entry per call, not per tracker: a repeated call for the same name would count again in
    // the check for exactly two after the first commit.
    published.push_back(ftName);
  }
  std::vector<std::string> published;
};

// The switch's state that the agent hands to the library.
struct Switch {
  // main() plays the switch by writing the capabilities, interfaces and addresses here. The
  // results are read from `hwConfig` and `status`, which the pictures and the checks look at.
  Pellix::Ptr<Zamo::Dir> inputDir = Zamo::make<Zamo::Dir>("input");
  Pellix::Ptr<Zamo::Dir> reqDir = Zamo::make<Zamo::Dir>("requests");
  Pellix::Ptr<Status> status = Zamo::make<Status>("status");
  Pellix::Ptr<Zamo::Dir> agentDir = Zamo::make<Zamo::Dir>("agents");
  Pellix::Ptr<HwFlowTracking::Config> hwConfig = Zamo::make<HwFlowTracking::Config>("hwConfig");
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

// The input machine that builds ExampleRoot for the selected configuration.
class ExampleInput : public ConfigInputSmBase {
 public:
  ExampleInput(Switch const& sw, Pellix::Ptr<Vumo::TaskSchedulerRoot> const& scheduler)
      : ConfigInputSmBase(sw.inputDir, sw.reqDir, sw.status, sw.agentDir, sw.hwConfig,
                          sw.capabilities, sw.ethDir, sw.lagDir, sw.subDir, sw.ipStatus,
                          sw.ip6Status, sw.vrfStatus, sw.allIntfDir, scheduler,
                          flowTrackingSampled) {}
  // Hands the new root to the base through configSmIs(), where main() fetches it with configSm().
  // The root is made as an ExampleRoot here, which is what main()'s cast to that type depends on.
  void createConfigSm(Pellix::Ptr<Config const> config) override {
    configSmIs(Zamo::create<ExampleRoot>(
        config, status(), agentDir(), hwConfig(), capabilities(), ethPhyIntfStatusDir(),
        ethLagIntfStatusDir(), subIntfStatusDir(), ipStatus(), ip6Status(), allVrfStatusLocal(),
        allIntfStatusDir(), scheduler(), ftrType()));
  }
};

// Prints each step and what it changed, and ends the run when an expected state is missing.
class Steps {
 public:
  // Both are kept by reference and must outlive this object.
  Steps(LogLines& log, Switch const& sw) : log_(log), sw_(sw) {}

  void begin(std::string const& what) { std::printf("\n%d. %s\n", ++step_, what.c_str()); }
  // Runs the loop until `done`, then prints the log lines and the pictures that changed.
  void expect(Vumo::EventLoop& loop, char const* state, std::function<bool()> const& done) {
    // Each call has runUntil()'s five seconds to itself. fail() does not return, so the lines
    // below run only once the state is reached.
    if (!runUntil(loop, done)) fail(state);
    for (auto const& line : log_.take()) std::printf("   log: %s\n", line.c_str());
    // Compared with the pictures of the previous expect(). The stored ones start empty and
    // picture() never returns an empty string, so the first call prints both.
    std::string const hw = picture(*sw_.hwConfig), status = picture(*sw_.status);
    if (hw != hw_) std::printf("   hardware configuration:\n%s", hw.c_str());
    if (status != status_) std::printf("   status:\n%s", status.c_str());
    hw_ = hw;
    status_ = status;
    std::printf("   ok: %s\n", state);
  }
  [[noreturn]] void fail(char const* state) {
    // Shows both pictures whole, changed or not, since the missing state may lie in a part that
    // never changed.
    for (auto const& line : log_.take()) std::printf("   log: %s\n", line.c_str());
    std::printf("   hardware configuration:\n%s   status:\n%s", picture(*sw_.hwConfig).c_str(),
                picture(*sw_.status).c_str());
    std::fprintf(stderr, "agent: step %d: expected state not reached: %s\n", step_, state);
    // std::_Exit runs no destructors and need not flush the streams, so what is still buffered
    // goes out here.
    std::fflush(nullptr);
    // The hardware's thread may be anywhere: leave without unwinding.
    std::_Exit(1);
  }

 private:
  LogLines& log_;
  Switch const& sw_;
  int step_ = 0;
  std::string hw_, status_;
};

// The candidate configuration as an operator would write it in a configuration session.
void writeCandidate(Config& c) {
  // Edits the candidate only; the running configuration stays as it is until commit() copies this
  // onto it.
  c.enabledIs(true);
  c.sampleRateIs(16384);
  // One more than the two trackers that main() allows the hardware, so that one has to wait for a
  // place.
  for (char const* name : {"ft1", "ft2", "ft3"}) c.flowTrackerConfigIs(name);

  auto ft1 = c.flowTrackerConfig("ft1");
  auto exporter = ft1->expConfigIs("exp1");
  exporter->localIntfIs("Ethernet1");
  exporter->exportFormatIs(exportFormatIpfix);
  // The first argument is the key: later steps delete this collector and look for it in the
  // hardware configuration by "localhost".
  exporter->collectorHostAndPortIs("localhost", Pakto::HostAndPort("localhost", 4739));
  auto group = ft1->fgConfigIs("web");
  group->seqnoIs(10);
  group->ipAccessListIs(AccessList(1, "web-acl", Acl::aclTypeIpv4));
  group->encapTypeIs(encapIpv4);
  // The group refers to its exporter by name, which has to match the one given to expConfigIs()
  // above.
  group->expNameIs("exp1");

  // Bindings name their tracker too. ft1 is bound in both directions, ft2 on ingress only, and ft3
  // not at all until a later commit.
  c.flowTrackerIntfConfigIs(IntfId("Ethernet1"), "ft1", sampleModeSampled);
  c.flowTrackerIntfConfigIs(IntfId("Port-Channel1"), "ft2", sampleModeSampled);
  c.flowTrackerEgressIntfConfigIs(IntfId("Ethernet3.100"), "ft1", sampleModeSampled);
}

// Returns 0 for a tracker that is not in hardware. The checks use the result as a truth value, so
// a tracker with id 0 would count as absent.
std::uint32_t ftId(Switch const& sw, std::string const& name) {
  auto t = sw.hwConfig->hwFtConfig(name);
  return t ? t->ftId().value() : 0;
}

// An interface without an assignment and an assignment without a tracker both give the empty
// string.
std::string ingress(Switch const& sw, char const* intf) {
  auto a = sw.hwConfig->hwIntfFtConfig(IntfId(intf));
  return a && a->ftConfig() ? a->ftConfig()->name() : "";
}

std::string egress(Switch const& sw, char const* intf) {
  auto a = sw.hwConfig->hwEgressIntfFtConfig(IntfId(intf));
  return a && a->ftConfig() ? a->ftConfig()->name() : "";
}

// A tracker that has no status yet counts as inactive, so the check can be polled before the
// library has written one.
bool trackerActive(Switch const& sw, std::string const& name) {
  auto t = sw.status->ftStatus(name);
  return t && t->active();
}

// False as soon as the tracker's status or the exporter's is missing.
bool exporterActive(Switch const& sw, std::string const& ft, std::string const& exp) {
  auto t = sw.status->ftStatus(ft);
  auto e = t ? t->expStatus(exp) : nullptr;
  return e && e->active();
}

}  // namespace

int main() {
  // Line buffering even when the output goes to a pipe or a file, so that each finished line is
  // out before the next one is made.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  LogLines log;
  // The loop comes first: the resolver and the mirrors find it on this thread.
  auto loop = Zamo::make<Vumo::EventLoop>();
  auto scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  Switch sw;
  Steps steps(log, sw);

  // The hardware: two trackers at most, an exporter and a collector each at most two.
  sw.capabilities->flowTrackingSupportedIs(true);
  sw.capabilities->maxFlowTrackersIs(2);
  sw.capabilities->maxExportersPerTrackerIs(2);
  sw.capabilities->maxCollectorsPerExporterIs(2);
  sw.capabilities->flowGroupConfigSupportedIs(true);

  // The interfaces: Ethernet1 with the exporter's source address, Port-Channel1 over Ethernet2,
  // and the sub-interface Ethernet3.100; all up and routing.
  auto up = [](auto s) {
    // The parameter is generic because Ethernet, port channel and sub-interface statuses have
    // different types. Returning it lets the caller keep the status or go on with it, as the port
    // channel does to add its member.
    s->linkStatusIs(Interface::linkStatusUp);
    s->forwardingModelIs(Interface::intfForwardingModelRouted);
    return s;
  };
  // Kept because later steps take the link down and up again through this pointer.
  auto eth1 = up(sw.ethDir->intfStatusIs(IntfId("Ethernet1")));
  auto eth2 = up(sw.ethDir->intfStatusIs(IntfId("Ethernet2")));
  up(sw.ethDir->intfStatusIs(IntfId("Ethernet3")));
  up(sw.lagDir->intfStatusIs(IntfId("Port-Channel1")))->memberIs(IntfId("Ethernet2"), eth2);
  up(sw.subDir->intfStatusIs(IntfId("Ethernet3.100")));
  // The IPv4 and the IPv6 status share this one object, but only the IPv4 side is given an
  // address. The checks accordingly ask for exporter4Resolved and not for its IPv6 counterpart.
  auto l3 = Zamo::make<L3::Intf::Status>(IntfId("Ethernet1"));
  sw.ipStatus->ipIntfStatusIs(IntfId("Ethernet1"), l3)->addrIs(Pakto::IpAddr("10.0.0.1"));
  sw.ip6Status->intfIs(IntfId("Ethernet1"), l3);
  // Only Ethernet1 is entered here, the interface that exporter exp1 names as its local one.
  sw.allIntfDir->intfStatusIs(IntfId("Ethernet1"), eth1);

  // The running configuration "cli", empty until the first commit, and what commits onto it.
  auto cli = Pellix::ptrCast<Config>(sw.inputDir->createEntity("FlowTracking::Config", "cli"));
  auto handlers = flowTrackingConfigCopyHandlerDirFactory("copyHandlers");
  // Both handlers are initialized, by method name, before the session receives them.
  Zamo::call(*handlers->flowTrackerCopyHandlerIs(), "initialize");
  Zamo::call(*handlers->flowGroupCopyHandlerIs(), "initialize");
  auto session = Cli::Session::EntityCopy::EntityCopyIs();
  // Registered under the type's name and ahead of the first commit, so that the handlers are in
  // place for every copy.
  session->handlerIs("FlowTracking::FlowTrackerConfig", handlers->flowTrackerCopyHandlerIs());
  session->handlerIs("FlowTracking::FlowGroup", handlers->flowGroupCopyHandlerIs());
  auto candidate = Zamo::make<Config>("candidate");
  // Copies the whole candidate onto "cli". The candidate lives on, and each later step edits it
  // further, so a commit carries everything configured so far and not just the last edit. The
  // expect() after it runs the loop until the effects show.
  auto commit = [&] { session->copyEntity(cli, candidate, "cli"); };

  steps.begin("Start the agent: the input machine selects \"cli\" and builds the root");
  auto input = Zamo::create<ExampleInput>(sw, scheduler);
  // Called on the finished object: a virtual call from the base's constructor would not reach
  // ExampleInput's createConfigSm().
  input->handleInitializedBase();
  steps.expect(*loop, "the root is built", [&] { return bool(input->configSm()); });
  // Taken only after the step above has seen configSm() set, since the calls on `root` below need
  // it.
  auto root = Pellix::ptrCast<ExampleRoot>(input->configSm());
  root->handleStartup();
  steps.expect(*loop, "the agent is registered as \"example\"",
               [&] { return bool(sw.agentDir->entityPtr("example")); });

  steps.begin(
      "Commit three trackers (the hardware takes two), a flow group, an exporter to "
      "\"localhost\" and interface bindings");
  writeCandidate(*candidate);
  commit();
  // The predicate is polled from the start, before these entities exist, so every pointer is
  // tested ahead of its use; a non-null `e` implies a non-null `t`. With three trackers and a
  // limit of two, ft3 has a status that gives the limit as its reason but no hardware tracker, so
  // its ftId() is 0, and the root has heard of two.
  steps.expect(*loop, "ft1 and ft2 are in hardware, ft3 waits, localhost is resolved", [&] {
    auto t = sw.hwConfig->hwFtConfig("ft1");
    auto e = t ? t->expConfig("exp1") : nullptr;
    auto ft3 = sw.status->ftStatus("ft3");
    return ftId(sw, "ft1") && ftId(sw, "ft2") && !ftId(sw, "ft3") && ft3 &&
           ft3->inactiveReason() == flowTrackerLimitReached && e && e->exporter4Resolved() &&
           e->collectorIpAndPortAll().contains("localhost") && t->hwFgConfigAll().size() > 0 &&
           ingress(sw, "Ethernet1") == "ft1" && ingress(sw, "Port-Channel1") == "ft2" &&
           egress(sw, "Ethernet3.100") == "ft1" && root->published.size() == 2;
  });

  steps.begin(
      "Start the hardware: the configuration is mirrored to its thread, which marks "
      "resolved exporters ready; the feedback tree reports them");
  // Built on this thread with this thread's loop, as the mirror back delivers its records here.
  Example::Hardware hardware(sw.hwConfig, loop);
  auto feedbackTree = hwConfigSmFactory(flowTrackingSampled, sw.hwConfig, sw.status);
  // The flag makes a full circle: exp1's resolution is mirrored to the hardware's thread, which
  // marks its copy ready; that copy is mirrored back, the readiness is written into `hwConfig`,
  // and the feedback tree turns it into the exporter's status. All but the hardware's part needs
  // this loop to run.
  steps.expect(*loop, "exporter exp1 of ft1 is active",
               [&] { return exporterActive(sw, "ft1", "exp1"); });

  steps.begin("Ethernet1 goes down");
  // This is the very status entered in `ethDir`, so the write is the event itself. No commit is
  // involved: the configuration still binds ft1 to Ethernet1.
  eth1->linkStatusIs(Interface::linkStatusDown);
  steps.expect(*loop, "ft1 is off Ethernet1", [&] { return ingress(sw, "Ethernet1").empty(); });

  steps.begin("Ethernet1 comes back up");
  // The binding was never removed, so the link state alone has to bring the assignment back.
  eth1->linkStatusIs(Interface::linkStatusUp);
  steps.expect(*loop, "ft1 is on Ethernet1 again",
               [&] { return ingress(sw, "Ethernet1") == "ft1"; });

  steps.begin("Commit: exporter exp1 sends to 192.0.2.10 instead of localhost");
  auto exp1 = candidate->flowTrackerConfig("ft1")->expConfig("exp1");
  // Without this removal the exporter would have two collectors, which the limit of two allows,
  // and the check for exactly one would fail.
  exp1->collectorHostAndPortDel("localhost");
  exp1->collectorHostAndPortIs("192.0.2.10", Pakto::HostAndPort("192.0.2.10", 4739));
  commit();
  steps.expect(*loop, "exp1 has the one collector 192.0.2.10", [&] {
    // Dereferenced without tests: the check relies on ft1 and exp1 staying in the hardware
    // configuration while the commit takes effect.
    auto e = sw.hwConfig->hwFtConfig("ft1")->expConfig("exp1");
    return e->collectorIpAndPortAll().size() == 1 &&
           e->collectorIpAndPortAll().contains("192.0.2.10");
  });

  steps.begin("Commit: tracker ft1 is removed and its interfaces move to ft3");
  // Frees one of the two hardware places, which the waiting ft3 can then take. Port-Channel1 keeps
  // its binding to ft2.
  candidate->flowTrackerConfigDel("ft1");
  candidate->flowTrackerIntfConfigDel(IntfId("Ethernet1"));
  candidate->flowTrackerIntfConfigIs(IntfId("Ethernet1"), "ft3", sampleModeSampled);
  candidate->flowTrackerEgressIntfConfigDel(IntfId("Ethernet3.100"));
  candidate->flowTrackerEgressIntfConfigIs(IntfId("Ethernet3.100"), "ft3", sampleModeSampled);
  commit();
  steps.expect(*loop, "ft3 got the freed hardware tracker and ft1's interfaces", [&] {
    // Looking at feedback() makes the step wait for the removal to travel to the hardware's thread
    // and back, not just for the agent's own side. The log is searched over the whole run, not
    // this step alone.
    return !ftId(sw, "ft1") && ftId(sw, "ft3") && trackerActive(sw, "ft3") &&
           ingress(sw, "Ethernet1") == "ft3" && egress(sw, "Ethernet3.100") == "ft3" &&
           !hardware.feedback()->hwFtConfig("ft1") && log.seen("FLOWTRACKING_EXPORTER_INACTIVE");
  });

  steps.begin("Commit: the configuration is disabled");
  // ft2, ft3 and their bindings stay in the candidate, so it is this switch alone that has to
  // empty the hardware configuration.
  candidate->enabledIs(false);
  commit();
  steps.expect(*loop, "no tracker is left in hardware", [&] {
    return sw.hwConfig->hwFtConfigAll().empty() && sw.hwConfig->hwIntfFtConfigAll().empty() &&
           sw.hwConfig->hwEgressIntfFtConfigAll().empty();
  });

  steps.begin("Shut down: the agent leaves, the mirrors end with their handshake");
  AgentBase::CAgent agent("example");
  // The root is shut down while the mirrors still run, and the feedback tree is released before
  // the hardware goes.
  root->handleShutdown(&agent);
  feedbackTree = nullptr;
  // Runs this thread's loop while the mirror back ends, then joins the hardware's thread. A false
  // result means that one of the two mirrors did not let go in time.
  if (!hardware.shutdown()) steps.fail("the hardware's thread ends");
  steps.expect(*loop, "the agent is gone from the active agents",
               [&] { return !sw.agentDir->entityPtr("example"); });

  for (char const* id : {"FLOWTRACKING_ACTIVE", "FLOWTRACKING_INACTIVE",
                         "FLOWTRACKING_TRACKER_ACTIVE", "FLOWTRACKING_TRACKER_INACTIVE",
                         "FLOWTRACKING_COLLECTOR_ACTIVE", "FLOWTRACKING_COLLECTOR_INACTIVE",
                         "FLOWTRACKING_EXPORTER_ACTIVE", "FLOWTRACKING_EXPORTER_INACTIVE"}) {
    // The temporary string lives to the end of the full expression, and fail() ends the program
    // inside it, so the pointer stays valid for as long as it is used.
    if (!log.seen(id)) steps.fail((std::string("message ") + id + " was logged").c_str());
  }
  std::printf("\nagent: every step reached its state; all eight kinds of message were logged\n");
  return 0;
}
