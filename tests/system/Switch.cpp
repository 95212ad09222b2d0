/*
 * Runs one flow tracking agent in a simulation and keeps the entities it reads in step with a
 * plain Model. build() creates the input machine, which calls back into makeRoot() for the agent's
 * root; startUp() then starts that root, and sync() may follow any number of times. Nearly all the
 * sync code compares before it writes, so that a setter runs only for a real difference. The
 * configuration, status and interface entities belong to the Switch and outlive stop(), so another
 * build() finds them as they were left.
 */
#include "tests/system/Switch.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "platform/resolver/NamquestSm.h"
#include "platform/resolver/ResolutionRecord.h"
#include "tests/support/ReportingRoot.h"

namespace FlowTrackingSim {

namespace {

using Pakto::IntfId;

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
bool isLag(std::string const& name) { return name.rfind("Port-Channel", 0) == 0; }
bool isSub(std::string const& name) { return name.find('.') != std::string::npos; }

// A template because the Ethernet, port-channel and subinterface directories hand out different
// status types with the same accessors.
template <class S>
void syncLink(S& s, Intf const& i) {
  if (s.linkStatus() != Interface::EthLinkStatus(i.link))
    s.linkStatusIs(Interface::EthLinkStatus(i.link));
  if (s.forwardingModel() != Interface::IntfForwardingModel(i.fwd))
    s.forwardingModelIs(Interface::IntfForwardingModel(i.fwd));
}

// The directory of an interface's kind: present with the model's link state, or absent.
template <class Dir>
void syncIntfDir(Dir& dir, std::string const& name, Intf const* i) {
  IntfId const id(name);
  // A null pointer and a model entry marked not present mean the same here: the directory must not
  // hold the interface.
  if (!i || !i->present) {
    if (dir.intfStatusAll().contains(id)) dir.intfStatusDel(id);
    return;
  }
  syncLink(*dir.intfStatusIs(id), *i);
}

// The agent's input machine, which builds the agent's root.
class AgentInput : public FlowTracking::ConfigInputSmBase {
 public:
  template <class... A>
  explicit AgentInput(Switch* sw, A const&... inputs) : ConfigInputSmBase(inputs...), sw_(sw) {}
  // The base class calls this with the configuration it selected. The root stored here is the one
  // build() reads back through configSm().
  void createConfigSm(Pellix::Ptr<FlowTracking::Config const> config) override {
    configSmIs(sw_->makeRoot(std::move(config)));
  }

 private:
  // Not owned. The Switch holds this machine in input_ and releases it in stop(), so the pointer
  // stays valid for the machine's life.
  Switch* sw_;
};

}  // namespace

// Builds the whole value at once, so syncTracker() can compare it with the stored one and replace
// it in a single write.
FlowTracking::MirrorConfig mirrorConfig(Mirroring const& m) {
  return FlowTracking::MirrorConfig(
      m.session, FlowTracking::InitialCopy(m.initialCopy), FlowTracking::MirrorSelectorAlgo(m.algo),
      FlowTracking::MirrorIntervalFixed(m.fixed), FlowTracking::MirrorIntervalRandom(m.random));
}

Switch::Switch(Limits const& limits, bool mirrored)
    : status(Zamo::make<FlowTracking::Status>("status")),
      hwConfig(Zamo::make<HwFlowTracking::Config>("hw")),
      capabilities(Zamo::make<HwFlowTracking::Capabilities>("capabilities")),
      vrfStatus(Zamo::make<Ip::AllVrfStatusLocal>("vrf")),
      scheduler_(Vumo::TaskSchedulerRoot::findOrCreateScheduler()),
      inputDir_(Zamo::make<Zamo::Dir>("input")),
      reqDir_(Zamo::make<Zamo::Dir>("requests")),
      agentDir_(Zamo::make<Zamo::Dir>("agents")),
      ethDir_(Zamo::make<Interface::AllEthPhyIntfStatusDir>("eth")),
      lagDir_(Zamo::make<Interface::EthLagIntfStatusDir>("lag")),
      subDir_(Zamo::make<Interface::SubIntfStatusDir>("sub")),
      ipStatus_(Zamo::make<Ip::Status>("ip")),
      ip6Status_(Zamo::make<Ip6::Status>("ip6")),
      allIntfDir_(Zamo::make<Interface::AllIntfStatusDir>("all")) {
  // Unlike the other entities, config is created inside inputDir_, the directory handed to the
  // input machine, and is cast back to its real type.
  config =
      Pellix::ptrCast<FlowTracking::Config>(inputDir_->createEntity("FlowTracking::Config", "cli"));
  // These are starting values. sync() later takes tracking support and the tracker limit from the
  // model, but leaves the exporter, sFlow exporter and collector limits as set here.
  capabilities->flowTrackingSupportedIs(true);
  capabilities->maxFlowTrackersIs(limits.trackers);
  capabilities->maxExportersPerTrackerIs(limits.exporters);
  capabilities->maxSflowExportersPerTrackerIs(limits.sflowExporters);
  capabilities->maxCollectorsPerExporterIs(limits.collectors);
  // Works on hwConfig and status beside the agent. stop() does not touch it, so it carries on
  // while an agent is stopped and built again.
  hwStatusTree_ =
      FlowTracking::hwConfigSmFactory(FlowTracking::FlowTrackingType(1), hwConfig, status);
  // Without mirroring, both hwCopy and mirror_ keep their initial state, so users of hwCopy depend
  // on this flag.
  if (mirrored) {
    hwCopy = Zamo::create<HwFlowTracking::Config>("hwCopy");
    mirror_ = HwFlowTracking::xtConfigSmFactory(hwConfig, hwCopy, nullptr, "SimHwConfigCopy");
  }
}

// The agent goes first, then the machines attached to hwConfig. The final drain lets tasks still
// queued run while the entities are alive, since members are destroyed only after this body.
Switch::~Switch() {
  stop();
  mirror_ = nullptr;
  hwStatusTree_ = nullptr;
  drain();
}

// Returns false when the tasks have not settled within the bound. build() turns that into an
// exception, while the destructor ignores it.
bool Switch::drain() { return scheduler_->drain(1000000); }

// Called from AgentInput::createConfigSm() during the drain in build(). Inputs are passed as
// pointers to const; status, agentDir_ and hwConfig are passed writable because they take the
// agent's output.
Pellix::Ptr<FlowTracking::ConfigSmBase> Switch::makeRoot(
    Pellix::Ptr<FlowTracking::Config const> config) {
  auto root = Zamo::create<FlowTrackingTest::ReportingRoot>(
      config, status, agentDir_, hwConfig,
      Pellix::Ptr<HwFlowTracking::Capabilities const>(capabilities),
      Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const>(ethDir_),
      Pellix::Ptr<Interface::EthLagIntfStatusDir const>(lagDir_),
      Pellix::Ptr<Interface::SubIntfStatusDir const>(subDir_),
      Pellix::Ptr<Ip::Status const>(ipStatus_), Pellix::Ptr<Ip6::Status const>(ip6Status_),
      Pellix::Ptr<Ip::AllVrfStatusLocal const>(vrfStatus),
      Pellix::Ptr<Interface::AllIntfStatusDir const>(allIntfDir_), scheduler_,
      FlowTracking::FlowTrackingType(1));
  // The hook captures this Switch, so the root must not make calls after the Switch is gone. Each
  // operation reports twice, before and after. One "handleFtrConfig/0" call adds 1 to its
  // operationCalls entry, runs onHook with "handleFtrConfig/0 before", adds 1 to globalPasses, and
  // later runs onHook with "handleFtrConfig/0 after". A hook in the before step therefore sees the
  // new call count but the old globalPasses.
  root->onCall = [this](FlowTrackingTest::RootCall const& c) {
    if (!c.after) ++operationCalls[c.operation];
    if (onHook) onHook(std::string(c.operation) + (c.after ? " after" : " before"), c.tracker);
    if (!c.after && std::string_view(c.operation) == "handleFtrConfig/0") ++globalPasses;
  };
  return root;
}

void Switch::build() {
  // The arguments match those in makeRoot(), except that the machine gets the input and request
  // directories where the root gets the chosen configuration.
  input_ = Zamo::create<AgentInput>(
      this, Pellix::Ptr<Zamo::Dir const>(inputDir_), Pellix::Ptr<Zamo::Dir const>(reqDir_), status,
      agentDir_, hwConfig, Pellix::Ptr<HwFlowTracking::Capabilities const>(capabilities),
      Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const>(ethDir_),
      Pellix::Ptr<Interface::EthLagIntfStatusDir const>(lagDir_),
      Pellix::Ptr<Interface::SubIntfStatusDir const>(subDir_),
      Pellix::Ptr<Ip::Status const>(ipStatus_), Pellix::Ptr<Ip6::Status const>(ip6Status_),
      Pellix::Ptr<Ip::AllVrfStatusLocal const>(vrfStatus),
      Pellix::Ptr<Interface::AllIntfStatusDir const>(allIntfDir_), scheduler_,
      FlowTracking::FlowTrackingType(1));
  input_->handleInitializedBase();
  // The selection runs in the input machine's task; the root is built there.
  if (!drain()) throw std::runtime_error("the tasks do not settle while the agent is built");
  root_ = input_->configSm();
  if (!root_) throw std::runtime_error("the input machine built no root");
  // The resolver stays silent: the simulation writes its answers itself.
  root_->namquestSm()->hasNotificationActiveIs(false);
  // The answers noted here went to an earlier root. Forgetting them makes the next syncAnswers()
  // write every answer of the model to the new root.
  written_.clear();
}

// Needs a successful build() first, as root_ is used unchecked. The answers are written only after
// the root has handled its startup.
void Switch::startUp(Model const& m) {
  root_->handleStartup();
  syncAnswers(m);
}

// May be called again or without an agent: the shutdown step is guarded and the rest only clears.
// The root is released before the input machine that built it.
void Switch::stop(bool shutdown) {
  if (shutdown && root_) root_->handleShutdown(nullptr);
  root_ = nullptr;
  input_ = nullptr;
  written_.clear();
}

void Switch::sync(Model const& model) {
  // Setters can set off onHook, which may change the caller's model. The copy keeps the loops
  // below on one fixed set of values and their iterators valid.
  Model const m = model;
  if (capabilities->flowGroupConfigSupported() != m.flowGroupsSupported)
    capabilities->flowGroupConfigSupportedIs(m.flowGroupsSupported);
  if (capabilities->nonDefaultVrfSupported() != m.nonDefaultVrfSupported)
    capabilities->nonDefaultVrfSupportedIs(m.nonDefaultVrfSupported);
  if (capabilities->mirroringSupported() != m.mirroringSupported)
    capabilities->mirroringSupportedIs(m.mirroringSupported);
  if (capabilities->flowTrackingSupported() != m.trackingSupported)
    capabilities->flowTrackingSupportedIs(m.trackingSupported);
  if (capabilities->maxFlowTrackers() != m.maxTrackers)
    capabilities->maxFlowTrackersIs(m.maxTrackers);
  // VRFs are added or updated but not removed here. One that leaves the model keeps its last
  // state, so taking it down means listing it with active false.
  for (auto const& [name, active] : m.vrfs) {
    auto v = vrfStatus->vrfIs(L3::VrfName(name));
    auto const state = active ? Ip::vrfStateActive : Ip::vrfStateInactive;
    if (v->state() != state) v->stateIs(state);
  }
  syncIntfs(m);
  if (config->sampleRate() != m.sampleRate) config->sampleRateIs(m.sampleRate);
  syncGlobals(m.globals);
  syncTrackers(m);
  syncBindings(m, false);
  syncBindings(m, true);
  // Written after trackers and bindings, so an agent being switched on finds its configuration
  // complete.
  if (config->enabled() != m.enabled) config->enabledIs(m.enabled);
  // The records belong to the root, so without an agent this is skipped and startUp() writes the
  // answers later.
  if (root_) syncAnswers(m);
  syncRequests(m);
}

void Switch::syncGlobals(Globals const& g) {
  // Walks every value from 0 to 4 so that additions and removals share one loop. With 1 and 3
  // wanted and 1 and 2 configured, 1 is skipped, 2 is deleted and 3 is added.
  for (int e = 0; e <= 4; ++e) {
    auto const encap = FlowTracking::EncapType(e);
    bool const want = g.encaps.count(e) != 0;
    if (want == config->encapAll().contains(encap)) continue;
    if (want)
      config->encapIs(encap);
    else
      config->encapDel(encap);
  }
  for (int f = 0; f <= 2; ++f) {
    auto const filter = FlowTracking::FilterType(f);
    bool const want = g.filters.count(f) != 0;
    if (want == config->filterAll().contains(filter)) continue;
    if (want)
      config->filterIs(filter);
    else
      config->filterDel(filter);
  }
  if (config->hwOffloadIpv4() != g.offload4) config->hwOffloadIpv4Is(g.offload4);
  if (config->hwOffloadIpv6() != g.offload6) config->hwOffloadIpv6Is(g.offload6);
  if (config->minSamplesBeforeHwOffload() != g.minSamples)
    config->minSamplesBeforeHwOffloadIs(g.minSamples);
}

void Switch::syncIntfs(Model const& m) {
  // Each name is offered to all three directories, with null where the kind does not fit, so a
  // wrong entry is removed. "Ethernet1" lands in ethDir_ and "Ethernet1.5" in subDir_. Interfaces
  // missing from the model are not visited; removal needs an entry with present false.
  for (auto const& [name, i] : m.intfs) {
    Intf const* p = &i;
    syncIntfDir(*ethDir_, name, isLag(name) || isSub(name) ? nullptr : p);
    syncIntfDir(*lagDir_, name, isLag(name) ? p : nullptr);
    syncIntfDir(*subDir_, name, isSub(name) ? p : nullptr);

    IntfId const id(name);
    // Must follow the lagDir_ call above, because syncMembers() uses the port-channel's entry
    // without a null check.
    if (isLag(name) && i.present) syncMembers(id, i);
    // An interface without IP leaves the IPv4, IPv6 and general directories, and its shared layer
    // 3 status is dropped last. A later return starts with a fresh one.
    if (!i.ip) {
      if (ipStatus_->ipIntfStatusAll().contains(id)) ipStatus_->ipIntfStatusDel(id);
      if (ip6Status_->intfAll().contains(id)) ip6Status_->intfDel(id);
      if (allIntfDir_->intfStatusAll().contains(id)) allIntfDir_->intfStatusDel(id);
      l3_.erase(name);
      continue;
    }
    // One layer 3 status per interface is kept across calls and given to both the IPv4 and the
    // IPv6 entry, so a VRF change is made in one place. The VRF is set before the entries are
    // requested, so new ones start with the right value.
    auto& l3 = l3_[name];
    if (!l3) l3 = Zamo::make<L3::Intf::Status>(id);
    if (l3->vrfName().value() != i.vrf) l3->vrfNameIs(L3::VrfName(i.vrf));
    auto ip = ipStatus_->ipIntfStatusIs(id, l3);
    // No address in the model becomes a default address, which also replaces one set earlier.
    Pakto::IpAddr const v4 = i.v4.empty() ? Pakto::IpAddr() : Pakto::IpAddr(i.v4);
    if (ip->addr() != v4) ip->addrIs(v4);
    auto ip6 = ip6Status_->intfIs(id, l3);
    std::vector<Pakto::Ip6AddrWithMask> want;
    for (auto const& a : i.v6) want.emplace_back(a);
    std::vector<Pakto::Ip6AddrWithMask> have;
    // The keys are copied out first, because deleting while walking the collection itself would
    // disturb the walk.
    ip6->addrAll().keysInto(have);
    for (auto const& a : have)
      if (std::find(want.begin(), want.end(), a) == want.end()) ip6->addrDel(a);
    for (auto const& a : want)
      if (!ip6->addrAll().contains(a)) ip6->addrIs(a, Ip6::AddressInfo(a));
    if (!allIntfDir_->intfStatusAll().contains(id)) {
      auto st = Zamo::make<Interface::IntfStatus>(id);
      allIntfDir_->intfStatusIs(id, st);
    }
  }
}

// The members follow the model; each refers to the member's own status, or to none while its
// directory has none. Ethernet interfaces sort before port-channels, so those are current here.
void Switch::syncMembers(IntfId const& lagId, Intf const& i) {
  auto lag = lagDir_->intfStatus(lagId);
  std::vector<IntfId> have;
  lag->memberAll().keysInto(have);
  for (auto const& id : have)
    if (!i.members.count(id.stringValue())) lag->memberDel(id);
  for (auto const& name : i.members) {
    IntfId const id(name);
    Pellix::Ptr<Interface::EthIntfStatus const> const status = ethDir_->intfStatus(id);
    // Compares the pointer, not just the name. If a member's status was deleted and created again,
    // or is now gone, the stored pointer differs and the member is written anew.
    auto const* present = lag->memberAll().find(id);
    if (!present || *present != status) lag->memberIs(id, status);
  }
}

void Switch::syncTrackers(Model const& m) {
  std::vector<std::string> names;
  config->flowTrackerConfigAll().keysInto(names);
  // Removed trackers also lose their remembered congestion entity, so a later tracker of the same
  // name cannot be matched with the old one.
  for (auto const& n : names) {
    if (m.trackers.count(n)) continue;
    config->flowTrackerConfigDel(n);
    congestion_.erase(n);
  }
  for (auto const& [name, t] : m.trackers) syncTracker(*config->flowTrackerConfigIs(name), t);
}

void Switch::syncTracker(FlowTracking::FlowTrackerConfig& ft, Tracker const& t) {
  // A resequencing starts before the groups are renumbered and ends after.
  if (t.resequencing && !ft.groupResequencingInProgress()) ft.groupResequencingInProgressIs(true);
  // Zero in the model stands for the default timeout. Both the comparison and the write translate
  // it, so an unchanged zero causes no write and a return to zero restores the default.
  if (ft.inactiveTimeout().value() !=
      (t.inactiveTimeout ? t.inactiveTimeout : FlowTracking::InactiveTimeout().value()))
    ft.inactiveTimeoutIs(t.inactiveTimeout ? FlowTracking::InactiveTimeout(t.inactiveTimeout)
                                           : FlowTracking::InactiveTimeout());

  std::vector<std::string> names;
  ft.expConfigAll().keysInto(names);
  for (auto const& n : names)
    if (!t.exporters.count(n)) ft.expConfigDel(n);
  for (auto const& [name, e] : t.exporters) {
    auto x = ft.expConfigIs(name);
    if (x->localIntf() != e.localIntf) x->localIntfIs(e.localIntf);
    if (x->exportFormat() != FlowTracking::ExportFormat(e.format))
      x->exportFormatIs(FlowTracking::ExportFormat(e.format));
    if (x->useSflowCollectorConfig() != e.useSflow) x->useSflowCollectorConfigIs(e.useSflow);
    std::vector<std::string> hosts;
    x->collectorHostAndPortAll().keysInto(hosts);
    for (auto const& h : hosts)
      if (!e.collectors.count(h)) x->collectorHostAndPortDel(h);
    for (auto const& [host, port] : e.collectors) {
      // Collectors are keyed by host, so a host has one port. Moving a host from port 2055 to 2056
      // overwrites its entry instead of adding a second.
      Pakto::HostAndPort const hp(host, port);
      auto const* present = x->collectorHostAndPortAll().find(host);
      if (!present || !(*present == hp)) x->collectorHostAndPortIs(host, hp);
    }
  }

  // The list still holds exporter names from above and must be emptied before it collects group
  // names.
  names.clear();
  ft.fgConfigAll().keysInto(names);
  for (auto const& n : names)
    if (!t.groups.count(n)) ft.fgConfigDel(n);
  for (auto const& [name, g] : t.groups) {
    auto fg = ft.fgConfigIs(name);
    if (fg->seqno() != g.seqno) fg->seqnoIs(g.seqno);
    // Only the name decides whether to write, but each write raises the key by one. Going from "a"
    // with key 3 to "b" and back gives keys 4 and 5, so the final value still differs from the
    // first. The IPv6 list below works the same way.
    if (fg->ipAccessList().name() != g.acl4)
      fg->ipAccessListIs(
          FlowTracking::AccessList(fg->ipAccessList().key() + 1, g.acl4, Acl::aclTypeIpv4));
    if (fg->ip6AccessList().name() != g.acl6)
      fg->ip6AccessListIs(
          FlowTracking::AccessList(fg->ip6AccessList().key() + 1, g.acl6, Acl::aclTypeIpv6));
    for (int e = 0; e <= 4; ++e) {
      auto const encap = FlowTracking::EncapType(e);
      bool const want = g.encaps.count(e) != 0;
      if (want != fg->encapTypeAll().contains(encap)) {
        if (want)
          fg->encapTypeIs(encap);
        else
          fg->encapTypeDel(encap);
      }
    }
    std::vector<std::string> exps;
    fg->expNameAll().keysInto(exps);
    for (auto const& x : exps)
      if (!g.exporters.count(x)) fg->expNameDel(x);
    for (auto const& x : g.exporters)
      if (!fg->expNameAll().contains(x)) fg->expNameIs(x);
    auto const mirror = mirrorConfig(g.mirror);
    if (!(fg->mirrorConfig() == mirror)) fg->mirrorConfigIs(mirror);
    // The group's commit flag comes after its contents, so a group is not marked committed before
    // its lists, exporters and mirroring are in place.
    if (fg->groupCommitted() != g.committed) fg->groupCommittedIs(g.committed);
  }
  syncCongestion(ft, t.congestion);

  if (!t.resequencing && ft.groupResequencingInProgress()) ft.groupResequencingInProgressIs(false);
  // The last write for a tracker, made once all groups and the congestion settings are done and a
  // finished resequencing has been closed.
  if (ft.groupsCommitted() != t.groupsCommitted) ft.groupsCommittedIs(t.groupsCommitted);
}

void Switch::syncCongestion(FlowTracking::FlowTrackerConfig& ft, Congestion const& c) {
  auto const present = ft.congestionConfig();
  if (!c.present) {
    if (present) ft.congestionConfigIs(Pellix::Ptr<FlowTracking::CongestionConfig>());
    congestion_.erase(ft.name());
    return;
  }
  auto& [entity, generation] = congestion_[ft.name()];
  // A new entity is needed when none is attached, when the attached one is not ours, or when the
  // model's generation moved. Going from generation 1 to 2 replaces the entity even with equal
  // values; a new interval under the same generation is edited in place. A fresh map slot holds a
  // null entity, so it also leads to replacement.
  bool const replace = !present || present != entity || generation != c.generation;
  if (replace) {
    entity = Zamo::make<FlowTracking::CongestionConfig>("congestion");
    generation = c.generation;
  }
  // An unset value stays an empty optional, so the comparison below can also clear a value set
  // earlier.
  std::optional<FlowTracking::DampingTimeout> const damping =
      c.damping ? std::optional(FlowTracking::DampingTimeout(*c.damping)) : std::nullopt;
  std::optional<FlowTracking::CongestionInterval> const interval =
      c.interval ? std::optional(FlowTracking::CongestionInterval(*c.interval)) : std::nullopt;
  if (entity->dampingTimeout() != damping) entity->dampingTimeoutIs(damping);
  if (entity->interval() != interval) entity->intervalIs(interval);
  // A new entity is handed over with its values in place.
  if (replace) ft.congestionConfigIs(entity);
}

void Switch::syncBindings(Model const& m, bool egress) {
  // Ingress and egress share the same steps; the lambdas below pick the matching collection of
  // config.
  auto const& want = egress ? m.egress : m.ingress;
  std::vector<IntfId> ids;
  if (egress)
    config->flowTrackerEgressIntfConfigAll().keysInto(ids);
  else
    config->flowTrackerIntfConfigAll().keysInto(ids);
  auto del = [&](IntfId const& id) {
    if (egress)
      config->flowTrackerEgressIntfConfigDel(id);
    else
      config->flowTrackerIntfConfigDel(id);
  };
  auto present = [&](IntfId const& id) {
    return egress ? config->flowTrackerEgressIntfConfig(id) : config->flowTrackerIntfConfig(id);
  };
  // A binding is its inputs: another tracker or mode is a new entry.
  auto other = [&](IntfId const& id, Binding const& b) {
    auto p = present(id);
    return p && (p->ftName() != b.tracker ||
                 p->sampleMode() != FlowTracking::FlowTrackerSampleMode(b.mode));
  };
  // Stale and changed bindings are all deleted before any is created. Changing an interface's
  // tracker therefore shows up as a removal and an addition, not as an edit.
  for (auto const& id : ids) {
    auto it = want.find(id.stringValue());
    if (it == want.end() || other(id, it->second)) del(id);
  }
  for (auto const& [name, b] : want) {
    IntfId const id(name);
    auto const mode = FlowTracking::FlowTrackerSampleMode(b.mode);
    // A hook may have bound the interface otherwise meanwhile, also while the entry goes.
    while (other(id, b)) del(id);
    // Also reached for a binding that already matches; the call then repeats the same tracker and
    // mode.
    if (egress)
      config->flowTrackerEgressIntfConfigIs(id, b.tracker, mode);
    else
      config->flowTrackerIntfConfigIs(id, b.tracker, mode);
  }
}

void Switch::syncAnswers(Model const& m) {
  auto records = root_->namquestRecord();
  for (auto const& [host, a] : m.answers) {
    // Compares with what was last written to this root, not with the record itself, so an
    // unchanged answer is not announced twice.
    auto it = written_.find(host);
    if (it != written_.end() && it->second == a) continue;
    written_[host] = a;
    auto rec = records->recordIs(host);
    // Marked invalid first, so the record is not valid while its error and addresses are being
    // changed.
    rec->validIs(false);
    if (a.error) {
      // A failure keeps the addresses, as the resolver leaves them.
      rec->errorNumberIs(a.error);
      // The record stays invalid on failure, so there is no later change of the flag to signal the
      // result; it is announced explicitly. On success the switch back to valid ends the update.
      rec->validAnnounce();
      continue;
    }
    rec->errorNumberIs(0);
    rec->ipAddressDelAll();
    rec->ip6AddressDelAll();
    for (auto const& v : a.v4) rec->ipAddressIs(Pakto::IpAddr(v));
    for (auto const& v : a.v6) rec->ip6AddressIs(Pakto::Ip6Addr(v));
    rec->validIs(true);
  }
}

void Switch::syncRequests(Model const& m) {
  // Names are gathered first, because deleting entries inside the loop would change the directory
  // being walked.
  std::vector<std::string> gone;
  for (auto const& e : reqDir_->entryAll())
    if (!m.requests.count(e.key)) gone.push_back(e.key);
  for (auto const& n : gone) {
    reqDir_->deleteEntity(n);
    requestGeneration_.erase(n);
  }
  for (auto const& [name, r] : m.requests) {
    auto req = Pellix::ptrCast<FlowTracking::AgentReq>(reqDir_->entityPtr(name));
    auto g = requestGeneration_.find(name);
    // A new generation means a new request under the same name: the old entity is deleted and its
    // counter goes with it. A request with no recorded generation is replaced as well.
    if (req && (g == requestGeneration_.end() || g->second != r.generation)) {
      reqDir_->deleteEntity(name);
      req = nullptr;
    }
    if (!req) {
      req = Pellix::ptrCast<FlowTracking::AgentReq>(
          reqDir_->createEntity("FlowTracking::AgentReq", name));
      requestGeneration_[name] = r.generation;
    }
    // The counter only goes up. With 1 on the request and 3 in the model, the loop runs twice; a
    // lower model value in the same generation changes nothing.
    while (req->templateExportReq() < r.templates) {
      // A running agent serves a request at once, for every hardware exporter there is.
      if (input_) {
        // Recorded before the increment, so the list shows the hardware exporters present when the
        // request is made. Two increments with three exporters add six entries if hwConfig stays
        // the same; without an agent none are added.
        for (auto const& t : hwConfig->hwFtConfigAll())
          for (auto const& e : t.value->expConfigAll()) served_.emplace_back(e.value);
      }
      req->templateExportReqInc();
    }
  }
}

}  // namespace FlowTrackingSim
