#include <netdb.h>

#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/exporter/ExpConfigSmFamily.h"
#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/root/LogMessages.h"
#include "platform/runtime/TaskInput.h"

namespace FlowTracking {

bool ExpConfigSm::configured(Pellix::String const& name) const {
  return expConfig_->collectorHostAndPort(name) != Pakto::HostAndPort();
}

bool ExpConfigSm::programmed(Pellix::String const& name) const {
  return in_.hwExpConfig->collectorIpAndPortAll().contains(name) ||
         in_.hwExpConfig->collectorIp6AndPortAll().contains(name);
}

void ExpConfigSm::withdrawRequest(Pellix::String const& name) {
  std::uint32_t const count = in_.namquestRequest->request(name);
  if (count <= 1) {
    in_.namquestRequest->requestDel(name);
  } else {
    in_.namquestRequest->requestIs(name, count - 1);
  }
}

void ExpConfigSm::handleCollectorHostAndPort(Pellix::String const& name) {
  FT_TRACE(4, "ExpConfigSm::handleCollectorHostAndPort %s %s", in_.expName, name);
  if (!configured(name)) {
    // Only a name this machine counted is withdrawn: another exporter's count is not ours.
    if (resolvedHostnameDel(name) && in_.namquestRequest) withdrawRequest(name);
    deleteCollector(name);
    return;
  }
  if (!resolvedHostname_.contains(name)) {
    resolvedHostnameIs(name);
    if (in_.namquestRequest)
      in_.namquestRequest->requestIs(name, in_.namquestRequest->request(name) + 1);
  }
  handleRecord(name);
}

void ExpConfigSm::handleCollectorHostAndPort() {
  FT_TRACE(4, "ExpConfigSm::handleCollectorHostAndPort %s", in_.expName);
  HwFlowTracking::ExporterConfig const& hw = *in_.hwExpConfig;
  for (auto const& e : hw.collectorIpAndPortAll()) {
    Pellix::String const name = e.key;
    if (!configured(name)) handleCollectorHostAndPort(name);
  }
  for (auto const& e : hw.collectorIp6AndPortAll()) {
    Pellix::String const name = e.key;
    if (!configured(name)) handleCollectorHostAndPort(name);
  }
  std::uint32_t const limit = capabilities_->maxCollectorsPerExporter();
  if (resolvedCollectorCount() > limit) {
    for (auto const& e : hw.collectorIpAndPortAll()) {
      if (resolvedCollectorCount() <= limit) break;
      Pellix::String const name = e.key;
      deleteCollector(name);
    }
  }
  if (resolvedCollectorCount() > limit) {
    for (auto const& e : hw.collectorIp6AndPortAll()) {
      if (resolvedCollectorCount() <= limit) break;
      Pellix::String const name = e.key;
      deleteCollector(name);
    }
  }
  for (auto const& e : hw.collectorIpAndPortAll()) {
    Pellix::String const name = e.key;
    handleCollectorHostAndPort(name);
  }
  for (auto const& e : hw.collectorIp6AndPortAll()) {
    Pellix::String const name = e.key;
    handleCollectorHostAndPort(name);
  }
  for (auto const& e : expConfig_->collectorHostAndPortAll()) {
    Pellix::String const name = e.key;
    handleCollectorHostAndPort(name);
  }
}

void ExpConfigSm::handleRecord(Pellix::String const& name) {
  FT_TRACE(4, "ExpConfigSm::handleRecord %s %s", in_.expName, name);
  Pakto::HostAndPort const hostAndPort = expConfig_->collectorHostAndPort(name);
  if (hostAndPort == Pakto::HostAndPort()) return;
  if (!namquestRecord_) return;
  Pellix::Ptr<Namquest::ResolutionRecord const> const rec = namquestRecord_->record(name);
  if (!rec) return;
  if (!rec->valid()) {
    std::int32_t const error = rec->errorNumber();
    if (error == 0) return;
    FT_TRACE(3, "ExpConfigSm::handleRecord %s resolution of %s failed: %s %s", in_.expName, name,
             error, gai_strerror(error));
    // Only the answers that say the name has no address of any family remove the collector;
    // a temporary failure keeps the last address.
    if (error == EAI_NODATA || error == EAI_FAMILY || error == EAI_ADDRFAMILY) {
      deleteCollector(name);
    }
    return;
  }
  if (!rec->ipAddressAll().empty()) {
    Pakto::IpAddr const first = *rec->ipAddressAll().begin();
    programCollector<Ipv4>(name, first, hostAndPort.port());
  } else if (!rec->ip6AddressAll().empty()) {
    Pakto::Ip6Addr const first = *rec->ip6AddressAll().begin();
    programCollector<Ipv6>(name, first, hostAndPort.port());
  } else {
    FT_TRACE(3, "Returning because record %s is valid without addresses", name);
  }
}

template <class F, class A>
void ExpConfigSm::programCollector(Pellix::String const& name, A const& address,
                                   std::uint16_t port) {
  if (!F::verify(F::source(*this))) {
    FT_TRACE(3, "ExpConfigSm::handleRecord %s no usable %s source address", in_.expName, F::name);
    deleteCollectors(F::ipv6);
    return;
  }
  if (!F::verify(address)) {
    FT_TRACE(3, "ExpConfigSm::handleRecord %s unusable address %s of %s", in_.expName, address,
             name);
    deleteCollector(name);
    return;
  }
  std::uint32_t const limit = capabilities_->maxCollectorsPerExporter();
  if (resolvedCollectorCount() >= limit && !programmed(name)) {
    FT_TRACE(3, "Collector limit reached, maxCollectorsPerExporter: %s, current collectors: %s",
             limit, resolvedCollectorCount());
    return;
  }
  typename F::AddrAndPort const value(address, port);
  auto const* present = F::collectors(*in_.hwExpConfig).find(name);
  if (!present || !(*present == value)) {
    FT_TRACE(3, "ExpConfigSm::handleRecord %s collector %s at %s", in_.expName, name, value);
    F::collectorIs(*in_.hwExpConfig, name, value);
    logCollector(collectorActiveLog(), name);
  }
  updateExporterResolved();
}

void ExpConfigSm::deleteCollector(Pellix::String const& name) {
  HwFlowTracking::ExporterConfig& hw = *in_.hwExpConfig;
  bool const had4 = hw.collectorIpAndPortAll().contains(name);
  if (had4) hw.collectorIpAndPortDel(name);
  bool const had6 = hw.collectorIp6AndPortAll().contains(name);
  if (had6) hw.collectorIp6AndPortDel(name);
  if (!had4 && !had6) return;
  FT_TRACE(3, "ExpConfigSm::deleteCollector %s %s", in_.expName, name);
  logCollector(collectorInactiveLog(), name);
  // A family left without collectors must be re-evaluated even when the count stays at the
  // limit: otherwise it would stay resolved with nothing to export to.
  bool const emptied =
      (had4 && hw.collectorIpAndPortAll().empty()) || (had6 && hw.collectorIp6AndPortAll().empty());
  if ((resolvedCollectorCount() < capabilities_->maxCollectorsPerExporter() || emptied) &&
      evalCollectorsTask_) {
    evalCollectorsTask_->scheduleTask();
  }
}

void ExpConfigSm::deleteCollectors(bool ipv6) {
  FT_TRACE(4, "ExpConfigSm::deleteCollectors %s ipv6 %s", in_.expName, ipv6);
  if (ipv6) {
    for (auto const& e : in_.hwExpConfig->collectorIp6AndPortAll()) {
      Pellix::String const name = e.key;
      deleteCollector(name);
    }
  } else {
    for (auto const& e : in_.hwExpConfig->collectorIpAndPortAll()) {
      Pellix::String const name = e.key;
      deleteCollector(name);
    }
  }
}

std::uint16_t ExpConfigSm::resolvedCollectorCount() const {
  auto const& v4 = in_.hwExpConfig->collectorIpAndPortAll();
  std::size_t count = v4.size();
  for (auto const& e : in_.hwExpConfig->collectorIp6AndPortAll()) {
    if (!v4.contains(e.key)) ++count;
  }
  return std::uint16_t(count);
}

void ExpConfigSm::logCollector(Zamo::LogHandle const& handle, Pellix::String const& name) const {
  if (in_.configSm->ftLogDisabled()) return;
  Zamo::log(handle, formatTypeString(in_.hwExpConfig->exportFormat()), name, in_.expName,
            trackingTypeString(in_.configSm->ftrType), in_.ftName);
}

void ExpConfigSm::cleanUpNamquestRequests() {
  // Exactly the names this machine counted, through its own directory: the root may already
  // have released its pointer while its trackers go.
  if (!in_.namquestRequest) return;
  for (auto const& name : resolvedHostname_) {
    if (in_.namquestRequest->requestAll().contains(name)) withdrawRequest(name);
  }
}

Pellix::Ptr<Vumo::Task> ExpConfigSm::evalCollectorsTaskIs(
    Pellix::Ptr<Vumo::TaskScheduler> const& scheduler, Vumo::TaskPriority priority,
    Pellix::String const& name) {
  FT_TRACE(4, "ExpConfigSm::evalCollectorsTaskIs %s %s", in_.expName, name);
  if (Vumo::taskIs(evalCollectorsTask_, scheduler, priority, name)) handleEvalCollectorsTask();
  return evalCollectorsTask_.ptr();
}

Pellix::Ptr<Vumo::Task> ExpConfigSm::evalCollectorsTaskDel() {
  Pellix::Ptr<Vumo::Task> old = evalCollectorsTask_.ptr();
  evalCollectorsTask_ = nullptr;
  return old;
}

void ExpConfigSm::handleEvalCollectorsTask() {
  FT_TRACE(4, "ExpConfigSm::handleEvalCollectorsTask %s", in_.expName);
  if (!evalCollectorsTask_ || !evalCollectorsTask_->taskCurrentlyRunning()) {
    FT_TRACE(3, "Returning because evalCollectorsTask not running.");
    return;
  }
  updateExporterResolved();
  std::uint32_t const limit = capabilities_->maxCollectorsPerExporter();
  for (auto const& e : expConfig_->collectorHostAndPortAll()) {
    if (resolvedCollectorCount() >= limit) continue;
    Pellix::String const name = e.key;
    if (in_.hwExpConfig->collectorIpAndPortAll().contains(name) &&
        in_.hwExpConfig->collectorIp6AndPortAll().contains(name))
      continue;
    handleCollectorHostAndPort(name);
  }
}

void ExpConfigSm::handleNamquestRecord(Pellix::String const& name) {
  FT_TRACE(4, "ExpConfigSm::handleNamquestRecord %s %s", in_.expName, name);
  if (Pellix::Ptr<Namquest::ResolutionRecord const> rec =
          namquestRecord_ ? namquestRecord_->record(name) : nullptr) {
    recordIs(rec);
  } else {
    recordDel(name);
  }
}

Pellix::Ptr<RecordWatcher> ExpConfigSm::recordIs(
    Pellix::Ptr<Namquest::ResolutionRecord const> const& rec) {
  if (!rec) Zamo::throwMutatorArgNullPointerException("record");
  Pellix::String const key = rec->name();
  Pellix::Ptr<RecordWatcher> watcher = record(key);
  if (watcher) {
    if (watcher->record() != rec) watcher->notifierIs(rec);
  } else {
    watcher = Zamo::make<RecordWatcher>(rec, this);
    watcher->hasNotificationActiveIs(true);
    record_.set(key, watcher);
  }
  watcher->zamoDoZombieReactors(zamoMarkedForDeletion());
  return watcher;
}

Pellix::Ptr<Namquest::ResolutionRecord const> ExpConfigSm::recordDel(Pellix::String const& name) {
  Pellix::Ptr<RecordWatcher> watcher = Zamo::childDel(record_, name);
  if (!watcher) return nullptr;
  watcher->zamoDoZombieReactors(true);
  watcher->ownerIs(nullptr);
  watcher->hasNotificationActiveIs(false);
  return watcher->record();
}

void ExpConfigSm::recordDelAll() {
  std::vector<Pellix::String> names;
  record_.keysInto(names);
  for (auto const& name : names) recordDel(name);
}

Pellix::Ptr<RecordWatcher> ExpConfigSm::record(Pellix::String const& name) const {
  auto const* p = record_.find(name);
  return p ? *p : Pellix::Ptr<RecordWatcher>();
}

}  // namespace FlowTracking
