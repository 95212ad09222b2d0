// The type module of the hardware status feedback tree. Loading the library registers its types
// and then builds its two log handles, in this order; nothing else runs at load time.

#include "FlowTracker/hwstatus/HwConfigSm.h"
#include "FlowTracker/hwstatus/HwExpConfigSm.h"
#include "FlowTracker/hwstatus/HwFtConfigSm.h"
#include "FlowTracker/hwstatus/HwStatusMachine.h"
#include "platform/entity/Reflection.h"

namespace FlowTracking {
namespace {

// Shortens the pointer types in the module list below. Although it sits in an unnamed namespace,
// the list can still name it as FlowTracking::P from global scope in this file.
template <class T>
using P = Pellix::Ptr<T>;

}  // namespace
}  // namespace FlowTracking

// Each entry is wrapped in its own parentheses because the commas in its template argument list
// would otherwise split it into several macro arguments. After the base type come the argument
// types: the root takes configuration and status, a tracker puts one string ahead of them, an
// exporter two.
ZAMO_MODULE(
    FlowTrackerHwConfigSm,
    (Zamo::classType<FlowTracking::HwConfigSm, FlowTracking::FlowTrackingType,
                     FlowTracking::P<HwFlowTracking::Config const>,
                     FlowTracking::P<FlowTracking::Status>>(nullptr,
                                                            &FlowTracking::hwConfigSmFactory)),
    (Zamo::classType<FlowTracking::HwFtConfigSm, FlowTracking::FlowTrackingType, Pellix::String,
                     FlowTracking::P<HwFlowTracking::FtConfig const>,
                     FlowTracking::P<FlowTracking::TrackerStatus>>(
        nullptr, &FlowTracking::hwFtConfigSmFactory)),
    (Zamo::classType<FlowTracking::HwExpConfigSm, FlowTracking::FlowTrackingType, Pellix::String,
                     Pellix::String, FlowTracking::P<HwFlowTracking::ExporterConfig const>,
                     FlowTracking::P<FlowTracking::ExporterStatus>>(
        nullptr, &FlowTracking::hwExpConfigSmFactory)));

namespace FlowTracking {
namespace {

Zamo::LogHandle const exporterOnLog("FLOWTRACKING_EXPORTER_ACTIVE", Zamo::logInfo,
                                    "%s exporter %s in VRF %s, in %s flow tracker %s is active.",
                                    "This exporter is ready to export packets.",
                                    Zamo::NoActionRequired, Zamo::Seconds(0.0), 1.0, 0, 0);
// Takes the same five strings in the same order as the active message, so one argument list fits
// either handle.
Zamo::LogHandle const exporterOffLog(
    "FLOWTRACKING_EXPORTER_INACTIVE", Zamo::logInfo,
    "%s exporter %s in VRF %s, in %s flow tracker %s is inactive.",
    "This exporter is not ready to export packets.",
    "Ensure that both the local interface, and at least one collector, have been configured, and "
    "that both have valid IP addresses.",
    Zamo::Seconds(0.0), 1.0, 0, 0);

}  // namespace

// Both accessors refer to objects built while the library loads, so they are not for use from
// another file's static initialisers, whose order relative to this file is not fixed.
Zamo::LogHandle const& exporterActiveLog() { return exporterOnLog; }
Zamo::LogHandle const& exporterInactiveLog() { return exporterOffLog; }

// Built on the first call instead of at load; every caller shares the one modifiable handle.
Zamo::TraceHandle& hwConfigSmTraceHandle() {
  static Zamo::TraceHandle handle("FlowTrackerHwConfigSm", false);  // thread-safe first use
  return handle;
}

}  // namespace FlowTracking
