#pragma once

#include "platform/diagnostics/LogHandle.h"

namespace FlowTracking {

// The module's log messages, built when the library is loaded. Every caller tests its root's
// ftLogDisabled first.
PELLIX_EXPORT Zamo::LogHandle const& flowTrackingActiveLog();
PELLIX_EXPORT Zamo::LogHandle const& flowTrackingInactiveLog();
PELLIX_EXPORT Zamo::LogHandle const& trackerActiveLog();
PELLIX_EXPORT Zamo::LogHandle const& trackerInactiveLog();
PELLIX_EXPORT Zamo::LogHandle const& collectorActiveLog();
PELLIX_EXPORT Zamo::LogHandle const& collectorInactiveLog();

}  // namespace FlowTracking
