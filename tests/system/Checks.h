#pragma once

// What must hold after every step of the simulation once the tasks have drained, and the
// history-free picture of a switch that a fresh start on the same inputs must reproduce.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/system/Model.h"
#include "tests/system/Switch.h"

namespace FlowTrackingSim {

// What the checks remember from one step to the next.
struct History {
  // Per interface and direction, whether the last tracker message said active.
  std::map<std::string, bool> activeLogged;
  // A lowered tracker limit removes hardware trackers only in the next global pass: until one
  // begins after global pass `boundPass`, as many as `trackerBound` may stay.
  std::uint32_t trackerBound = 0;
  std::uint64_t boundPass = 0;
  void limitLowered(std::uint32_t from, std::uint64_t passes) {
    trackerBound = std::max(trackerBound, from);
    boundPass = passes;
  }
  // Host names whose collectors may keep an address from before (a failure, a change of
  // family): left out of the comparison with a fresh start.
  std::set<std::string> stickyHosts;
  // Per hardware exporter, the template requests that reached it. An entry holds its exporter,
  // so that no new one takes its address while it is remembered.
  std::map<HwFlowTracking::ExporterConfig const*,
           std::pair<Pellix::Ptr<HwFlowTracking::ExporterConfig const>, std::uint32_t>>
      templates;
};

// Every violated invariant, one line each; empty when all hold. `logLines` are the messages
// written during the step.
std::vector<std::string> check(Switch const& sw, Model const& m, History& h,
                               std::vector<std::string> const& logLines);

// The parts of the hardware configuration and the status that do not depend on history.
std::string picture(Switch const& sw, Model const& m, History const& h);

// Empty when the mirror's copy of the hardware configuration equals its source; otherwise both.
std::string mirrorDifference(Switch const& sw);

}  // namespace FlowTrackingSim
