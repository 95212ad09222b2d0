// The machines of one agent, from the input machine down to the interfaces, the hardware status
// feedback tree, the value types and the copy handlers, each reached as an agent reaches it.

#include "Consumer.h"
#include "FlowTracker/copy/FlowGroupCopyHandler.h"
#include "FlowTracker/copy/FlowTrackerCopyHandler.h"
#include "FlowTracker/copy/FlowTrackingConfigCopyHandlerDir.h"
#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/exporter/PcapCollectorSm.h"
#include "FlowTracker/exporter/RecordWatcher.h"
#include "FlowTracker/hwstatus/HwConfigSm.h"
#include "FlowTracker/hwstatus/HwExpConfigSm.h"
#include "FlowTracker/hwstatus/HwFtConfigSm.h"
#include "FlowTracker/interfaces/EthIntfStatusSm.h"
#include "FlowTracker/interfaces/IntfStatusSm.h"
#include "FlowTracker/interfaces/LagIntfStatusSm.h"
#include "FlowTracker/interfaces/SubIntfStatusSm.h"
#include "FlowTracker/root/AgentReqSm.h"
#include "FlowTracker/root/Capabilities.h"
#include "FlowTracker/root/ConfigInputSmBase.h"
#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/root/FtIdEntry.h"
#include "FlowTracker/root/FtIdSpace.h"
#include "FlowTracker/root/FtNameToIntfIdMap.h"
#include "FlowTracker/root/GroupTypeOffsetAndSuffix.h"
#include "FlowTracker/root/IntfIndexMap.h"
#include "FlowTracker/tracker/CongestionConfigSm.h"
#include "FlowTracker/tracker/FgConfigSm.h"
#include "FlowTracker/tracker/FtConfigSm.h"
#include "model/FlowTracking/CollectorPcap.h"
#include "model/FlowTracking/CongestionConfig.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace Consumer {
namespace {

using namespace FlowTracking;
using Consumer::expect;
using Pakto::IntfId;

// Brings an interface status to link up and routed forwarding, the state in which the Ethernet
// machine is later expected to report isIntfRunning(). It is a template because the three
// directories hand out different status types, and it needs nothing from them but these two
// setters.
template <class S>
Pellix::Ptr<S> running(Pellix::Ptr<S> s) {
  s->linkStatusIs(Interface::linkStatusUp);
  s->forwardingModelIs(Interface::intfForwardingModelRouted);
  return s;
}

}  // namespace

// Builds the inputs first, then the input machine, and looks at results only after the scheduler
// has drained. expect() records a failure and carries on, so a pointer that later lines
// dereference unconditionally needs its own check. An early return skips the remaining checks, but
// the failure is already counted and main() returns 1.
void machines() {
  auto scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  auto inputDir = Zamo::make<Zamo::Dir>("input");
  auto reqDir = Zamo::make<Zamo::Dir>("requests");
  auto status = Zamo::make<Status>("status");
  auto agents = Zamo::make<Zamo::Dir>("agents");
  auto hwConfig = Zamo::make<HwFlowTracking::Config>("hw");
  auto capabilities = Zamo::make<HwFlowTracking::Capabilities>("capabilities");
  // The configuration below stays within these limits, with one tracker, one exporter and one
  // host-and-port collector.
  capabilities->maxFlowTrackersIs(2);
  capabilities->maxExportersPerTrackerIs(2);
  capabilities->maxCollectorsPerExporterIs(2);
  capabilities->flowGroupConfigSupportedIs(true);
  auto ethDir = Zamo::make<Interface::AllEthPhyIntfStatusDir>("eth");
  auto lagDir = Zamo::make<Interface::EthLagIntfStatusDir>("lag");
  auto subDir = Zamo::make<Interface::SubIntfStatusDir>("sub");
  auto allIntf = Zamo::make<Interface::AllIntfStatusDir>("all");

  // The configuration: one tracker with congestion settings, a flow group, an exporter with a
  // collector and a packet-capture collector, bound to an Ethernet interface, a LAG and a
  // sub-interface.
  auto config = Pellix::ptrCast<Config>(inputDir->createEntity("FlowTracking::Config", "cli"));
  // The entity name "cli" given at creation is the key under which configAll() must list this
  // configuration later.
  config->enabledIs(true);
  auto ft = config->flowTrackerConfigIs("ft1");
  ft->congestionConfigIs(Zamo::make<CongestionConfig>("congestion"));
  auto fg = ft->fgConfigIs("g1");
  fg->seqnoIs(10);
  fg->ipAccessListIs(AccessList(1, "web", Acl::aclTypeIpv4));
  fg->encapTypeIs(encapIpv4);
  auto exp = ft->expConfigIs("e1");
  exp->collectorHostAndPortIs("c1", Pakto::HostAndPort("c1", 4739));
  exp->collectorPcapIs(Zamo::make<CollectorPcap>("pcap"));
  IntfId const eth("Ethernet1"), lag("Port-Channel1"), sub("Ethernet2.100");
  // The three statuses exist and are up before any interface is bound to the tracker and before a
  // machine is built over them.
  running(ethDir->intfStatusIs(eth));
  running(lagDir->intfStatusIs(lag));
  running(subDir->intfStatusIs(sub));
  for (auto const& id : {eth, lag, sub})
    config->flowTrackerIntfConfigIs(id, "ft1", sampleModeSampled);

  // The machine is built for flowTrackingSampled, which matches the sampled mode of the three
  // interface bindings above.
  auto input = configInputSmBaseFactory(
      inputDir, reqDir, status, agents, hwConfig, capabilities, ethDir, lagDir, subDir,
      Zamo::make<Ip::Status>("ip"), Zamo::make<Ip6::Status>("ip6"),
      Zamo::make<Ip::AllVrfStatusLocal>("vrf"), allIntf, scheduler, flowTrackingSampled);
  // The selected root is read only after this call and the drain that follows, since scheduled
  // tasks may still have work to do when the call returns.
  input->handleInitializedBase();
  expect(scheduler->drain(100000), "the scheduler did not settle");
  auto root = input->configSm();
  expect(root && input->configAll().contains("cli"), "the input machine selected no root");
  if (!root) return;
  // find() yields a pointer to the stored handle, null when the key is absent, hence the double
  // dereference. The comparison is by identity: the watcher must hold this very configuration, not
  // an equal one.
  auto const* watched = input->configAll().find("cli");
  expect(watched && (*watched)->notifier() == config, "the watched configuration");
  // Both settings are made before handleStartup(), so that startup already runs with them in
  // place.
  root->ftLogDisabledIs(true);
  root->namquestSm()->hasNotificationActiveIs(false);
  root->handleStartup();
  expect(scheduler->drain(100000), "the scheduler did not settle");
  expect(agents->entityPtr("base") != nullptr, "the agent is not in the active-agent directory");

  // The resolver's answer for the collector, as the resolution service writes it.
  auto record = root->namquestRecord()->recordIs("c1");
  // The address is written before the record turns valid, so whoever reacts to validIs(true) finds
  // the address already there.
  record->ipAddressIs(Pakto::IpAddr("192.0.2.1"));
  record->validIs(true);
  expect(scheduler->drain(100000), "the scheduler did not settle");

  auto hwFt = hwConfig->hwFtConfig("ft1");
  expect(hwFt != nullptr, "no hardware tracker");
  if (!hwFt) return;
  // This is the lookup in reverse: the id that the hardware tracker carries must lead back to the
  // name "ft1".
  auto idEntry = root->ftIdToNameMap(hwFt->ftId());
  expect(idEntry && idEntry->ftName() == "ft1", "the tracker id's entry");
  // The key is the same pair that flow group g1 was configured with, an IPv4 access list and IPv4
  // encapsulation.
  expect(root->groupTypeOffsetAndSuffixIs()
                 ->groupTypeNameSuffix(FlowGroupType(Acl::aclTypeIpv4, encapIpv4))
                 .suffix() == "-IPv4",
         "the group-type table");
  auto bound = root->ftNameToIntfIdMap("ft1");
  expect(bound && bound->hasIntf(eth), "the tracker's interfaces");

  // The flow-group, congestion and exporter machines are all reached through this one, so nothing
  // below can go on without it.
  auto ftSm = root->ftConfigSm("ft1");
  expect(ftSm && ftSm->evalExportersTask(), "the tracker machine");
  if (!ftSm) return;
  auto fgSm = ftSm->fgConfigSm("g1");
  expect(fgSm && fgSm->fgName() == "g1", "the flow-group machine");
  auto congestionSm = ftSm->congestionConfigSm();
  expect(congestionSm && congestionSm->ftName() == "ft1", "the congestion machine");
  auto expSm = ftSm->expConfigSm("e1");
  expect(expSm && expSm->expName() == "e1", "the exporter machine");
  if (!expSm) return;
  // The watcher is found by the collector's name and must point at the same record object that was
  // filled in above.
  auto watcher = expSm->record("c1");
  expect(watcher && watcher->record() == record, "the record watcher");
  expect(expSm->collectorPcap() && expSm->collectorPcap()->collectorPcap() == exp->collectorPcap(),
         "the packet-capture collector machine");
  expect(hwFt->expConfig("e1") != nullptr, "the exporter's hardware entry");

  auto ethSm = root->ethIntfStatusSm(eth);
  expect(ethSm && ethSm->isIntfRunning(), "the Ethernet interface machine");
  auto lagSm = root->lagIntfStatusSm(lag);
  expect(lagSm != nullptr, "the LAG interface machine");
  // The handler is called directly, although no member was added to the LAG here. The guard is
  // needed because the check above does not stop on null.
  if (lagSm) lagSm->handleLagMemberIntfStatusChange();
  auto subSm = root->subIntfStatusSm(sub);
  expect(subSm && subSm->subIntfStatus(), "the sub-interface machine");
  // This machine is made by its factory, apart from those that root holds. It takes root as a raw
  // pointer; being declared later, plain is released before the root handle.
  auto plain = intfStatusSmFactory(eth, config, hwConfig, root.get(), ethDir->intfStatus(eth));
  expect(plain->intfId() == eth, "the interface machine");
  expect(hwConfig->hwIntfFtConfig(eth) != nullptr, "the interface's hardware assignment");

  // An agent request asks every hardware exporter for one more template export.
  auto req = Zamo::make<AgentReq>("agent");
  auto reqSm = agentReqSmFactory("agent", req, hwConfig);
  reqSm->handleReq();
  expect(reqSm->agentReq() == req, "the agent request machine");

  // The hardware status feedback tree over the same hardware configuration.
  auto hwSm = hwConfigSmFactory(flowTrackingSampled, hwConfig, status);
  auto hwFtSm = hwSm->hwFtConfigSm("ft1");
  expect(hwFtSm && hwFtSm->ftName() == "ft1", "the hardware tracker feedback machine");
  // A missing tracker machine gives a null exporter machine, so the next check records a failure
  // instead of dereferencing null.
  auto hwExpSm = hwFtSm ? hwFtSm->hwExpConfigSm("e1") : nullptr;
  expect(hwExpSm && hwExpSm->expName() == "e1", "the hardware exporter feedback machine");

  Capabilities const caps(flowTrackingSampled);
  // Checks that the comparison can also answer no: capabilities built from two different tracking
  // types must not be equal.
  expect(!Capabilities::isEq(caps, Capabilities(FlowTrackingType(0))), "the tracking capabilities");
  FtIdSpace ids;
  // The search includes its starting id: with 1 recorded as taken, a search from 1 passes over it
  // and gives 2.
  ids.recordedIs(FtId(1), true);
  expect(ids.firstFreeFrom(FtId(1)) == FtId(2), "the tracker id space");
  auto indexMap = intfIndexMapFactory();
  indexMap->intfIndexIs(eth, 5);
  expect(indexMap->intfIndex(eth) == 5, "the interface-index map");

  auto copyDir = flowTrackingConfigCopyHandlerDirFactory("copy");
  // Each handler is initialized before its filtered attributes are asked for.
  copyDir->flowTrackerCopyHandlerIs()->initialize();
  copyDir->flowGroupCopyHandlerIs()->initialize();
  expect(copyDir->flowTrackerCopyHandlerIs()->filteredAttributeIs() != nullptr,
         "the tracker copy handler");
  expect(copyDir->flowGroupCopyHandlerIs()->filteredAttributeIs() != nullptr,
         "the flow-group copy handler");
}

}  // namespace Consumer
