// The tracker dimension's scaling figures:
//   tracker_admit_growth       admission time per tracker while filling the limit, 65,535
//                              trackers against 1,024 (limit equal to the count; one
//                              configuration change per tracker, the tasks drained after each)
//   tracker_churn_vs_trackers  with every id in use and one tracker waiting, one removal (the
//                              waiting tracker takes the freed place) and the re-addition of the
//                              removed tracker (it waits), among 65,535 trackers against among 16

#include <malloc.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/BenchSwitch.h"
#include "bench/Harness.h"

namespace {

using namespace FlowTrackingBench;

void expectAdmitted(BenchSwitch const& sw, std::size_t n) {
  if (sw.hwConfig->hwFtConfigAll().size() != n) {
    std::fprintf(stderr, "expected %zu hardware trackers, found %zu\n", n,
                 sw.hwConfig->hwFtConfigAll().size());
    std::exit(1);
  }
}

// Admission time per tracker of `trackers` trackers added one by one to a started switch whose
// limit is their number; building and dropping the switch are not timed.
double admitPerTracker(int trackers, int repeats) {
  double total = 0;
  for (int r = 0; r < repeats; ++r) {
    BenchSwitch sw(0, 0);
    sw.capabilities->maxFlowTrackersIs(static_cast<std::uint32_t>(trackers));
    sw.start();
    auto const start = Clock::now();
    for (int t = 0; t < trackers; ++t) {
      sw.config->flowTrackerConfigIs(BenchSwitch::trackerName(t));
      sw.drain();
    }
    total += nanosSince(start);
    expectAdmitted(sw, static_cast<std::size_t>(trackers));
  }
  return total / repeats / trackers;
}

// A switch whose `trackers` hardware trackers (ids 1 up) an earlier run left, all configured, and
// one more configured tracker that waits for a place.
std::unique_ptr<BenchSwitch> fullSwitch(int trackers) {
  auto sw = std::make_unique<BenchSwitch>(trackers + 1, 0);
  sw->capabilities->maxFlowTrackersIs(static_cast<std::uint32_t>(trackers));
  for (int t = 0; t < trackers; ++t)
    sw->hwConfig->hwFtConfigIs(BenchSwitch::trackerName(t),
                               FlowTracking::FtId(static_cast<std::uint32_t>(t + 1)));
  sw->start();
  expectAdmitted(*sw, static_cast<std::size_t>(trackers));
  return sw;
}

// Time per churn over `churns` of them: an admitted tracker goes and the waiting one takes its
// place, then the removed one comes back and waits. The removed tracker is picked far from the
// last one, so that its state is cold.
double churnTime(BenchSwitch& sw, int churns, std::size_t& cursor) {
  auto const n = static_cast<std::size_t>(sw.capabilities->maxFlowTrackers()) + 1;
  auto const start = Clock::now();
  for (int k = 0; k < churns; ++k) {
    std::string name;
    do {
      cursor = (cursor + 7919) % n;
      name = BenchSwitch::trackerName(static_cast<int>(cursor));
    } while (!sw.hwConfig->hwFtConfig(name));
    sw.config->flowTrackerConfigDel(name);
    sw.drain();
    sw.config->flowTrackerConfigIs(name);
    sw.drain();
  }
  return nanosSince(start) / churns;
}

}  // namespace

int main(int argc, char** argv) {
  // The heap keeps what it was given, so that each fill of 65,535 trackers reuses the memory of
  // the one before, as each fill of 1,024 does: the figure is the library's time, not the
  // kernel's for handing out fresh pages.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  bool const brief = briefRun(argc, argv);
  ProductionDiagnostics diagnostics;
  int const big = brief ? 2048 : 65535;

  // Admission runs 44,000 instructions per tracker whether 1,024 or 65,535 are admitted.
  if (selected(argc, argv, "tracker_admit_growth")) {
    int const small = brief ? 64 : 1024;
    int const rounds = brief ? 1 : 5;
    Ratio const r = interleave(
        rounds, [&] { return admitPerTracker(big, 1); },
        [&] { return admitPerTracker(small, brief ? 1 : 16); });
    report("tracker_admit_growth", r, 1.25, "ns per tracker");
  }
  // Each churn removes a tracker whose state is cold: its entries in the configuration, the
  // hardware configuration, the status and the root's tables, its machine, and their neighbours
  // in walk order and in the subscriber lists they leave. A churn runs 60,000 instructions among
  // 65,535 trackers against 58,600 among 16, and touches about 50 lines that are not cached,
  // counted with callgrind's cache simulator (a 32 MiB last-level cache). The removal asks for
  // them ahead in rounds, as a flap does (SwitchBench.cpp), so that their waits overlap. Of what
  // remains, about a quarter is the benchmark's own lookup of the tracker it picks, the rest the
  // first lookups of the change and the waits between rounds: dependent misses that set a floor
  // near 1.3 under the ratio. With the same two trackers churned back and forth, so that their
  // state stays cached, the ratio is 1.00. The limit 2.0 guards against growing work.
  if (selected(argc, argv, "tracker_churn_vs_trackers")) {
    auto many = fullSwitch(big);
    auto few = fullSwitch(16);
    std::size_t ca = 0, cb = 0;
    int const churns = brief ? 20 : 500;
    Ratio const r = interleave(
        brief ? 3 : 31, [&] { return churnTime(*many, churns, ca); },
        [&] { return churnTime(*few, churns, cb); });
    expectAdmitted(*many, static_cast<std::size_t>(big));
    expectAdmitted(*few, 16);
    report("tracker_churn_vs_trackers", r, 2.0);
  }
  return 0;
}
