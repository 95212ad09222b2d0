#pragma once

// What every machine of the library stands on: inputs and dispatch tables, children, task
// members, the module's trace facility and its log messages.

#include "platform/diagnostics/Duorec.h"
#include "platform/entity/Children.h"
#include "platform/entity/Input.h"
#include "platform/entity/PtrInterface.h"
#include "platform/runtime/TaskInput.h"

namespace FlowTracking {

// The trace facility "FlowTrackerConfigSm" of the configuration machines, made once on first use.
PELLIX_EXPORT Zamo::TraceHandle& _defaultTraceHandle();

// Raises the null-argument error naming `what` when `p` is null; for a factory's required inputs,
// before anything is built or written.
template <class P>
void requireInput(P const& p, char const* what) {
  if (!p) Zamo::throwMutatorArgNullPointerException(what);
}

}  // namespace FlowTracking

// Traces to the module's facility and the ring buffer: FT_TRACE(4, "FtConfigSm::handleX %s", k).
#define FT_TRACE(level, ...) ZAMO_TRACE(::FlowTracking::_defaultTraceHandle(), level, __VA_ARGS__)
