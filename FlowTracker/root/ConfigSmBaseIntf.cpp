// The root's interface operations: the tracker-to-interface maps of both directions, the sweeps
// of stale hardware interface entries, and the interface machines, one per tracked interface.

#include <string>

#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/root/LogMessages.h"
#include "platform/net/EthIntfId.h"
#include "platform/net/PortChannelIntfId.h"
#include "platform/net/SubIntfId.h"

namespace FlowTracking {

namespace {

using Bindings = Zamo::HashMap2018<Pakto::IntfId, Pellix::Ptr<FlowTrackerIntfConfig>>;
using Entries = Zamo::HashMap2018<Pakto::IntfId, Pellix::Ptr<HwFlowTracking::IntfFtConfig>>;

// One direction: the configuration's bindings, the root's two maps, the hardware entries, and
// the root's virtual operations of that direction.
struct Direction {
  Bindings const& (Config::*bindings)() const;
  Pellix::Ptr<FlowTrackerIntfConfig> (Config::*binding)(Pakto::IntfId const&) const;
  std::string (ConfigSmBase::*intfToName)(Pakto::IntfId const&) const;
  std::string (ConfigSmBase::*intfToNameDel)(Pakto::IntfId const&);
  void (ConfigSmBase::*intfToNameIs)(Pakto::IntfId const&, std::string const&);
  Pellix::Ptr<FtNameToIntfIdMap> (ConfigSmBase::*nameToIntf)(std::string const&) const;
  Pellix::Ptr<FtNameToIntfIdMap> (ConfigSmBase::*nameToIntfIs)(std::string const&);
  Pellix::Ptr<FtNameToIntfIdMap> (ConfigSmBase::*nameToIntfDel)(std::string const&);
  Entries const& (HwFlowTracking::Config::*entries)() const;
  Pellix::Ptr<HwFlowTracking::IntfFtConfig> (HwFlowTracking::Config::*entryDel)(
      Pakto::IntfId const&);
  bool (ConfigSmBase::*matching)(Pakto::IntfId const&);
  void (ConfigSmBase::*rebindOne)(Pakto::IntfId const&);
  char const* staleTrace;
  char const* word;
};

constexpr Direction ingress{&Config::flowTrackerIntfConfigAll,
                            &Config::flowTrackerIntfConfig,
                            &ConfigSmBase::intfIdToFtNameMap,
                            &ConfigSmBase::intfIdToFtNameMapDel,
                            &ConfigSmBase::intfIdToFtNameMapIs,
                            &ConfigSmBase::ftNameToIntfIdMap,
                            &ConfigSmBase::ftNameToIntfIdMapIs,
                            &ConfigSmBase::ftNameToIntfIdMapDel,
                            &HwFlowTracking::Config::hwIntfFtConfigAll,
                            &HwFlowTracking::Config::hwIntfFtConfigDel,
                            &ConfigSmBase::matchingIntfStatus,
                            &ConfigSmBase::handleFlowTrackerIntfConfig,
                            "No matching EthIntfStatus for %s, in tracker %s",
                            "ingress"};
constexpr Direction egress{&Config::flowTrackerEgressIntfConfigAll,
                           &Config::flowTrackerEgressIntfConfig,
                           &ConfigSmBase::egressIntfIdToFtNameMap,
                           &ConfigSmBase::egressIntfIdToFtNameMapDel,
                           &ConfigSmBase::egressIntfIdToFtNameMapIs,
                           &ConfigSmBase::ftNameToEgressIntfIdMap,
                           &ConfigSmBase::ftNameToEgressIntfIdMapIs,
                           &ConfigSmBase::ftNameToEgressIntfIdMapDel,
                           &HwFlowTracking::Config::hwEgressIntfFtConfigAll,
                           &HwFlowTracking::Config::hwEgressIntfFtConfigDel,
                           &ConfigSmBase::matchingEgressIntfStatus,
                           &ConfigSmBase::handleFlowTrackerEgressIntfConfig,
                           "No matching EthIntfStatus for egress %s, in tracker %s",
                           "egress"};

// Brings the maps of one direction in line with the configuration's binding of `id`: the old
// binding goes first (set, then the name's entry when its set is empty, then the interface's
// entry), the new one is added while the configuration is enabled. The old binding is found
// through the set, so that a binding to the empty name goes too.
void rebind(ConfigSmBase& root, Direction const& d, Pakto::IntfId const& id) {
  std::string const old = (root.*d.intfToName)(id);
  if (auto set = (root.*d.nameToIntf)(old); set && set->hasIntf(id)) {
    set->intfDel(id);
    if (set->intf().empty()) (root.*d.nameToIntfDel)(old);
  }
  (root.*d.intfToNameDel)(id);
  if (!root.enabledNow()) return;
  auto const binding = ((*root.config()).*d.binding)(id);
  if (!binding) return;
  std::string const& name = binding->ftName();
  (root.*d.nameToIntfIs)(name)->intfIs(id);
  (root.*d.intfToNameIs)(id, name);
}

// Whether an entry that matches its interface's status and binding may stay: it must refer to
// the tracker that the hardware holds under its name now, not an earlier one whose id may have
// been handed out again, and the tracker bound to the interface must be admitted. Otherwise no
// machine would ever take the entry away.
bool entryAdmitted(ConfigSmBase& root, Direction const& d, Pakto::IntfId const& id,
                   HwFlowTracking::IntfFtConfig const& entry) {
  auto const& hw = *root.hwConfig();
  auto const& tracker = entry.ftConfig();
  if (!tracker || hw.hwFtConfig(tracker->name()) != tracker) return false;
  auto const binding = ((*root.config()).*d.binding)(id);
  return !binding || hw.hwFtConfig(binding->ftName());
}

// Removes the hardware entry of `id` in one direction, with its message.
void withdraw(ConfigSmBase& root, Direction const& d, Pakto::IntfId const& id) {
  auto& hw = *root.hwConfig();
  auto const* const entry = (hw.*d.entries)().find(id);
  if (!entry) return;
  std::string const name = (*entry)->ftConfig() ? (*entry)->ftConfig()->name() : std::string();
  FT_TRACE(3, d.staleTrace, id, name);
  if (!root.ftLogDisabled()) {
    Zamo::log(trackerInactiveLog(), trackingTypeString(root.ftrType), name, id, d.word);
  }
  (hw.*d.entryDel)(id);
}

// Removes the hardware entries of one direction that no longer match, then rebinds every
// interface that the configuration binds in that direction. The two queries are the agent's and
// may change anything, this entry included: the entry is judged as it is after them.
void sweep(ConfigSmBase& root, Direction const& d) {
  auto& hw = *root.hwConfig();
  for (auto const& e : (hw.*d.entries)()) {
    Pakto::IntfId const id = e.key;
    bool const matching = root.enabledNow() && root.settled([&] { return (root.*d.matching)(id); });
    auto const* const entry = (hw.*d.entries)().find(id);
    if (!entry || (matching && entryAdmitted(root, d, id, **entry))) continue;
    withdraw(root, d, id);
  }
  if (!root.enabledNow()) return;
  for (auto const& e : ((*root.config()).*d.bindings)()) (root.*d.rebindOne)(e.key);
}

// What decides whether an interface gets a machine.
struct Qualification {
  Pellix::Ptr<FlowTrackerIntfConfig> ingress;
  Pellix::Ptr<FlowTrackerIntfConfig> egress;
  bool enabled = false;
  Pellix::Ptr<HwFlowTracking::FtConfig> tracker;  // the first bound tracker that is admitted
};

// The query first: it is the agent's, and what it changes is read after it.
Qualification qualification(ConfigSmBase& root, Pakto::IntfId const& id) {
  Qualification q;
  q.enabled = root.enabledNow();
  q.ingress = root.config()->flowTrackerIntfConfig(id);
  q.egress = root.config()->flowTrackerEgressIntfConfig(id);
  if (q.ingress) q.tracker = root.hwConfig()->hwFtConfig(q.ingress->ftName());
  if (!q.tracker && q.egress) q.tracker = root.hwConfig()->hwFtConfig(q.egress->ftName());
  return q;
}

// The kinds whose machine stays in place while its interface qualifies.
struct EthKind {
  static constexpr char const* handler = "handleEthIntfStatus";
  static constexpr char const* creating = "Creating EthIntfStatusSm for phy intf %s";
  static constexpr char const* replacing = "Replacing EthIntfStatusSm for phy intf %s";
  static constexpr char const* deleting = "Deleting EthIntfStatusSm for phy intf %s";
  static constexpr char const* inputs =
      "intf %s configEnabled %s ethStatus %s ftIntfConfig %s hwFtConfig %s ftEgressIntfConfig %s";
  static Pellix::Ptr<Interface::EthIntfStatus const> status(ConfigSmBase const& root,
                                                            Pakto::IntfId const& id) {
    return root.ethPhyIntfStatusDir()->intfStatus(id);
  }
  static Pellix::Ptr<EthIntfStatusSm> machine(ConfigSmBase const& root, Pakto::IntfId const& id) {
    return root.ethIntfStatusSm(id);
  }
  static Pellix::Ptr<EthIntfStatusSm> machineIs(
      ConfigSmBase& root, Pakto::IntfId const& id,
      Pellix::Ptr<Interface::EthIntfStatus const> const& status) {
    return root.ethIntfStatusSmIs(id, root.config(), root.hwConfig(), &root, status);
  }
  static void machineDel(ConfigSmBase& root, Pakto::IntfId const& id) {
    root.ethIntfStatusSmDel(id);
  }
};

struct SubKind {
  static constexpr char const* handler = "handleSubIntfStatus";
  static constexpr char const* creating = "Creating SubIntfStatusSm for sub-intf %s";
  static constexpr char const* replacing = "Replacing SubIntfStatusSm for sub-intf %s";
  static constexpr char const* deleting = "Deleting SubIntfStatusSm for sub-intf %s";
  static constexpr char const* inputs =
      "intf %s configEnabled %s subIntfStatus %s ftIntfConfig %s hwFtConfig %s "
      "ftEgressIntfConfig %s";
  static Pellix::Ptr<Interface::SubIntfStatus const> status(ConfigSmBase const& root,
                                                            Pakto::IntfId const& id) {
    return root.subIntfStatusDir()->intfStatus(id);
  }
  static Pellix::Ptr<SubIntfStatusSm> machine(ConfigSmBase const& root, Pakto::IntfId const& id) {
    return root.subIntfStatusSm(id);
  }
  static Pellix::Ptr<SubIntfStatusSm> machineIs(
      ConfigSmBase& root, Pakto::IntfId const& id,
      Pellix::Ptr<Interface::SubIntfStatus const> const& status) {
    return root.subIntfStatusSmIs(id, root.config(), root.hwConfig(), &root, status);
  }
  static void machineDel(ConfigSmBase& root, Pakto::IntfId const& id) {
    root.subIntfStatusSmDel(id);
  }
};

// An interface that does not qualify has no hardware entry. Its machine withdraws those it made;
// one without a machine may still hold entries that an earlier root made, whose tracker went
// before this root's machine was built.
void withdrawAll(ConfigSmBase& root, Pakto::IntfId const& id) {
  withdraw(root, ingress, id);
  withdraw(root, egress, id);
}

template <class K>
void handleKind(ConfigSmBase& root, Pakto::IntfId const& id) {
  FT_TRACE(4, "ConfigSmBase::%s for %s", K::handler, id);
  auto const q = qualification(root, id);
  auto const status = K::status(root, id);
  if (q.enabled && status && q.tracker) {
    FT_TRACE(3, K::creating, id);
    auto present = K::machine(root, id);
    if (present && !present->zamoInputsEqual(root.config(), root.hwConfig(), &root, status)) {
      // The status entry was replaced without a removal in between: the machine is rebuilt on
      // the current entry, whose evaluation keeps the hardware entries that still fit.
      FT_TRACE(3, K::replacing, id);
      K::machineDel(root, id);
      present = nullptr;
    }
    auto const sm = K::machineIs(root, id, status);
    if (present) sm->handleIntfStatusChange();
    return;
  }
  FT_TRACE(3, K::inputs, id, q.enabled, status, q.ingress, q.tracker, q.egress);
  auto const sm = K::machine(root, id);
  if (!sm) {
    withdrawAll(root, id);
    return;
  }
  FT_TRACE(3, K::deleting, id);
  sm->doCleanupAll();
  K::machineDel(root, id);
}

bool hasStatusEntry(ConfigSmBase const& root, Pakto::IntfId const& id) {
  return root.ethPhyIntfStatusDir()->intfStatus(id) || root.ethLagIntfStatusDir()->intfStatus(id) ||
         (root.subIntfStatusDir() && root.subIntfStatusDir()->intfStatus(id));
}

template <class Map>
std::string lookup(Map const& m, Pakto::IntfId const& id) {
  auto const* v = m.find(id);
  return v ? *v : std::string();
}

template <class Map>
std::string remove(Map& m, Pakto::IntfId const& id) {
  auto old = m.erase(id);
  return old ? *old : std::string();
}

}  // namespace

void ConfigSmBase::handleFlowTrackerIntfConfig(Pakto::IntfId const& intfId) {
  FT_TRACE(4, "ConfigSmBase::handleFlowTrackerIntfConfig for %s", intfId);
  rebind(*this, ingress, intfId);
  handleIntfStatus(intfId);
}

void ConfigSmBase::handleFlowTrackerEgressIntfConfig(Pakto::IntfId const& intfId) {
  FT_TRACE(4, "ConfigSmBase::handleFlowTrackerEgressIntfConfig for %s", intfId);
  rebind(*this, egress, intfId);
  handleIntfStatus(intfId);
}

void ConfigSmBase::handleFlowTrackerIntfConfig() {
  FT_TRACE(4, "ConfigSmBase::handleFlowTrackerIntfConfig");
  sweep(*this, ingress);
}

void ConfigSmBase::handleFlowTrackerEgressIntfConfig() {
  FT_TRACE(4, "ConfigSmBase::handleFlowTrackerEgressIntfConfig");
  sweep(*this, egress);
}

bool ConfigSmBase::matchingIntfStatus(Pakto::IntfId const& intfId) {
  return hasStatusEntry(*this, intfId) && config_->flowTrackerIntfConfig(intfId);
}

bool ConfigSmBase::matchingEgressIntfStatus(Pakto::IntfId const& intfId) {
  return hasStatusEntry(*this, intfId) && config_->flowTrackerEgressIntfConfig(intfId);
}

void ConfigSmBase::handleIntfStatus(Pakto::IntfId const& intfId) {
  if (Pakto::SubIntfId::isSubIntfId(intfId)) {
    handleSubIntfStatus(intfId);
  } else if (Pakto::PortChannelIntfId::isPortChannelIntfId(intfId)) {
    handleLagIntfStatus(intfId);
  } else if (Pakto::EthIntfId::isEthIntfId(intfId)) {
    handleEthIntfStatus(intfId);
  } else {
    FT_TRACE(3, "Ignoring unsupported interface %s for flow tracker", intfId);
  }
}

void ConfigSmBase::handleEthIntfStatus(Pakto::IntfId const& intfId) {
  handleKind<EthKind>(*this, intfId);
}

// The Ethernet-phy directory may hold entries under ids of other kinds. Those go where the
// binding path sends them, so that the machine one run makes is the one the next run removes.
void ConfigSmBase::handleEthPhyIntfStatus(Pakto::IntfId const& intfId) {
  if (Pakto::EthIntfId::isEthIntfId(intfId)) {
    handleEthIntfStatus(intfId);
  } else {
    handleIntfStatus(intfId);
  }
}

void ConfigSmBase::handleSubIntfStatus(Pakto::IntfId const& intfId) {
  if (!subIntfStatusDir_) {
    FT_TRACE(3, "Ignoring unsupported sub-interface %s for flow tracker", intfId);
    return;
  }
  handleKind<SubKind>(*this, intfId);
}

// A port-channel's machine is rebuilt on every qualifying run, so that its initial passes decide
// the channel and re-drive its members afresh; entries that still fit stay through the rebuild.
void ConfigSmBase::handleLagIntfStatus(Pakto::IntfId const& intfId) {
  FT_TRACE(4, "ConfigSmBase::handleLagIntfStatus for %s", intfId);
  auto const q = qualification(*this, intfId);
  Pellix::Ptr<Interface::EthLagIntfStatus const> const status =
      ethLagIntfStatusDir_->intfStatus(intfId);
  if (q.enabled && status && q.tracker) {
    FT_TRACE(3, "Creating lagStatusSm for Lag intf %s", intfId);
    lagIntfStatusSmDel(intfId);
    lagIntfStatusSmIs(intfId, config_.ptr(), hwConfig_.ptr(), status);
    return;
  }
  FT_TRACE(3,
           "intf %s configEnabled %s ethLagIntfStatus %s ftIntfConfig %s hwFtConfig %s "
           "ftEgressIntfConfig %s",
           intfId, q.enabled, status, q.ingress, q.tracker, q.egress);
  auto const sm = lagIntfStatusSm(intfId);
  if (!sm) {
    withdrawAll(*this, intfId);
    return;
  }
  FT_TRACE(3, "Deleting lagStatusSm for Lag intf %s", intfId);
  sm->IntfStatusSm::doCleanupAll();
  lagIntfStatusSmDel(intfId);
}

Pellix::Ptr<EthIntfStatusSm> ConfigSmBase::ethIntfStatusSmIs(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::EthIntfStatus const> const& status) {
  EthIntfStatusSm::Inputs const in{intfId, config, hwConfig, configSm, status};
  return Zamo::childIs(
      ethIntfStatusSm_, intfId, [&] { return EthIntfStatusSm::EthIntfStatusSmIs(in); }, in);
}

Pellix::Ptr<LagIntfStatusSm> ConfigSmBase::lagIntfStatusSmIs(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
    Pellix::Ptr<Interface::EthLagIntfStatus const> const& status) {
  LagIntfStatusSm::Inputs const in{intfId, config, hwConfig, this, status};
  return Zamo::childIs(
      lagIntfStatusSm_, intfId, [&] { return LagIntfStatusSm::LagIntfStatusSmIs(in); }, in);
}

Pellix::Ptr<SubIntfStatusSm> ConfigSmBase::subIntfStatusSmIs(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::SubIntfStatus const> const& status) {
  SubIntfStatusSm::Inputs const in{intfId, config, hwConfig, configSm, status};
  return Zamo::childIs(
      subIntfStatusSm_, intfId, [&] { return SubIntfStatusSm::SubIntfStatusSmIs(in); }, in);
}

void ConfigSmBase::intfIdToFtNameMapIs(Pakto::IntfId const& id, std::string const& name) {
  intfIdToFtNameMap_.set(id, name);
}
std::string ConfigSmBase::intfIdToFtNameMapDel(Pakto::IntfId const& id) {
  return remove(intfIdToFtNameMap_, id);
}
void ConfigSmBase::intfIdToFtNameMapDelAll() { intfIdToFtNameMap_.clear(); }
std::string ConfigSmBase::intfIdToFtNameMap(Pakto::IntfId const& id) const {
  return lookup(intfIdToFtNameMap_, id);
}
void ConfigSmBase::egressIntfIdToFtNameMapIs(Pakto::IntfId const& id, std::string const& name) {
  egressIntfIdToFtNameMap_.set(id, name);
}
std::string ConfigSmBase::egressIntfIdToFtNameMapDel(Pakto::IntfId const& id) {
  return remove(egressIntfIdToFtNameMap_, id);
}
void ConfigSmBase::egressIntfIdToFtNameMapDelAll() { egressIntfIdToFtNameMap_.clear(); }
std::string ConfigSmBase::egressIntfIdToFtNameMap(Pakto::IntfId const& id) const {
  return lookup(egressIntfIdToFtNameMap_, id);
}

Pellix::Ptr<FtNameToIntfIdMap> ConfigSmBase::ftNameToIntfIdMapIs(std::string const& name) {
  return Zamo::childIs(ftNameToIntfIdMap_, name,
                       [&] { return Zamo::create<FtNameToIntfIdMap>(name); });
}
Pellix::Ptr<FtNameToIntfIdMap> ConfigSmBase::ftNameToEgressIntfIdMapIs(std::string const& name) {
  return Zamo::childIs(ftNameToEgressIntfIdMap_, name,
                       [&] { return Zamo::create<FtNameToIntfIdMap>(name); });
}

}  // namespace FlowTracking
