#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/exporter/ExpConfigSmFamily.h"

namespace FlowTracking {

void ExpConfigSm::updateExporterResolved() {
  FT_TRACE(4, "ExpConfigSm::updateExporterResolved %s", expName_);
  bool const usable4 = hwExpConfig_->useSflowCollectorConfig() || isValidIpAddr();
  if (usable4 != hwExpConfig_->exporter4Resolved()) updateExporter4Resolved(usable4);
  bool const usable6 = hwExpConfig_->useSflowCollectorConfig() || isValidIp6Addr();
  if (usable6 != hwExpConfig_->exporter6Resolved()) updateExporter6Resolved(usable6);
  setExporterInactiveReason();
}

template <class F>
bool ExpConfigSm::isValidFamilyAddr() const {
  bool const vrf = F::validVrf(*this);
  return F::verify(F::src(*hwExpConfig_)) && !F::collectors(*hwExpConfig_).empty() && vrf;
}

bool ExpConfigSm::isValidIpAddr() const { return isValidFamilyAddr<Ipv4>(); }
bool ExpConfigSm::isValidIp6Addr() const { return isValidFamilyAddr<Ipv6>(); }

template <class F>
void ExpConfigSm::updateFamilyResolved(bool resolved) {
  FT_TRACE(4, "ExpConfigSm::updateExporterResolved %s %s %s", expName_, F::name, resolved);
  HwFlowTracking::FtConfig& ft = *hwFtConfig_;
  if (resolved) {
    if (ft.resolvedExporterAll().contains(expName_) || belowExporterLimits()) {
      F::resolvedIs(*hwExpConfig_, true);
      ft.resolvedExporterIs(expName_);
      ft.waitingExporterDel(expName_);
    } else {
      FT_TRACE(3,
               "Did not resolve the exporter because of maxExporter limit, "
               "maxExportersPerTracker: %s, maxSflowExportersPerTracker: %s, resolved exporters: "
               "%s, resolved sflow exporters: %s",
               capabilities_->maxExportersPerTracker(),
               capabilities_->maxSflowExportersPerTracker(), resolvedExporterCount(),
               resolvedSflowExporterCount());
    }
  } else if (F::resolved(*hwExpConfig_)) {
    F::resolvedIs(*hwExpConfig_, false);
    if (!F::Other::resolved(*hwExpConfig_)) {
      if (ft.resolvedExporterAll().contains(expName_)) {
        ft.resolvedExporterDel(expName_);
        ft.waitingExporterIs(expName_);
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
  if (hwExpConfig_->exportFormat() != exportFormatSflow) return true;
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
  if (!F::verify(F::src(*hwExpConfig_))) reason |= invalidSrcIp;
  if (!F::validVrf(*this)) reason |= invalidVrf;
  if (F::collectors(*hwExpConfig_).empty()) reason |= invalidCollector;
  return reason;
}

// While the exporter is resolved on some family, each family shows where it stands now, not
// what an earlier pass left: a resolved one familyResolved, an unresolved one its own reasons.
// The limit is not one of them: the exporter holds its slot.
template <class F>
void ExpConfigSm::setFamilyReasonWhileResolved() {
  std::uint32_t const reason = F::resolved(*hwExpConfig_) ? familyResolved : familyReasons<F>();
  expStatus_->inactiveReasonIs(F::family, ExporterInactiveReason(reason));
}

void ExpConfigSm::setExporterInactiveReason() {
  FT_TRACE(4, "ExpConfigSm::setExporterInactiveReason %s", expName_);
  std::uint32_t const base =
      hwExpConfig_->exportFormat() == exportFormatUnknown ? invalidExportFormat : 0u;
  bool const resolved4 = hwExpConfig_->exporter4Resolved();
  bool const resolved6 = hwExpConfig_->exporter6Resolved();
  if (resolved4 || resolved6) {
    setFamilyReasonWhileResolved<Ipv4>();
    setFamilyReasonWhileResolved<Ipv6>();
    return;
  }
  std::uint32_t const limit = resolvedExporterCount() >= capabilities_->maxExportersPerTracker()
                                  ? exporterLimitReached
                                  : 0u;
  expStatus_->inactiveReasonIs(Pakto::ipv4, ExporterInactiveReason(familyReasons<Ipv4>() | limit));
  expStatus_->inactiveReasonIs(Pakto::ipv6, ExporterInactiveReason(familyReasons<Ipv6>() | limit));
  expStatus_->inactiveReasonIs(Pakto::ipunknown, ExporterInactiveReason(base));
  FT_TRACE(3, "ExpConfigSm::setExporterInactiveReason %s unresolved base %x", expName_, base);
}

}  // namespace FlowTracking
