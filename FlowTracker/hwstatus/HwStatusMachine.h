#pragma once

// What the machines of the hardware status feedback tree share: their trace facility, their two
// log messages and how a parent finds or creates a child. The tree is its own module, so it traces
// and logs apart from the configuration machines and has no switch that silences its messages.

#include <string>

#include "platform/diagnostics/Duorec.h"
#include "platform/diagnostics/LogHandle.h"
#include "platform/entity/Errors.h"

namespace FlowTracking {

// The trace facility "FlowTrackerHwConfigSm", made once on first use. Any thread.
PELLIX_EXPORT Zamo::TraceHandle& hwConfigSmTraceHandle();

// "FLOWTRACKING_EXPORTER_ACTIVE" and "FLOWTRACKING_EXPORTER_INACTIVE", built when the library
// is loaded, right after the module registers its types; they live until the process exits.
PELLIX_EXPORT Zamo::LogHandle const& exporterActiveLog();
PELLIX_EXPORT Zamo::LogHandle const& exporterInactiveLog();

// Find-or-create of the child `name` in `children`: the present child when it was built from
// `inputs`, else the re-instantiation error naming the first input that differs (the child's
// differingInput); a new child from `make` when there is none.
template <class Map, class Make, class In>
typename Map::Value hwStatusChildIs(Map& children, std::string const& name, Make&& make,
                                    In const& inputs) {
  if (auto const* present = children.find(name)) {
    if (char const* input = (*present)->differingInput(inputs)) {
      Zamo::throwMutatorReinstantiating((*present)->fwkType() + " " + name + " " + input);
    }
    return *present;
  }
  typename Map::Value made = make();
  children.set(name, made);
  return made;
}

}  // namespace FlowTracking

// Traces to the tree's facility and the ring buffer: HW_TRACE(4, "HwConfigSm::handleX %s", k).
#define HW_TRACE(level, ...) ZAMO_TRACE(::FlowTracking::hwConfigSmTraceHandle(), level, __VA_ARGS__)
