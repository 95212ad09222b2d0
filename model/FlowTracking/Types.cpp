/*
 * Turns tracking types and export formats into log text; neither switch has a default, so
 * compilers can warn about an enumerator left out.
 */
#include "model/FlowTracking/Types.h"

namespace FlowTracking {

std::string trackingTypeString(FlowTrackingType type) {
  switch (type) {
    case flowTrackingNone:
      return "none";
    case flowTrackingSampled:
      return "sampled";
    case flowTrackingHardware:
      return "hardware";
    case flowTrackingSoftware:
      return "software";
    case flowTrackingMirror:
      return "mirror";
    case flowTrackingCongestion:
      return "congestion";
    case flowTrackingHybrid:
      return "hybrid";
  }
  // Reached only by a number outside the enumerators, such as 7 cast to the type.
  return "unknown";
}

std::string formatTypeString(ExportFormat format) {
  switch (format) {
    case exportFormatNone:
      return "none";
    case exportFormatUnknown:
      return "unknown";
    case exportFormatTelemetry:
      return "telemetry";
    case exportFormatSflow:
      return "sFlow";
    case exportFormatIpfix:
      return "IPFIX";
    case exportFormatCongestion:
      return "congestion";
  }
  // Same text as exportFormatUnknown, so a log cannot tell 1 from an undeclared 6.
  return "unknown";
}

}  // namespace FlowTracking
