#include "FlowTracker/interfaces/IntfStatusSm.h"

#include <string>
#include <utility>

#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/root/LogMessages.h"
#include "platform/core/Prefetch.h"
#include "platform/entity/Errors.h"
#include "platform/net/EthIntfId.h"
#include "platform/net/PortChannelIntfId.h"
#include "platform/net/SubIntfId.h"

namespace FlowTracking {

namespace {

// One direction of the assignment: the configuration's bindings, the hardware entries, the
// removal step an agent may override, and the word the log messages carry.
struct Ingress {
  using Binding = Config::flowTrackerIntfConfigAttr;
  using Entry = HwFlowTracking::Config::hwIntfFtConfigAttr;
  static constexpr auto cleanup = &IntfStatusSm::doCleanup;
  static constexpr char const* word = "ingress";
  static constexpr char const* decision = "IntfStatusSm::handleIntfStatusChangeForIngress";
  static constexpr char const* removal = "IntfStatusSm::doCleanup";
};

struct Egress {
  using Binding = Config::flowTrackerEgressIntfConfigAttr;
  using Entry = HwFlowTracking::Config::hwEgressIntfFtConfigAttr;
  static constexpr auto cleanup = &IntfStatusSm::doEgressCleanup;
  static constexpr char const* word = "egress";
  static constexpr char const* decision = "IntfStatusSm::handleIntfStatusChangeForEgress";
  static constexpr char const* removal = "IntfStatusSm::doEgressCleanup";
};

std::string trackerOf(HwFlowTracking::IntfFtConfig const& entry) {
  return entry.ftConfig() ? entry.ftConfig()->name() : std::string();
}

// The member of `id` in a collection, read in place. Taking a reference would write the
// member's count, a cache line that nothing else here reads: among tens of thousands of
// interfaces that line is cold.
template <class Tag>
typename Tag::Member const* memberOf(typename Tag::Class const& owner, Pakto::IntfId const& id) {
  auto const* p = Tag::storage(owner).find(id);
  return p ? p->get() : nullptr;
}

// Applies `f` to the four collections that a decision looks the interface up in: the bindings
// and the hardware entries of both directions.
template <class F>
void eachLookup(IntfStatusSm const& sm, F const& f) {
  f(Ingress::Binding::storage(*sm.config()));
  f(Egress::Binding::storage(*sm.config()));
  f(Ingress::Entry::storage(*sm.hwConfig()));
  f(Egress::Entry::storage(*sm.hwConfig()));
}

// The last step ahead of one direction's decision: its binding, and its hardware entry with the
// entries beside it in walk order, which removing the entry rewrites.
template <class D>
void prefetchObjects(IntfStatusSm const& sm, std::uint64_t hashed) {
  Pellix::prefetchObject(memberOf<typename D::Binding>(*sm.config(), sm.intfId()));
  if (auto const* e = D::Entry::storage(*sm.hwConfig()).prefetchRemoval(sm.intfId(), hashed))
    Pellix::prefetchObject(e->value.get());
}

template <class D>
void decide(IntfStatusSm& sm, bool linkUp, bool fwdModelValid) {
  auto const& id = sm.intfId();
  FT_TRACE(4, "%s %s linkUp %s fwdModelValid %s", D::decision, id, linkUp, fwdModelValid);
  auto& hw = *sm.hwConfig();
  auto const* const binding = memberOf<typename D::Binding>(*sm.config(), id);
  // The binding is counted only across the hooks: they may change the configuration.
  Pellix::Ptr<FlowTrackerIntfConfig const> pinned;
  if (auto const* const entry = memberOf<typename D::Entry>(hw, id); entry && binding) {
    std::string const old = trackerOf(*entry);
    if (old != binding->ftName()) {
      FT_TRACE(3, "%s %s ftName changed from %s to %s", D::decision, id, old, binding->ftName());
      pinned.reset(binding);
      (sm.*D::cleanup)();
    } else if (entry->ftConfig() != hw.hwFtConfig(old)) {
      // The entry outlived the hardware tracker it names; a tracker of that name now may hold
      // another id.
      FT_TRACE(3, "%s %s refers to an earlier tracker %s", D::decision, id, old);
      pinned.reset(binding);
      (sm.*D::cleanup)();
    }
  }
  if (!binding || !linkUp || !fwdModelValid) {
    FT_TRACE(3, "%s %s not running or not bound: binding %s", D::decision, id, bool(binding));
    (sm.*D::cleanup)();
    return;
  }
  auto const tracker = hw.hwFtConfig(binding->ftName());
  if (!tracker) {
    FT_TRACE(3, "%s %s tracker %s not in hardware", D::decision, id, binding->ftName());
    (sm.*D::cleanup)();
    return;
  }
  if (memberOf<typename D::Entry>(hw, id)) return;
  Zamo::entityCollIs<typename D::Entry>(
      hw, id, Pellix::Ptr<HwFlowTracking::FtConfig const>(tracker), binding->sampleMode());
  // The tracker is named by the binding's name, and unlike the binding it is counted here:
  // whatever the change's subscribers did, its name is still there to log.
  std::string const& name = tracker->name();
  ConfigSmBase const& root = *sm.configSm();
  if (!root.ftLogDisabled()) {
    Zamo::log(trackerActiveLog(), trackingTypeString(root.ftrType), name, id, D::word);
  }
  FT_TRACE(3, "%s added %s tracker %s", D::decision, id, name);
}

template <class D>
void cleanup(IntfStatusSm& sm) {
  auto const& id = sm.intfId();
  FT_TRACE(4, "%s %s", D::removal, id);
  auto& hw = *sm.hwConfig();
  auto const entry = Zamo::collGet<typename D::Entry>(hw, id);
  if (!entry) return;
  std::string const name = trackerOf(*entry);
  Zamo::entityCollDel<typename D::Entry>(hw, id);
  ConfigSmBase const& root = *sm.configSm();
  if (!root.ftLogDisabled()) {
    Zamo::log(trackerInactiveLog(), trackingTypeString(root.ftrType), name, id, D::word);
  }
  FT_TRACE(3, "%s removed %s tracker %s", D::removal, id, name);
}

}  // namespace

Pellix::Ptr<IntfStatusSm> IntfStatusSm::IntfStatusSmIs(Inputs const& in) {
  return Zamo::create<IntfStatusSm>(in);
}

Pellix::Ptr<IntfStatusSm> intfStatusSmFactory(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::IntfStatus const> const& intfStatus) {
  return IntfStatusSm::IntfStatusSmIs(intfId, config, hwConfig, configSm, intfStatus);
}

IntfStatusSm::IntfStatusSm(Inputs in) : in_(std::move(in)) {
  // Every decision reads the bindings, writes the hardware and asks the root whether to log.
  requireInput(in_.config, "config");
  requireInput(in_.hwConfig, "hwConfig");
  requireInput(in_.configSm, "configSm");
}

IntfStatusSm::~IntfStatusSm() {
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

void IntfStatusSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
}

void IntfStatusSm::handleIntfStatusChange() {
  // Among tens of thousands of interfaces this one's bindings and hardware entries are cold, and
  // the decisions reach each through its index slot and then its entry. Asked for ahead, a step
  // at a time while the trace is written and the status read, the four arrive together.
  auto const hashed = Ingress::Entry::Type::hashOf(in_.intfId);
  eachLookup(*this, [&](auto const& c) { c.prefetchSlot(hashed); });
  FT_TRACE(4, "IntfStatusSm::handleIntfStatusChange %s", in_.intfId);
  ZAMO_ASSERT(in_.status, "intfStatus() not initialized");
  eachLookup(*this, [&](auto const& c) { c.prefetchEntry(hashed); });
  bool const linkUp = isIntfRunning();
  bool const fwdModelValid = unsigned(in_.status->forwardingModel()) > 6;
  prefetchObjects<Ingress>(*this, hashed);
  prefetchObjects<Egress>(*this, hashed);
  handleIntfStatusChangeForIngress(linkUp, fwdModelValid);
  handleIntfStatusChangeForEgress(linkUp, fwdModelValid);
}

void IntfStatusSm::handleIntfStatusChangeForIngress(bool linkUp, bool fwdModelValid) {
  decide<Ingress>(*this, linkUp, fwdModelValid);
}

void IntfStatusSm::handleIntfStatusChangeForEgress(bool linkUp, bool fwdModelValid) {
  decide<Egress>(*this, linkUp, fwdModelValid);
}

void IntfStatusSm::doInit() {
  FT_TRACE(4, "IntfStatusSm::doInit %s", in_.intfId);
  initializedIs(true);
  handleIntfStatusChange();
}

void IntfStatusSm::doCleanup() { cleanup<Ingress>(*this); }

void IntfStatusSm::doEgressCleanup() { cleanup<Egress>(*this); }

void IntfStatusSm::doCleanupAll() {
  FT_TRACE(4, "IntfStatusSm::doCleanupAll %s", in_.intfId);
  doCleanup();
  doEgressCleanup();
}

bool IntfStatusSm::isIntfRunning() {
  FT_TRACE(3, "IntfStatusSm::isIntfRunning not implemented");
  ZAMO_ASSERT(false, "IntfStatusSm::isIntfRunning not implemented");
  return false;
}

bool isLag(Pakto::IntfId const& intfId) {
  return Pakto::PortChannelIntfId::isPortChannelIntfId(intfId);
}
bool isEthernet(Pakto::IntfId const& intfId) { return Pakto::EthIntfId::isEthIntfId(intfId); }
bool isSubIntf(Pakto::IntfId const& intfId) { return Pakto::SubIntfId::isSubIntfId(intfId); }

}  // namespace FlowTracking
