#pragma once

// What must hold after every step of the simulation once the tasks have drained, and the
// history-free picture of a switch that a fresh start on the same inputs must reproduce.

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
  // Per tracker: the hardware tracker last seen, and whether its flow groups' sequence numbers
  // have stayed distinct since that tracker (or the last rebuild of its groups) began.
  std::map<std::string, HwFlowTracking::FtConfig const*> hwTracker;
  std::map<std::string, bool> distinct;
  // The trackers whose flow groups a hook changed during the step: a sync that the hook
  // interrupted wrote older groups meanwhile, so their groups may have met under one number.
  std::set<std::string> hookedGroups;
  // Per interface and direction, whether the last tracker message said active.
  std::map<std::string, bool> activeLogged;
  // Host names whose collectors may keep an address from before (a failure, a change of
  // family): left out of the comparison with a fresh start.
  std::set<std::string> stickyHosts;
  // Per hardware exporter, the template requests that reached it. An entry holds its exporter,
  // so that no new one takes its address while it is remembered.
  std::map<HwFlowTracking::ExporterConfig const*,
           std::pair<Pellix::Ptr<HwFlowTracking::ExporterConfig const>, std::uint32_t>>
      templates;
};

// Whether the sequence numbers of a tracker's ordinary groups are pairwise distinct.
bool distinctSeqnos(Tracker const& t);

// Every violated invariant, one line each; empty when all hold. `logLines` are the messages
// written during the step.
std::vector<std::string> check(Switch const& sw, Model const& m, History& h,
                               std::vector<std::string> const& logLines);

// The parts of the hardware configuration and the status that do not depend on history.
std::string picture(Switch const& sw, Model const& m, History const& h);

// Empty when the mirror's copy of the hardware configuration equals its source; otherwise both.
std::string mirrorDifference(Switch const& sw);

}  // namespace FlowTrackingSim
