#pragma once

#include <ostream>
#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/HashMap2018.h"
#include "platform/entity/Members.h"
#include "platform/entity/Reflection.h"

namespace FlowTracking {

// The software capability set of a tracking type: the export formats it offers, those that need
// hardware support, those that can carry DSCP, its default format, and congestion reporting.
// A plain value, built from a tracking type and copied freely. It has no text to parse from: it
// holds collections.
class PELLIX_EXPORT Capabilities {
 public:
  using Self = Capabilities;
  static constexpr char const* zamoTypeName = "FlowTracking::Capabilities";

  explicit Capabilities(FlowTrackingType ftrType = FlowTrackingType(0));
  Capabilities(Capabilities const& o);
  Capabilities& operator=(Capabilities const& o);

  FlowTrackingType ftrType() const { return ftrType_; }
  ExportFormat defaultExportFormat() const { return defaultExportFormat_; }
  Zamo::HashMap2018<ExportFormat> const& exportFormatSupported() const {
    return exportFormatSupported_;
  }
  Zamo::HashMap2018<ExportFormat> const& exportFormatRequiresHwSupport() const {
    return exportFormatRequiresHwSupport_;
  }
  Zamo::HashMap2018<ExportFormat> const& exportFormatDscpSupported() const {
    return exportFormatDscpSupported_;
  }

  void exportFormatSupportedIs(ExportFormat f) { exportFormatSupported_.set(f); }
  void exportFormatSupportedDel(ExportFormat f) { exportFormatSupported_.erase(f); }
  void exportFormatSupportedDelAll() { exportFormatSupported_.clear(); }
  void exportFormatRequiresHwSupportIs(ExportFormat f) { exportFormatRequiresHwSupport_.set(f); }
  void exportFormatRequiresHwSupportDel(ExportFormat f) { exportFormatRequiresHwSupport_.erase(f); }
  void exportFormatRequiresHwSupportDelAll() { exportFormatRequiresHwSupport_.clear(); }
  void exportFormatDscpSupportedIs(ExportFormat f) { exportFormatDscpSupported_.set(f); }
  void exportFormatDscpSupportedDel(ExportFormat f) { exportFormatDscpSupported_.erase(f); }
  void exportFormatDscpSupportedDelAll() { exportFormatDscpSupported_.clear(); }

  // Whether the tracking type reports congestion; false for types it does not know.
  bool congestionSupported() const;
  // The stored flag, written only through the framework's generic attribute write.
  bool congestionSupportedFlag() const { return congestionSupported_; }
  void congestionSupportedFlagIs(bool v) { congestionSupported_ = v; }

  static bool isEq(Capabilities const& a, Capabilities const& b);
  friend bool operator==(Capabilities const& a, Capabilities const& b) { return isEq(a, b); }
  explicit operator bool() const { return !isEq(*this, Capabilities(FlowTrackingType(0))); }

 private:
  void handleInitialized();

  FlowTrackingType ftrType_;
  ExportFormat defaultExportFormat_ = ExportFormat(0);
  Zamo::HashMap2018<ExportFormat> exportFormatSupported_;
  Zamo::HashMap2018<ExportFormat> exportFormatRequiresHwSupport_;
  Zamo::HashMap2018<ExportFormat> exportFormatDscpSupported_;
  bool congestionSupported_ = false;
};

PELLIX_EXPORT std::string valueToStrep(Capabilities const& c);
PELLIX_EXPORT std::ostream& operator<<(std::ostream& os, Capabilities const& c);

}  // namespace FlowTracking

namespace Zamo {

// Prints the value's text; a parse is refused, since the value holds collections.
template <>
struct TextForm<FlowTracking::Capabilities> {
  static void print(std::string& out, FlowTracking::Capabilities const& c) {
    out += FlowTracking::valueToStrep(c);
  }
  static FlowTracking::Capabilities parse(CharRange&) {
    throwParseException("FlowTracking::Capabilities cannot be read from text");
  }
};

}  // namespace Zamo
