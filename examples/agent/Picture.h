#pragma once

// Readable one-screen pictures of what the library writes.

#include <string>

#include "model/FlowTracking/Status.h"
#include "model/HwFlowTracking/Config.h"

namespace Example {

// The hardware configuration: global settings, trackers with their ids, flow groups and
// exporters with their collectors, and the trackers assigned to interfaces per direction.
std::string picture(HwFlowTracking::Config const& hw);

// The flow-tracking status: each tracker and exporter, active or why not.
std::string picture(FlowTracking::Status const& status);

}  // namespace Example
