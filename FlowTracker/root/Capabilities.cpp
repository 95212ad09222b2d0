#include "FlowTracker/root/Capabilities.h"

#include <initializer_list>

namespace FlowTracking {

namespace {

template <class Set>
void copySet(Set& to, Set const& from) {
  to.clear();
  for (auto const& f : from) to.set(f);
}

template <class Set>
bool sameSet(Set const& a, Set const& b) {
  if (a.size() != b.size()) return false;
  for (auto const& f : a) {
    if (!b.contains(f)) return false;
  }
  return true;
}

}  // namespace

Capabilities::Capabilities(FlowTrackingType ftrType) : ftrType_(ftrType) { handleInitialized(); }

Capabilities::Capabilities(Capabilities const& o)
    : ftrType_(o.ftrType_),
      defaultExportFormat_(o.defaultExportFormat_),
      congestionSupported_(o.congestionSupported_) {
  copySet(exportFormatSupported_, o.exportFormatSupported_);
  copySet(exportFormatRequiresHwSupport_, o.exportFormatRequiresHwSupport_);
  copySet(exportFormatDscpSupported_, o.exportFormatDscpSupported_);
}

Capabilities& Capabilities::operator=(Capabilities const& o) {
  if (this == &o) return *this;
  ftrType_ = o.ftrType_;
  defaultExportFormat_ = o.defaultExportFormat_;
  congestionSupported_ = o.congestionSupported_;
  copySet(exportFormatSupported_, o.exportFormatSupported_);
  copySet(exportFormatRequiresHwSupport_, o.exportFormatRequiresHwSupport_);
  copySet(exportFormatDscpSupported_, o.exportFormatDscpSupported_);
  return *this;
}

void Capabilities::handleInitialized() {
  auto fill = [this](ExportFormat def, std::initializer_list<int> supported,
                     std::initializer_list<int> hw, std::initializer_list<int> dscp) {
    defaultExportFormat_ = def;
    for (int f : supported) exportFormatSupportedIs(ExportFormat(f));
    for (int f : hw) exportFormatRequiresHwSupportIs(ExportFormat(f));
    for (int f : dscp) exportFormatDscpSupportedIs(ExportFormat(f));
  };
  switch (unsigned(ftrType_)) {
    case 1:
    case 2:
    case 3:
    case 6:
      fill(ExportFormat(4), {4}, {}, {4});
      break;
    case 4:
      fill(ExportFormat(1), {3, 2}, {3, 2}, {2});
      break;
    case 5:
      fill(ExportFormat(1), {5}, {}, {});
      break;
    default:
      break;
  }
}

bool Capabilities::congestionSupported() const { return unsigned(ftrType_) == 5; }

bool Capabilities::isEq(Capabilities const& a, Capabilities const& b) {
  return a.ftrType_ == b.ftrType_ && a.defaultExportFormat_ == b.defaultExportFormat_ &&
         a.congestionSupported_ == b.congestionSupported_ &&
         sameSet(a.exportFormatSupported_, b.exportFormatSupported_) &&
         sameSet(a.exportFormatRequiresHwSupport_, b.exportFormatRequiresHwSupport_) &&
         sameSet(a.exportFormatDscpSupported_, b.exportFormatDscpSupported_);
}

std::string valueToStrep(Capabilities const& c) {
  std::string out = "Value('FlowTracking::Capabilities', ** {'ftrType': ";
  Zamo::printText(out, c.ftrType());
  out += ", 'defaultExportFormat': ";
  Zamo::printText(out, c.defaultExportFormat());
  out +=
      ", 'exportFormatSupported': None, 'exportFormatRequiresHwSupport': None, "
      "'exportFormatDscpSupported': None, 'congestionSupported': ";
  Zamo::printText(out, c.congestionSupportedFlag());
  out += "})";
  return out;
}

std::ostream& operator<<(std::ostream& os, Capabilities const& c) { return os << valueToStrep(c); }

}  // namespace FlowTracking
