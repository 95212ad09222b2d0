/*
 * Builds six log handles as namespace-scope constants and hands them out by reference through one
 * accessor each. The trace handle is made differently, inside its accessor on the first call, so
 * it is usable at any time. The log handles are not: C++ sets no order between the static
 * initialisers of different source files, so an accessor called from one of those may return a
 * handle that is not built yet.
 */
#include "FlowTracker/root/LogMessages.h"

#include <mutex>

#include "FlowTracker/root/Machine.h"

namespace FlowTracking {

namespace {

using Zamo::LogHandle;
using Zamo::Seconds;

// Built in this order at load time; destroyed at exit.
LogHandle const activeLog("FLOWTRACKING_ACTIVE", Zamo::logInfo, "%s flow tracking is active.",
                          "Flow tracking is active.", Zamo::NoActionRequired, Seconds(0.0), 1.0, 0,
                          0);
LogHandle const inactiveLog("FLOWTRACKING_INACTIVE", Zamo::logInfo, "%s flow tracking is inactive.",
                            "Flow tracking is inactive.", Zamo::NoActionRequired, Seconds(0.0), 1.0,
                            0, 0);
LogHandle const trackerOnLog("FLOWTRACKING_TRACKER_ACTIVE", Zamo::logInfo,
                             "%s flow tracker %s is active on interface %s for %s direction.",
                             "Flow tracker is active on an interface for the specified direction.",
                             Zamo::NoActionRequired, Seconds(0.0), 1.0, 0, 0);
// Takes the same four arguments in the same order as the active message, so a caller can pick the
// handle by state and keep one argument list.
LogHandle const trackerOffLog(
    "FLOWTRACKING_TRACKER_INACTIVE", Zamo::logInfo,
    "%s flow tracker %s is inactive on interface %s for %s direction.",
    "Flow tracker is inactive on an interface for the specified direction.", Zamo::NoActionRequired,
    Seconds(0.0), 1.0, 0, 0);
LogHandle const collectorOnLog(
    "FLOWTRACKING_COLLECTOR_ACTIVE", Zamo::logInfo,
    "%s collector %s for exporter %s in %s flow tracker %s is active.",
    "Packets will be exported to this collector if the exporter is active.", Zamo::NoActionRequired,
    Seconds(0.0), 1.0, 0, 0);
// The one message here that asks the operator to do something; the other five carry
// NoActionRequired.
LogHandle const collectorOffLog(
    "FLOWTRACKING_COLLECTOR_INACTIVE", Zamo::logInfo,
    "%s collector %s for exporter %s in %s flow tracker %s is inactive.",
    "Packets will not be exported to this collector.",
    "Ensure that if collector is configured, its IP address is valid.", Seconds(0.0), 1.0, 0, 0);

}  // namespace

LogHandle const& flowTrackingActiveLog() { return activeLog; }
LogHandle const& flowTrackingInactiveLog() { return inactiveLog; }
LogHandle const& trackerActiveLog() { return trackerOnLog; }
LogHandle const& trackerInactiveLog() { return trackerOffLog; }
LogHandle const& collectorActiveLog() { return collectorOnLog; }
LogHandle const& collectorInactiveLog() { return collectorOffLog; }

// Returns a non-const reference to the one handle that all FT_TRACE calls share.
Zamo::TraceHandle& _defaultTraceHandle() {
  static Zamo::TraceHandle handle("FlowTrackerConfigSm", false);  // thread-safe first use
  return handle;
}

}  // namespace FlowTracking
