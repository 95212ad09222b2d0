// Every exported factory of the library, given each of its pointer arguments null in turn. A
// required argument is refused with the null-argument error naming it, before anything is
// built; without an optional one the machine is built and then driven, and works. Nothing
// crashes, and once the caller lets go nothing stays subscribed to the inputs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FlowTracker/copy/FlowGroupCopyHandler.h"
#include "FlowTracker/copy/FlowTrackerCopyHandler.h"
#include "FlowTracker/copy/FlowTrackingConfigCopyHandlerDir.h"
#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/hwstatus/HwConfigSm.h"
#include "FlowTracker/hwstatus/HwExpConfigSm.h"
#include "FlowTracker/hwstatus/HwFtConfigSm.h"
#include "FlowTracker/interfaces/IntfStatusSm.h"
#include "FlowTracker/mirror/ConfigReqMirror.h"
#include "FlowTracker/mirror/HwConfigMirror.h"
#include "FlowTracker/mirror/HwStatusMirror.h"
#include "FlowTracker/mirror/IntfIndexMapMirror.h"
#include "FlowTracker/mirror/VrfIdMapMirror.h"
#include "FlowTracker/root/ConfigInputSmBase.h"
#include "FlowTracker/root/IntfIndexMap.h"
#include "FlowTracker/tracker/CongestionConfigSm.h"
#include "FlowTracker/tracker/FgConfigSm.h"
#include "FlowTracker/tracker/FtConfigSm.h"
#include "model/FlowTracking/AgentReq.h"
#include "platform/runtime/EventLoop.h"
#include "tests/support/FlowTrackerFixture.h"

namespace {

using namespace FlowTracking;
using Pakto::IntfId;

// One exported factory: its pointer arguments in order, each with whether it must be given, and
// a run that calls the factory (with the argument named by `nulled` given null) and then drives
// what it built.
using Arg = std::pair<std::string, bool>;
using Args = std::vector<Arg>;
// The list of names and the run are tied together only by strings. check() walks `args`, puts one
// name at a time into `nulled`, and calls `run` again for each of them, so a factory with 13
// pointer arguments is run 14 times, the first time with nothing left out.
struct Factory {
  std::string name;
  // Each name must be spelled as in the matching in() call inside `run` and as in the library's
  // error message. If no in() call used a required name, the run would fail as accepted; an
  // optional name without an in() call would pass without testing anything. The empty name is
  // reserved for the call that leaves nothing out.
  Args args;
  // Called repeatedly on the same fixture objects, so it must be repeatable, and it must let go of
  // what it built before it returns, because subscribers are counted right afterwards.
  std::function<void()> run;
};

// An agent's own input machine over the library's.
class AgentInput : public ConfigInputSmBase {
 public:
  using ConfigInputSmBase::ConfigInputSmBase;
};

// The truth value matters and not only the name: check() compares it directly with `built`, so a
// required argument has to be true and an optional one false.
constexpr bool required = true;
constexpr bool optional = false;

// The inputs are built once and shared by all the runs in the test. check() sets `nulled` and
// clears `built`, the lambdas pass their arguments through in() and the result through made(), and
// check() then judges from these two fields whether a refusal came at the right moment. A run that
// changes an input should therefore undo it, or pick a new value relative to the current one.
class Factories : public FlowTrackingTest::SwitchFixture {
 protected:
  // A switch with one tracker that has an exporter, a flow group and congestion settings, and
  // runs on an Ethernet interface, a LAG with a member and a sub-interface.
  Factories() {
    // Nothing is subscribed by this class yet, so the configuration can be filled in any order
    // that respects its own pointers. The members with default initialisers, such as `congestion`
    // and `hwStatus`, already exist when this body runs.
    config->enabledIs(true);
    capabilities->maxExportersPerTrackerIs(4);
    capabilities->maxCollectorsPerExporterIs(4);
    capabilities->flowGroupConfigSupportedIs(true);
    ftConfig = tracker("t1");
    expConfig = ftConfig->expConfigIs("e1");
    expConfig->localIntfIs("Ethernet1");
    // A numeric address, so this collector does not depend on the resolver. The host-name path
    // comes in with collector c2 in the expConfigSmFactory entry.
    expConfig->collectorHostAndPortIs("c1", Pakto::HostAndPort("10.0.0.9", 4739));
    fgConfig = ftConfig->fgConfigIs("g");
    fgConfig->seqnoIs(5);
    fgConfig->ipAccessListIs(AccessList(1, "acl4", Acl::aclTypeIpv4));
    fgConfig->encapTypeIs(encapIpv4);
    ftConfig->congestionConfigIs(congestion);
    congestion->dampingTimeoutIs(DampingTimeout(30));

    // Ethernet2 gets no tracker binding of its own. It is here as the member of Port-Channel1, and
    // drive() takes its link down and up again to change the state beneath the LAG.
    auto eth1 = running(ethDir->intfStatusIs(IntfId("Ethernet1")));
    auto eth2 = running(ethDir->intfStatusIs(IntfId("Ethernet2")));
    running(lagDir->intfStatusIs(IntfId("Port-Channel1")))->memberIs(IntfId("Ethernet2"), eth2);
    running(subDir->intfStatusIs(IntfId("Ethernet1.1")));
    allIntfDir->intfStatusIs(IntfId("Ethernet1"), eth1);
    for (char const* intf : {"Ethernet1", "Port-Channel1", "Ethernet1.1"}) {
      config->flowTrackerIntfConfigIs(IntfId(intf), "t1", sampleModeSampled);
    }
    config->flowTrackerEgressIntfConfigIs(IntfId("Ethernet1"), "t1", sampleModeSampled);
    // Bound without a status entry: no machine of the root's, only the one an agent builds.
    config->flowTrackerIntfConfigIs(IntfId("Ethernet9"), "t1", sampleModeSampled);
    config->flowTrackerEgressIntfConfigIs(IntfId("Ethernet9"), "t1", sampleModeSampled);
    // The name "r" is the one that roots() passes to handleReqInput(), so the two have to stay the
    // same.
    request = Pellix::ptrCast<AgentReq>(reqDir->createEntity("FlowTracking::AgentReq", "r"));

    // mirrors() looks these entries up while it builds its list and goes straight through the
    // returned pointers, so the tracker, its flow group and template 256 with entry 1 must exist
    // before then.
    hwStatus->hwFtStatusIs("t1")->hwFgStatusIs("g");
    hwStatus->templateStatusIs(Ipfix::TemplateId(256))
        ->templateEntryIs(1, Ipfix::recordTypeTemplate);
  }

  // Returns the pointer it was given with its own type, so that a caller can go on with a call
  // special to that type, such as memberIs() on the LAG.
  template <class S>
  static Pellix::Ptr<S> running(Pellix::Ptr<S> s) {
    s->linkStatusIs(Interface::linkStatusUp);
    s->forwardingModelIs(Interface::intfForwardingModelRouted);
    return s;
  }

  // The argument `name`, or null when it is the one this call leaves out.
  template <class P>
  P in(char const* name, P const& p) const {
    // P() is a null pointer for a smart pointer and for a raw one alike, which is why host.get()
    // can go through here too. With `nulled` empty no name matches and the argument is passed on
    // unchanged.
    return nulled == name ? P() : p;
  }
  // Marks that the factory returned: from here on a refusal comes from driving the machine.
  template <class M>
  M made(M m) {
    // The factory call is the argument of made(), so it is finished before this body starts. If it
    // throws, `built` stays false, and that is how check() tells a refusal by the factory from one
    // that comes later.
    built = true;
    return m;
  }

  // Starts the root, changes an interface, the tracker, its flow group and a request, then shuts
  // down with the configuration disabled. Without the active-agent directory start-up and
  // shut-down refuse by name, and the root is driven all the same.
  void drive(ConfigSmBase& root) {
    // The refusal without the agent directory is caught inside withAgentDir(), so the steps below
    // still run in that case.
    withAgentDir([&] { root.handleStartup(); });
    // Start-up was refused in this one case, so the configuration is handed to the root directly.
    // Otherwise the changes that follow would meet a root that had not been told of its trackers.
    if (nulled == "agentDir") root.handleFtrConfig();
    drain();
    ethDir->intfStatus(IntfId("Ethernet2"))->linkStatusIs(Interface::linkStatusDown);
    for (char const* intf : {"Ethernet1", "Port-Channel1", "Ethernet1.1"})
      root.handleIntfStatus(IntfId(intf));
    // The tracker, its flow group and the request all change before the one drain below, so
    // whatever work they schedule is pending together when it runs.
    ftConfig->inactiveTimeoutIs(InactiveTimeout(20000));
    fgConfig->seqnoIs(6);
    request->templateExportReqInc();
    drain();
    // The link is put back while the root is still alive, so the root sees the recovery and the
    // next run finds the member up.
    ethDir->intfStatus(IntfId("Ethernet2"))->linkStatusIs(Interface::linkStatusUp);
    // Disabling comes before shut-down and is drained separately, so the root handles the loss of
    // its configuration as a running machine and not as part of being shut down.
    config->enabledIs(false);
    drain();
    withAgentDir([&] { root.handleShutdown(nullptr); });
    // The configuration object is shared, so it must be enabled again or the next run would start
    // with flow tracking off.
    config->enabledIs(true);
  }
  // Runs a call that needs the active-agent directory: without it, refused by name.
  void withAgentDir(std::function<void()> const& call) {
    // In all the other runs the call goes straight through, and an exception from it reaches
    // check().
    if (nulled != "agentDir") return call();
    // Catching here is what lets drive() continue. check() would accept a refusal of the optional
    // agentDir after the machine was built, but the remaining steps of the run would be skipped.
    try {
      call();
      ADD_FAILURE() << "ran without the active-agent directory";
    } catch (Zamo::NullPointerException const& e) {
      EXPECT_EQ(std::string(e.what()), "null pointer passed as agentDir");
    }
  }

  // Runs the mirror's loop and tasks until nothing is due.
  void pump() {
    // The number of rounds is fixed; idleness is not tested. A pass of the loop can leave tasks
    // for drain(), and a drained task can leave work for the loop, so the two alternate, and the
    // last drain() takes up what the third pass left. A mirror that needed more hops than this
    // would fail the check in runMirror().
    for (int i = 0; i < 3; ++i) {
      drain();
      loop->stop();
      loop->runOnce();
    }
    drain();
  }
  // Runs a mirror: `change` on the source reaches the copy (`copied`), and the handshake ends it.
  template <class M>
  void runMirror(M const& mirror, std::function<void()> const& change,
                 std::function<bool()> const& copied) {
    // The first pump finishes the initial copy, so that `change` is tested as an update to a
    // running mirror and not as part of its start.
    pump();
    change();
    pump();
    // Checked before the handshake, while the mirror still works. It is also checked when evLoop
    // was left out, so a mirror without a loop has to deliver the change as well.
    EXPECT_TRUE(copied()) << "a change did not reach the copy";
    // The two calls belong together in this order, and the pump after them lets the clean-up run
    // while the caller still holds the mirror.
    mirror->prepareNotifyConsumerToCleanup();
    mirror->notifyConsumerToCleanupInternal();
    pump();
  }

  // The root that the machines below a tracker stand on, over the same switch. Its resolver is
  // silent: a host name stays a request and touches no network.
  void buildHost() {
    host = makeRoot();
    // Must come before handleStartup(), because start-up may already hand host names to the
    // resolver.
    host->namquestSm()->hasNotificationActiveIs(false);
    host->handleStartup();
    drain();
    // These pointers are available only after the drain, since it is the started root that creates
    // the hardware configuration and status of t1 and e1. The exporter look-ups go through hwFt
    // and ftStatus without a null check.
    hwFt = hwConfig->hwFtConfig("t1");
    ftStatus = status->ftStatus("t1");
    hwExp = hwFt->expConfig("e1");
    expStatus = ftStatus->expStatus("e1");
  }

  std::vector<Factory> roots();
  // Call this only after buildHost(): it reads from `host` as soon as the list is built, not just
  // when an entry runs.
  std::vector<Factory> machines();
  // Also needs buildHost() first, as it looks up the hardware configuration of t1 and its exporter
  // e1 while building the list.
  std::vector<Factory> mirrors();

  // Subscribers on every entity that a factory is handed.
  std::vector<std::size_t> subscribers() const {
    // An entity that a new factory takes as input has to be added here, or a subscription left on
    // it will go unnoticed. The order is of no importance as long as it is the same for both
    // counts.
    std::vector<Zamo::Entity const*> const inputs{
        inputDir.get(),  reqDir.get(),       config.get(),     status.get(),     agentDir.get(),
        hwConfig.get(),  capabilities.get(), ethDir.get(),     lagDir.get(),     subDir.get(),
        ipStatus.get(),  ip6Status.get(),    vrfStatus.get(),  allIntfDir.get(), ftConfig.get(),
        expConfig.get(), fgConfig.get(),     congestion.get(), request.get(),    hwStatus.get(),
        hwFt.get(),      hwExp.get(),        ftStatus.get(),   expStatus.get(),  reqSrc.get(),
        indexSrc.get(),  vrfSrc.get()};
    std::vector<std::size_t> counts;
    // The host's pointers are still null while the roots are checked and count as 0. They do not
    // change during a run, so the counts before and after can be compared position by position.
    for (auto const* e : inputs) counts.push_back(e ? e->publisher().subscribers() : 0);
    return counts;
  }

  // Calls each factory with no argument null, then with each pointer argument null in turn.
  void check(std::vector<Factory> const& factories) {
    for (auto const& f : factories) {
      // The call with nothing left out goes first and is marked optional, so that returning
      // normally counts as success for it.
      Args calls{{"", optional}};
      calls.insert(calls.end(), f.args.begin(), f.args.end());
      for (auto const& call : calls) {
        SCOPED_TRACE(f.name +
                     (call.first.empty() ? " with every argument" : " without " + call.first));
        // Both fields are set afresh before each run, because a value of `built` left from the run
        // before would make an early refusal look like a late one.
        nulled = call.first;
        built = false;
        // The comparison is with the count before the run and not with zero, because the host and
        // its machines stay subscribed to many of the same inputs while the later lists are
        // checked.
        auto const before = subscribers();
        try {
          f.run();
          // Reached only when nothing was thrown, which is right for an optional argument and for
          // the call with nothing left out.
          EXPECT_FALSE(call.second) << "a required argument was accepted";
        } catch (Zamo::NullPointerException const& e) {
          // Only the null-argument error is caught. With nothing left out even that is a failure,
          // and an exception of another type leaves this function and ends the test.
          EXPECT_FALSE(call.first.empty()) << e.what();
          EXPECT_EQ(std::string(e.what()), "null pointer passed as " + call.first);
          // The two flags must differ. For a required argument (true) the refusal must come with
          // `built` still false. For an optional one (false) it may come only once `built` is
          // true, that is, from driving the machine. Equal flags mean a late refusal in the first
          // case and a wrongly refused argument in the second.
          EXPECT_NE(built, call.second)
              << (built ? "refused only after it was built" : "an optional argument was refused");
        }
        // By now the locals of the run are gone, whether it returned or threw, so any extra
        // subscriber is one that outlived its owner.
        EXPECT_EQ(subscribers(), before) << "a machine stayed subscribed";
      }
    }
  }

  // Name of the argument left out in the current run, empty when none is. in(), drive() and
  // withAgentDir() read it.
  std::string nulled;
  bool built = false;
  Pellix::Ptr<FlowTrackerConfig> ftConfig;
  Pellix::Ptr<ExporterConfig> expConfig;
  Pellix::Ptr<FlowGroup> fgConfig;
  Pellix::Ptr<CongestionConfig> congestion = Zamo::make<CongestionConfig>("");
  Pellix::Ptr<AgentReq> request;
  Pellix::Ptr<ConfigSmBase> host;
  Pellix::Ptr<HwFlowTracking::FtConfig> hwFt;
  Pellix::Ptr<HwFlowTracking::ExporterConfig> hwExp;
  Pellix::Ptr<TrackerStatus> ftStatus;
  Pellix::Ptr<ExporterStatus> expStatus;
  Pellix::Ptr<Vumo::EventLoop> loop = Zamo::make<Vumo::EventLoop>();
  // Null in every run, so the source machines are driven without a signal machine and the tests
  // read the sync holder themselves.
  Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const noSignal;
  Pellix::Ptr<HwFlowTracking::Status> hwStatus = Zamo::make<HwFlowTracking::Status>("hwStatus");
  // The source objects live as long as the fixture and keep their contents from run to run, unlike
  // most of the copies, which a run makes for itself.
  Pellix::Ptr<ConfigReq> reqSrc = Zamo::make<ConfigReq>("req");
  Pellix::Ptr<IntfIndexMap> indexSrc = intfIndexMapFactory();
  Pellix::Ptr<Vrf::VrfIdMap::Status> vrfSrc = Zamo::make<Vrf::VrfIdMap::Status>("vrf");
};

// The root and the input machine, each driven through a whole run of the agent.
std::vector<Factory> Factories::roots() {
  // Used by two entries, the library's factory and the agent's own class, which take the same
  // arguments. Each entry stores its own copy, so the list may outlive this local.
  Args const inputArgs = {{"inputDir", required},
                          {"reqInputDir", optional},
                          {"status", required},
                          {"agentDir", optional},
                          {"hwConfig", required},
                          {"capabilities", required},
                          {"ethPhyIntfStatusDir", required},
                          {"ethLagIntfStatusDir", required},
                          {"subIntfStatusDir", optional},
                          {"ipStatus", optional},
                          {"ip6Status", optional},
                          {"allVrfStatusLocal", optional},
                          {"allIntfStatusDir", optional},
                          {"scheduler", required}};
  return {
      {"configSmBaseFactory",
       {{"config", required},
        {"status", required},
        {"agentDir", optional},
        {"hwConfig", required},
        {"capabilities", required},
        {"ethPhyIntfStatusDir", required},
        {"ethLagIntfStatusDir", required},
        {"subIntfStatusDir", optional},
        {"ipStatus", optional},
        {"ip6Status", optional},
        {"allVrfStatusLocal", optional},
        {"allIntfStatusDir", optional},
        {"scheduler", required}},
       [&] {
         // The root is a local of the lambda, so it is released when the run ends and before
         // check() counts the subscribers again.
         auto root = made(configSmBaseFactory(
             in("config", config), in("status", status), in("agentDir", agentDir),
             in("hwConfig", hwConfig), in("capabilities", capabilities),
             in("ethPhyIntfStatusDir", ethDir), in("ethLagIntfStatusDir", lagDir),
             in("subIntfStatusDir", subDir), in("ipStatus", ipStatus), in("ip6Status", ip6Status),
             in("allVrfStatusLocal", vrfStatus), in("allIntfStatusDir", allIntfDir),
             in("scheduler", scheduler), flowTrackingSampled));
         drive(*root);
       }},
      {"configInputSmBaseFactory", inputArgs,
       [&] {
         auto input = made(configInputSmBaseFactory(
             in("inputDir", inputDir), in("reqInputDir", reqDir), in("status", status),
             in("agentDir", agentDir), in("hwConfig", hwConfig), in("capabilities", capabilities),
             in("ethPhyIntfStatusDir", ethDir), in("ethLagIntfStatusDir", lagDir),
             in("subIntfStatusDir", subDir), in("ipStatus", ipStatus), in("ip6Status", ip6Status),
             in("allVrfStatusLocal", vrfStatus), in("allIntfStatusDir", allIntfDir),
             in("scheduler", scheduler), flowTrackingSampled));
         // The initialisation and the drain come first because the root that configSm() returns is
         // dereferenced below.
         input->handleInitializedBase();
         drain();
         // First the one request by name, then the whole directory. Both calls are also made with
         // reqInputDir left out, and must then do without it.
         input->handleReqInput("r");
         input->handleReqInput();
         drive(*input->configSm());
       }},
      // An agent's input machine, built through its own constructor as an agent does, refuses
      // the same inputs.
      {"an agent's input machine", inputArgs,
       [&] {
         auto input = made(Zamo::create<AgentInput>(
             in("inputDir", inputDir), in("reqInputDir", reqDir), in("status", status),
             in("agentDir", agentDir), in("hwConfig", hwConfig), in("capabilities", capabilities),
             in("ethPhyIntfStatusDir", ethDir), in("ethLagIntfStatusDir", lagDir),
             in("subIntfStatusDir", subDir), in("ipStatus", ipStatus), in("ip6Status", ip6Status),
             in("allVrfStatusLocal", vrfStatus), in("allIntfStatusDir", allIntfDir),
             in("scheduler", scheduler), flowTrackingSampled));
         input->handleInitializedBase();
         drain();
         drive(*input->configSm());
       }},
  };
}

// The machines below the root, over the host root's tracker.
std::vector<Factory> Factories::machines() {
  // A local, so the lambdas below capture it by value: they run after this function has returned,
  // and a reference to it would dangle. The fixture's members are reached through `this` and need
  // no such care.
  auto const table = host->groupTypeOffsetAndSuffix();
  return {
      {"agentReqSmFactory",
       {{"agentReq", optional}, {"hwConfig", required}},
       [&] {
         auto sm = made(agentReqSmFactory("r", in("agentReq", request), in("hwConfig", hwConfig)));
         request->templateExportReqInc();
         sm->handleReq();
       }},
      {"ftConfigSmFactory",
       {{"hwConfig", optional},
        {"ftConfig", optional},
        {"ftStatus", required},
        {"hwFtConfig", required},
        {"scheduler", required},
        {"capabilities", optional},
        {"configSm", required},
        {"groupTypeOffsetAndSuffix", required}},
       [&, table] {
         // The host's own machines for t1 keep running on the same objects, so this one works
         // beside them and the changes below are made under both.
         auto sm = made(ftConfigSmFactory(
             "t1", in("hwConfig", hwConfig), in("ftConfig", ftConfig), in("ftStatus", ftStatus),
             in("hwFtConfig", hwFt), in("scheduler", scheduler), in("capabilities", capabilities),
             in("configSm", host.get()), in("groupTypeOffsetAndSuffix", table),
             flowTrackingSampled));
         drain();
         // The changes go to the fixture's object even when the machine was built without it. Such
         // a machine cannot see them through the missing argument, which is why the handlers are
         // also called directly further down.
         ftConfig->activeIntervalIs(ActiveInterval(60000));
         ftConfig->expConfigIs("e2")->collectorHostAndPortIs("c1",
                                                             Pakto::HostAndPort("10.0.0.8", 4739));
         // Drained between adding and deleting e2, so that the new exporter is really taken up
         // before it is removed. With one drain at the end the machine might see only the final
         // state.
         drain();
         ftConfig->expConfigDel("e2");
         drain();
         // Flow group support is withdrawn, mirroring switched on and off, and the support given
         // back, so the machine passes through these states and the capability ends as the
         // constructor set it.
         capabilities->flowGroupConfigSupportedIs(false);
         capabilities->mirroringSupportedIs(true);
         capabilities->mirroringSupportedIs(false);
         capabilities->flowGroupConfigSupportedIs(true);
         hwConfig->hwExportFlagsIs(HwFlowTracking::Config::mplsExportFlag);
         hwConfig->hwExportFlagsIs(0);
         // Called directly so that each handler also runs when hwConfig, ftConfig or capabilities
         // is null, when no notification from that object could set it off.
         sm->handleInactiveTimeout();
         sm->handleMplsExport();
         sm->handleExpConfig();
         sm->handleFgConfig();
         sm->handleGroupResequencing();
         sm->handleGroupsCommitted();
         sm->handleCongestionConfig();
         sm->reconcileMonitoredCpuQueue();
         drain();
       }},
      {"fgConfigSmFactory",
       {{"fgConfig", optional},
        {"ftConfig", optional},
        {"hwFtConfig", optional},
        {"capabilities", optional},
        {"configSm", optional},
        {"groupTypeOffsetAndSuffix", required}},
       [&, table] {
         auto sm = made(fgConfigSmFactory("t1", in("fgConfig", fgConfig), in("ftConfig", ftConfig),
                                          in("hwFtConfig", hwFt), in("capabilities", capabilities),
                                          in("configSm", host.get()),
                                          in("groupTypeOffsetAndSuffix", table)));
         // Adds and removes one encapsulation type, then gives the group a second access list, an
         // exporter name and a new sequence number before it is marked committed.
         fgConfig->encapTypeIs(encapVxlan);
         fgConfig->encapTypeDel(encapVxlan);
         fgConfig->ip6AccessListIs(AccessList(2, "acl6", Acl::aclTypeIpv6));
         fgConfig->expNameIs("e1");
         fgConfig->seqnoIs(7);
         fgConfig->groupCommittedIs(true);
         // From here on the group is put back as the constructor left it: sequence number 5, no
         // exporter name, no IPv6 list. The next run then makes the same real changes again.
         fgConfig->seqnoIs(5);
         fgConfig->expNameDel("e1");
         fgConfig->ip6AccessListIs(AccessList());
         fgConfig->groupCommittedIs(false);
         sm->handleMirroringSupported();
         sm->handleGroupCommitted();
       }},
      {"congestionConfigSmFactory",
       {{"congestionConfig", optional}, {"effectiveCongestionConfig", optional}},
       [&] {
         auto sm = made(
             congestionConfigSmFactory("t1", in("congestionConfig", congestion),
                                       in("effectiveCongestionConfig", hwFt->congestionConfig())));
         // From the second run on the interval is already 5, so the direct calls below make sure
         // that the handlers run in any case.
         congestion->intervalIs(CongestionInterval(5));
         sm->handleDampingTimeout();
         sm->handleInterval();
       }},
      {"expConfigSmFactory",
       {{"expConfig", required},
        {"expStatus", required},
        {"hwExpConfig", required},
        {"hwFtConfig", required},
        {"ipStatus", optional},
        {"ip6Status", optional},
        {"allVrfStatusLocal", optional},
        {"allIntfStatusDir", optional},
        {"capabilities", required},
        {"scheduler", required},
        {"namquestRequest", optional},
        {"namquestRecord", optional},
        {"configSm", required}},
       [&] {
         // The software capabilities are passed plainly and not through in(), as they are not
         // among the arguments to be left out. The resolver's request and record come from the
         // host, whose resolver is silent.
         auto sm = made(expConfigSmFactory(
             "e1", "t1", in("expConfig", expConfig), in("expStatus", expStatus),
             in("hwExpConfig", hwExp), in("hwFtConfig", hwFt), in("ipStatus", ipStatus),
             in("ip6Status", ip6Status), in("allVrfStatusLocal", vrfStatus),
             in("allIntfStatusDir", allIntfDir), in("capabilities", capabilities),
             host->swCapabilities(), in("scheduler", scheduler),
             in("namquestRequest", host->namquestRequest()),
             in("namquestRecord", host->namquestRecord()), in("configSm", host.get())));
         drain();
         // A host name this time, so the exporter has to ask the resolver. The source interface
         // moves to Ethernet2 in the same step, and both are handled in the drain below.
         expConfig->collectorHostAndPortIs("c2", Pakto::HostAndPort("collector", 4739));
         expConfig->localIntfIs("Ethernet2");
         drain();
         IntfId const eth1("Ethernet1");
         // The handlers are called by hand so that they also run when the status object behind
         // them was left out. "collector" is the host name of c2 and must match it.
         sm->handleIpIntfStatus(eth1);
         sm->handleIp6IntfStatus(eth1);
         sm->handleVrfStatus(L3::VrfName("default"));
         sm->handleNamquestRecord("collector");
         sm->handleCollectorHostAndPort();
         sm->handleLocalIntf();
         sm->handleSrcAddress();
         sm->handleVrfNameip4();
         sm->handleVrfNameip6();
         // Back to the one collector and the source interface of the constructor, so that the next
         // run adds c2 as a new collector again.
         expConfig->collectorHostAndPortDel("c2");
         expConfig->localIntfIs("Ethernet1");
         drain();
       }},
      // An agent drives the base machine through its decisions, having its own running test.
      {"intfStatusSmFactory",
       {{"config", required},
        {"hwConfig", required},
        {"configSm", required},
        {"intfStatus", optional}},
       [&] {
         // The host has no machine for this interface, so the entries checked below can come only
         // from the machine built here.
         IntfId const id("Ethernet9");
         auto sm = made(intfStatusSmFactory(
             id, in("config", config), in("hwConfig", hwConfig), in("configSm", host.get()),
             in("intfStatus", Pellix::Ptr<Interface::IntfStatus const>(
                                  Zamo::make<Interface::EthIntfStatus>(id)))));
         // An entry must exist in each direction exactly while the link is up: present, gone,
         // present again. Ending with the link up leaves doCleanupAll() two entries to remove.
         for (bool linkUp : {true, false, true}) {
           sm->handleIntfStatusChangeForIngress(linkUp, true);
           sm->handleIntfStatusChangeForEgress(linkUp, true);
           EXPECT_EQ(bool(hwConfig->hwIntfFtConfig(id)), linkUp);
           EXPECT_EQ(bool(hwConfig->hwEgressIntfFtConfig(id)), linkUp);
         }
         sm->doCleanupAll();
         EXPECT_FALSE(hwConfig->hwIntfFtConfig(id) || hwConfig->hwEgressIntfFtConfig(id));
       }},
      {"hwConfigSmFactory",
       {{"hwConfig", required}, {"ftrStatus", required}},
       [&] {
         auto sm = made(hwConfigSmFactory(flowTrackingSampled, in("hwConfig", hwConfig),
                                          in("ftrStatus", status)));
         // The flag belongs to exporter e1 of tracker t1, two levels below the object given to the
         // factory, so the change tests the way down from the whole configuration.
         hwExp->exporter4ReadyIs(true);
         hwExp->exporter4ReadyIs(false);
       }},
      {"hwFtConfigSmFactory",
       {{"hwFtConfig", required}, {"ftStatus", required}},
       [&] {
         auto sm = made(hwFtConfigSmFactory(flowTrackingSampled, "t1", in("hwFtConfig", hwFt),
                                            in("ftStatus", ftStatus)));
         hwExp->exporter6ReadyIs(true);
         hwExp->exporter6ReadyIs(false);
       }},
      {"hwExpConfigSmFactory",
       {{"hwExpConfig", required}, {"expStatus", required}},
       [&] {
         auto sm = made(hwExpConfigSmFactory(flowTrackingSampled, "t1", "e1",
                                             in("hwExpConfig", hwExp), in("expStatus", expStatus)));
         hwExp->exporter4ReadyIs(true);
         hwExp->exporter4ReadyIs(false);
       }},
      {"intfIndexMapFactory",
       {},
       [&] { made(intfIndexMapFactory())->intfIndexIs(IntfId("Ethernet1"), 7); }},
      {"flowTrackingConfigCopyHandlerDirFactory",
       {},
       [&] { made(flowTrackingConfigCopyHandlerDirFactory("copy")); }},
      {"flowTrackerCopyHandlerFactory", {}, [&] { made(flowTrackerCopyHandlerFactory()); }},
      {"flowGroupCopyHandlerFactory", {}, [&] { made(flowGroupCopyHandlerFactory()); }},
  };
}

// The mirrors: their containers, then the holders, source and destination machines of each.
std::vector<Factory> Factories::mirrors() {
  // The machines of each mirror fall into these kinds, and the names must be those the library
  // uses in its errors. With three arguments a container is run four times, and only the runs with
  // src and dst present get as far as changing the source.
  Args const container{{"src", required}, {"dst", required}, {"evLoop", optional}};
  Args const source{{"signalSm", optional}, {"syncInfoHolderSrc", required}, {"src", required}};
  Args const destination{{"syncInfoHolderDst", required}, {"dst", required}};
  auto const hwFtSrc = hwConfig->hwFtConfig("t1");
  auto const hwExpSrc = hwFtSrc->expConfig("e1");
  auto const hwFtStatus = hwStatus->hwFtStatus("t1");
  auto const hwFgStatus = hwFtStatus->hwFgStatus("g");
  auto const tpl = hwStatus->templateStatus(Ipfix::TemplateId(256));
  auto const tplEntry = tpl->templateEntry(1);
  // These copies are shared by several entries, and the lambdas capture the pointers by value
  // because the locals are gone when they run.
  auto const hwCopy = Zamo::make<HwFlowTracking::Config>("copy");
  auto const statusCopy = Zamo::make<HwFlowTracking::Status>("copy");
  // The copy gets the same keys as the source status, because the destination machines further
  // down are handed the nested entries by look-up and need them to exist.
  statusCopy->hwFtStatusIs("t1")->hwFgStatusIs("g");
  statusCopy->templateStatusIs(Ipfix::TemplateId(256))
      ->templateEntryIs(1, Ipfix::recordTypeTemplate);
  auto const ftCopy = hwCopy->hwFtConfigIs("t1", FtId(1));
  auto const expCopy = ftCopy->expConfigIs("e1");
  return {
      {"HwFlowTracking::xtConfigSmFactory", container,
       [&, hwCopy] {
         // Read before the mirror is built, so that the expected value is fixed. With a rate of
         // 100 the source goes to 101, the copy must show 101, and the source returns to 100 once
         // the mirror has ended.
         auto const rate = hwConfig->sampleRate();
         runMirror(
             made(HwFlowTracking::xtConfigSmFactory(
                 in("src", Pellix::Ptr<HwFlowTracking::Config const>(hwConfig)), in("dst", hwCopy),
                 in("evLoop", loop), "HwConfigCopy")),
             [&] { hwConfig->sampleRateIs(rate + 1); },
             [&] { return hwCopy->sampleRate() == rate + 1; });
         hwConfig->sampleRateIs(rate);
       }},
      {"HwFlowTracking::xtStatusSmFactory", container,
       [&, statusCopy] {
         // Here the source is not put back; the copy is compared with whatever the source holds
         // now. Each run that reaches the change raises the rate by one more, so there is always
         // something new to copy.
         runMirror(
             made(HwFlowTracking::xtStatusSmFactory(
                 in("src", Pellix::Ptr<HwFlowTracking::Status const>(hwStatus)),
                 in("dst", statusCopy), in("evLoop", loop), "HwStatusCopy")),
             [&] { hwStatus->sampleRateIs(hwStatus->sampleRate() + 1); },
             [&] { return statusCopy->sampleRate() == hwStatus->sampleRate(); });
       }},
      {"xtConfigReqSmFactory", container,
       [&] {
         auto const copy = Zamo::make<ConfigReq>("copy");
         runMirror(
             made(xtConfigReqSmFactory(in("src", Pellix::Ptr<ConfigReq const>(reqSrc)),
                                       in("dst", copy), in("evLoop", loop), "ReqCopy")),
             [&] {
               // The source keeps the last request, so the time is counted up from it. Starting
               // from a time of 0, the first run asks with 1 and the next with 2, and no request
               // equals the one before.
               reqSrc->clearCountersIs(
                   ClearCountersReq("t1", "", reqSrc->clearCounters().requestTime() + 1));
             },
             [&] { return copy->clearCounters() == reqSrc->clearCounters(); });
       }},
      {"xtIntfIndexMapSmFactory", container,
       [&] {
         auto const copy = intfIndexMapFactory();
         IntfId const eth5("Ethernet5");
         runMirror(
             made(xtIntfIndexMapSmFactory(in("src", Pellix::Ptr<IntfIndexMap const>(indexSrc)),
                                          in("dst", copy), in("evLoop", loop), "IndexCopy")),
             [&] { indexSrc->intfIndexIs(eth5, 9); },
             [&] { return copy->intfIndexAll().contains(eth5); });
         // Removed once the mirror is done, so that the next run adds the interface as a new
         // entry. If the factory refused, the entry was never added.
         indexSrc->intfIndexDel(eth5);
       }},
      {"Vrf::VrfIdMap::xtStatusSmFactory", container,
       [&] {
         using Vrf::VrfIdMap::VrfId;
         auto const copy = Zamo::make<Vrf::VrfIdMap::Status>("copy");
         runMirror(
             made(Vrf::VrfIdMap::xtStatusSmFactory(
                 in("src", Pellix::Ptr<Vrf::VrfIdMap::Status const>(vrfSrc)), in("dst", copy),
                 in("evLoop", loop), "VrfCopy")),
             [&] { vrfSrc->vrfIdToNameIs(Vrf::VrfIdMap::VrfEntry(VrfId(3), "red")); },
             [&] { return copy->vrfIdToNameTable().contains(VrfId(3)); });
         vrfSrc->vrfIdToNameDel(VrfId(3));
       }},

      {"configSyncInfoHolderFactory",
       {},
       [&] { made(HwFlowTracking::configSyncInfoHolderFactory()); }},
      {"configXtSrcSmFactory", source,
       [&] {
         // Declared before the machine that writes to it, so it is destroyed after that machine.
         // The test reads from it which update the machine recorded last.
         auto const holder = HwFlowTracking::configSyncInfoHolderFactory();
         auto const sm = made(HwFlowTracking::configXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<HwFlowTracking::Config const>(hwConfig))));
         auto const rate = hwConfig->sampleRate();
         // Two changes that cancel out: the source is left as it was, and the holder still shows
         // the type of the last update, which is the same for both.
         hwConfig->sampleRateIs(rate + 1);
         hwConfig->sampleRateIs(rate);
         EXPECT_EQ(holder->syncInfo().updateType(), sm->sampleRateUpdateType());
       }},
      {"ftConfigXtSrcSmFactory", source,
       [&, hwFtSrc] {
         // The key given to the factory is "ft1" although the tracker is named t1. The check on
         // the key below therefore proves that the update carries the key handed in and not the
         // name of the object.
         auto const holder = HwFlowTracking::configSyncInfoHolderFactory();
         auto const sm = made(HwFlowTracking::ftConfigXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<HwFlowTracking::FtConfig const>(hwFtSrc)), "ft1"));
         hwFtSrc->mplsExportIs(!hwFtSrc->mplsExport());
         hwFtSrc->mplsExportIs(!hwFtSrc->mplsExport());
         auto const& r = holder->syncInfo();
         EXPECT_EQ(r.updateType(), sm->mplsExportUpdateType());
         EXPECT_EQ(r.hwFtConfigKey(), "ft1");
       }},
      {"exporterConfigXtSrcSmFactory", source,
       [&, hwExpSrc] {
         auto const holder = HwFlowTracking::configSyncInfoHolderFactory();
         auto const sm = made(HwFlowTracking::exporterConfigXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<HwFlowTracking::ExporterConfig const>(hwExpSrc)), "ft1",
             "exp1"));
         // The port goes up by one and back, so the exporter is unchanged for the later runs. Both
         // keys, again unlike the real names, must arrive in the record.
         auto const port = hwExpSrc->rxPort4();
         hwExpSrc->rxPort4Is(port + 1);
         hwExpSrc->rxPort4Is(port);
         auto const& r = holder->syncInfo();
         EXPECT_EQ(r.updateType(), sm->rxPort4UpdateType());
         EXPECT_EQ(r.hwFtConfigKey(), "ft1");
         EXPECT_EQ(r.expConfigKey(), "exp1");
       }},
      {"configXtDstSmFactory", destination,
       [&, hwCopy] {
         // Nothing is applied through the destination machine here. It is built on a fresh holder
         // and released at the end of the statement, which tests the refusals and that it goes
         // away without leaving subscriptions.
         made(HwFlowTracking::configXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", HwFlowTracking::configSyncInfoHolderFactory()),
             in("dst", hwCopy)));
       }},
      {"ftConfigXtDstSmFactory", destination,
       [&, ftCopy] {
         made(HwFlowTracking::ftConfigXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", HwFlowTracking::configSyncInfoHolderFactory()),
             in("dst", ftCopy)));
       }},
      {"exporterConfigXtDstSmFactory", destination,
       [&, expCopy] {
         made(HwFlowTracking::exporterConfigXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", HwFlowTracking::configSyncInfoHolderFactory()),
             in("dst", expCopy)));
       }},

      {"statusSyncInfoHolderFactory",
       {},
       [&] { made(HwFlowTracking::statusSyncInfoHolderFactory()); }},
      {"statusXtSrcSmFactory", source,
       [&] {
         auto const holder = HwFlowTracking::statusSyncInfoHolderFactory();
         auto const sm = made(HwFlowTracking::statusXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<HwFlowTracking::Status const>(hwStatus))));
         hwStatus->sampleRateIs(hwStatus->sampleRate() + 1);
         EXPECT_EQ(holder->syncInfo().updateType(), sm->sampleRateUpdateType());
       }},
      {"ftStatusXtSrcSmFactory", source,
       [&, hwFtStatus] {
         auto const holder = HwFlowTracking::statusSyncInfoHolderFactory();
         auto const sm = made(HwFlowTracking::ftStatusXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<HwFlowTracking::FtStatus const>(hwFtStatus)), "ft1"));
         // Picks whichever of the two values is not set now, so the assignment is always a change:
         // 20000 becomes 30000, and anything else becomes 20000. Setting the same value twice
         // might record no update.
         hwFtStatus->inactiveTimeoutIs(
             InactiveTimeout(hwFtStatus->inactiveTimeout().value() == 20000 ? 30000 : 20000));
         auto const& r = holder->syncInfo();
         EXPECT_EQ(r.updateType(), sm->inactiveTimeoutUpdateType());
         EXPECT_EQ(r.hwFtStatusKey(), "ft1");
       }},
      {"fgStatusXtSrcSmFactory", source,
       [&, hwFgStatus] {
         auto const holder = HwFlowTracking::statusSyncInfoHolderFactory();
         auto const sm = made(HwFlowTracking::fgStatusXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<HwFlowTracking::FgStatus const>(hwFgStatus)), "ft1", "g1"));
         // Counted up from the current value, so that it differs in each run. The record must name
         // the group by both keys, its tracker's and its own.
         hwFgStatus->seqnoIs(hwFgStatus->seqno() + 1);
         auto const& r = holder->syncInfo();
         EXPECT_EQ(r.updateType(), sm->seqnoUpdateType());
         EXPECT_EQ(r.hwFtStatusKey(), "ft1");
         EXPECT_EQ(r.hwFgStatusKey(), "g1");
       }},
      {"ipfixTemplateStatusXtSrcSmFactory", source,
       [&, tpl] {
         // The template is stored under 256 but announced as 300, so the key check below cannot
         // pass by reading the id from the place where the template is kept.
         auto const holder = HwFlowTracking::statusSyncInfoHolderFactory();
         auto const sm = made(HwFlowTracking::ipfixTemplateStatusXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<Ipfix::TemplateStatus const>(tpl)), Ipfix::TemplateId(300)));
         tpl->lenIs(tpl->len() + 1);
         auto const& r = holder->syncInfo();
         EXPECT_EQ(r.updateType(), sm->lenUpdateType());
         EXPECT_EQ(r.templateStatusKey().value(), 300u);
       }},
      {"ipfixFtTemplateEntryXtSrcSmFactory", source,
       [&, tplEntry] {
         auto const holder = HwFlowTracking::statusSyncInfoHolderFactory();
         auto const sm = made(HwFlowTracking::ipfixFtTemplateEntryXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<Ipfix::FtTemplateEntry const>(tplEntry)), Ipfix::TemplateId(300),
             7));
         // Three things identify this update: its type, the template key 300 and the entry key 7.
         // The entry itself sits under 1 in template 256, so neither number can come from there.
         tplEntry->fieldLenIs(tplEntry->fieldLen() + 1);
         auto const& r = holder->syncInfo();
         EXPECT_EQ(r.updateType(), sm->fieldLenUpdateType());
         EXPECT_EQ(r.templateStatusKey().value(), 300u);
         EXPECT_EQ(r.templateEntryKey(), 7u);
       }},
      {"statusXtDstSmFactory", destination,
       [&, statusCopy] {
         made(HwFlowTracking::statusXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", HwFlowTracking::statusSyncInfoHolderFactory()),
             in("dst", statusCopy)));
       }},
      {"ftStatusXtDstSmFactory", destination,
       [&, statusCopy] {
         made(HwFlowTracking::ftStatusXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", HwFlowTracking::statusSyncInfoHolderFactory()),
             in("dst", statusCopy->hwFtStatus("t1"))));
       }},
      {"fgStatusXtDstSmFactory", destination,
       [&, statusCopy] {
         // The nested entries are looked up when the run starts, through pointers that are not
         // checked, so they depend on the keys put into the copy at the top of this function.
         made(HwFlowTracking::fgStatusXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", HwFlowTracking::statusSyncInfoHolderFactory()),
             in("dst", statusCopy->hwFtStatus("t1")->hwFgStatus("g"))));
       }},
      {"ipfixTemplateStatusXtDstSmFactory", destination,
       [&, statusCopy] {
         made(HwFlowTracking::ipfixTemplateStatusXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", HwFlowTracking::statusSyncInfoHolderFactory()),
             in("dst", statusCopy->templateStatus(Ipfix::TemplateId(256)))));
       }},
      {"ipfixFtTemplateEntryXtDstSmFactory", destination,
       [&, statusCopy] {
         made(HwFlowTracking::ipfixFtTemplateEntryXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", HwFlowTracking::statusSyncInfoHolderFactory()),
             in("dst", statusCopy->templateStatus(Ipfix::TemplateId(256))->templateEntry(1))));
       }},

      {"configReqSyncInfoHolderFactory", {}, [&] { made(configReqSyncInfoHolderFactory()); }},
      {"configReqXtSrcSmFactory", source,
       [&] {
         auto const holder = configReqSyncInfoHolderFactory();
         auto const sm =
             made(configReqXtSrcSmFactory(in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
                                          in("src", Pellix::Ptr<ConfigReq const>(reqSrc))));
         // Goes on counting from the request times that the mirror entry above left in the shared
         // source.
         reqSrc->clearCountersIs(
             ClearCountersReq("t1", "", reqSrc->clearCounters().requestTime() + 1));
         EXPECT_EQ(holder->syncInfo().updateType(), sm->clearCountersUpdateType());
       }},
      {"configReqXtDstSmFactory", destination,
       [&] {
         made(configReqXtDstSmFactory("Copy",
                                      in("syncInfoHolderDst", configReqSyncInfoHolderFactory()),
                                      in("dst", Zamo::make<ConfigReq>("copy"))));
       }},

      {"intfIndexMapSyncInfoHolderFactory", {}, [&] { made(intfIndexMapSyncInfoHolderFactory()); }},
      {"intfIndexMapXtSrcSmFactory", source,
       [&] {
         auto const holder = intfIndexMapSyncInfoHolderFactory();
         auto const sm = made(
             intfIndexMapXtSrcSmFactory(in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
                                        in("src", Pellix::Ptr<IntfIndexMap const>(indexSrc))));
         // Adding and then deleting leaves the map as it was. The holder keeps the later of the
         // two updates, so the expected type is that of the deletion.
         indexSrc->intfIndexIs(IntfId("Ethernet1"), 7);
         indexSrc->intfIndexDel(IntfId("Ethernet1"));
         EXPECT_EQ(holder->syncInfo().updateType(), sm->intfIndexDelUpdateType());
       }},
      {"intfIndexMapXtDstSmFactory", destination,
       [&] {
         made(intfIndexMapXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", intfIndexMapSyncInfoHolderFactory()),
             in("dst", intfIndexMapFactory())));
       }},

      {"Vrf::VrfIdMap::statusSyncInfoHolderFactory",
       {},
       [&] { made(Vrf::VrfIdMap::statusSyncInfoHolderFactory()); }},
      {"Vrf::VrfIdMap::statusXtSrcSmFactory", source,
       [&] {
         auto const holder = Vrf::VrfIdMap::statusSyncInfoHolderFactory();
         auto const sm = made(Vrf::VrfIdMap::statusXtSrcSmFactory(
             in("signalSm", noSignal), in("syncInfoHolderSrc", holder),
             in("src", Pellix::Ptr<Vrf::VrfIdMap::Status const>(vrfSrc))));
         // Works like the interface index above: the deletion comes last, it is the update to be
         // found in the holder, and the table ends without the entry.
         vrfSrc->vrfIdToNameIs(Vrf::VrfIdMap::VrfEntry(Vrf::VrfIdMap::VrfId(2), "blue"));
         vrfSrc->vrfIdToNameDel(Vrf::VrfIdMap::VrfId(2));
         EXPECT_EQ(holder->syncInfo().updateType(), sm->vrfIdToNameDelUpdateType());
       }},
      {"Vrf::VrfIdMap::statusXtDstSmFactory", destination,
       [&] {
         made(Vrf::VrfIdMap::statusXtDstSmFactory(
             "Copy", in("syncInfoHolderDst", Vrf::VrfIdMap::statusSyncInfoHolderFactory()),
             in("dst", Zamo::make<Vrf::VrfIdMap::Status>("copy"))));
       }},
  };
}

TEST_F(Factories, EachNullArgumentIsRefusedByNameOrTheMachineWorks) {
  // The roots go first, while no host exists, so that each of them has the switch to itself.
  check(roots());
  // From here to the end of the test a second, started root stands on the inputs. The two lists
  // below are built only after this call, since building them already reads what the host created.
  buildHost();
  check(machines());
  check(mirrors());
}

}  // namespace
