#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/exporter/ExpConfigSmFamily.h"

namespace FlowTracking {

void ExpConfigSm::updateExporterResolved() {
  FT_TRACE(4, "ExpConfigSm::updateExporterResolved %s", in_.expName);
  bool const usable4 = in_.hwExpConfig->useSflowCollectorConfig() || isValidIpAddr();
  if (usable4 != in_.hwExpConfig->exporter4Resolved()) updateExporter4Resolved(usable4);
  bool const usable6 = in_.hwExpConfig->useSflowCollectorConfig() || isValidIp6Addr();
  if (usable6 != in_.hwExpConfig->exporter6Resolved()) updateExporter6Resolved(usable6);
  setExporterInactiveReason();
}

template <class F>
bool ExpConfigSm::isValidFamilyAddr() const {
  bool const vrf = F::validVrf(*this);
  return F::verify(F::src(*in_.hwExpConfig)) && !F::collectors(*in_.hwExpConfig).empty() && vrf;
}

bool ExpConfigSm::isValidIpAddr() const { return isValidFamilyAddr<Ipv4>(); }
bool ExpConfigSm::isValidIp6Addr() const { return isValidFamilyAddr<Ipv6>(); }

template <class F>
void ExpConfigSm::updateFamilyResolved(bool resolved) {
  FT_TRACE(4, "ExpConfigSm::updateExporterResolved %s %s %s", in_.expName, F::name, resolved);
  HwFlowTracking::FtConfig& ft = *hwFtConfig_;
  // A machine whose hardware entry its tracker no longer holds has nothing to resolve: another
  // machine of the tracker, built by a hook while this one's was, removed the exporter.
  if (ft.expConfig(in_.expName) != in_.hwExpConfig) return;
  if (resolved) {
    if (ft.resolvedExporterAll().contains(in_.expName) || belowExporterLimits()) {
      F::resolvedIs(*in_.hwExpConfig, true);
      ft.resolvedExporterIs(in_.expName);
      ft.waitingExporterDel(in_.expName);
    } else {
      FT_TRACE(3,
               "Did not resolve the exporter because of maxExporter limit, "
               "maxExportersPerTracker: %s, maxSflowExportersPerTracker: %s, resolved exporters: "
               "%s, resolved sflow exporters: %s",
               capabilities_->maxExportersPerTracker(),
               capabilities_->maxSflowExportersPerTracker(), resolvedExporterCount(),
               resolvedSflowExporterCount());
    }
  } else if (F::resolved(*in_.hwExpConfig)) {
    F::resolvedIs(*in_.hwExpConfig, false);
    if (!F::Other::resolved(*in_.hwExpConfig)) {
      if (ft.resolvedExporterAll().contains(in_.expName)) {
        ft.resolvedExporterDel(in_.expName);
        ft.waitingExporterIs(in_.expName);
      }
      // While the machine is being built, the tracker's own pass offers the slots.
      if (initialized()) scheduleEvalExporters();
    }
  }
  setExporterInactiveReason();
}

void ExpConfigSm::updateExporter4Resolved(bool resolved) { updateFamilyResolved<Ipv4>(resolved); }
void ExpConfigSm::updateExporter6Resolved(bool resolved) { updateFamilyResolved<Ipv6>(resolved); }

void ExpConfigSm::resolveExporter() {
  updateExporter4Resolved(false);
  updateExporter6Resolved(false);
}

bool ExpConfigSm::belowExporterLimits() const {
  if (resolvedExporterCount() >= capabilities_->maxExportersPerTracker()) return false;
  if (in_.hwExpConfig->exportFormat() != exportFormatSflow) return true;
  return resolvedSflowExporterCount() < capabilities_->maxSflowExportersPerTracker();
}

std::uint16_t ExpConfigSm::resolvedExporterCount() const {
  return std::uint16_t(hwFtConfig_->resolvedExporterAll().size());
}

std::uint16_t ExpConfigSm::resolvedSflowExporterCount() const {
  std::uint16_t count = 0;
  for (auto const& e : hwFtConfig_->expConfigAll()) {
    if (e.value && e.value->exportFormat() == exportFormatSflow &&
        hwFtConfig_->resolvedExporterAll().contains(e.key))
      ++count;
  }
  return count;
}

template <class F>
std::uint32_t ExpConfigSm::familyReasons() const {
  std::uint32_t reason = 0;
  if (!F::verify(F::src(*in_.hwExpConfig))) reason |= invalidSrcIp;
  if (!F::validVrf(*this)) reason |= invalidVrf;
  if (F::collectors(*in_.hwExpConfig).empty()) reason |= invalidCollector;
  return reason;
}

// While the exporter is resolved on some family, each family shows where it stands now, not
// what an earlier pass left: a resolved one familyResolved, an unresolved one its own reasons.
// The limit is not one of them: the exporter holds its slot.
template <class F>
void ExpConfigSm::setFamilyReasonWhileResolved() {
  std::uint32_t const reason = F::resolved(*in_.hwExpConfig) ? familyResolved : familyReasons<F>();
  in_.expStatus->inactiveReasonIs(F::family, ExporterInactiveReason(reason));
}

void ExpConfigSm::setExporterInactiveReason() {
  FT_TRACE(4, "ExpConfigSm::setExporterInactiveReason %s", in_.expName);
  std::uint32_t const base =
      in_.hwExpConfig->exportFormat() == exportFormatUnknown ? invalidExportFormat : 0u;
  bool const resolved4 = in_.hwExpConfig->exporter4Resolved();
  bool const resolved6 = in_.hwExpConfig->exporter6Resolved();
  if (resolved4 || resolved6) {
    setFamilyReasonWhileResolved<Ipv4>();
    setFamilyReasonWhileResolved<Ipv6>();
    return;
  }
  std::uint32_t const limit = resolvedExporterCount() >= capabilities_->maxExportersPerTracker()
                                  ? exporterLimitReached
                                  : 0u;
  in_.expStatus->inactiveReasonIs(Pakto::ipv4,
                                  ExporterInactiveReason(familyReasons<Ipv4>() | limit));
  in_.expStatus->inactiveReasonIs(Pakto::ipv6,
                                  ExporterInactiveReason(familyReasons<Ipv6>() | limit));
  in_.expStatus->inactiveReasonIs(Pakto::ipunknown, ExporterInactiveReason(base));
  FT_TRACE(3, "ExpConfigSm::setExporterInactiveReason %s unresolved base %x", in_.expName, base);
}

}  // namespace FlowTracking
