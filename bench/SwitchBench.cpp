// The switch's scaling figures:
//   startup_growth      start-up time per interface, 65,536 interfaces against 1,024 (16 trackers)
//   flap_vs_interfaces  one link flap among 65,536 interfaces against among 16 (16 trackers)
//   flap_vs_trackers    one link flap with 1,024 trackers against with 1 (1,024 interfaces)
// Every port is tracked in both directions.

#include <memory>

#include "bench/BenchSwitch.h"
#include "bench/Harness.h"

namespace {

using namespace FlowTrackingBench;

// Start-up time per interface of a fresh switch; building and dropping it are not timed.
double startupPerInterface(int trackers, int interfaces, int repeats) {
  double total = 0;
  for (int r = 0; r < repeats; ++r) {
    BenchSwitch sw(trackers, interfaces);
    auto const start = Clock::now();
    sw.start();
    total += nanosSince(start);
    sw.expectTracked();
  }
  return total / repeats / interfaces;
}

// Time per flap over `flaps` flaps, spread over the ports so that each finds cold state.
double flapTime(BenchSwitch& sw, int flaps, std::size_t& cursor) {
  std::size_t const n = sw.ports.size();
  auto const start = Clock::now();
  for (int k = 0; k < flaps; ++k) {
    cursor = (cursor + 7919) % n;
    sw.flap(cursor);
  }
  return nanosSince(start) / flaps;
}

void flapFigure(char const* name, BenchSwitch& a, BenchSwitch& b, int rounds, int flaps) {
  a.start();
  b.start();
  a.expectTracked();
  b.expectTracked();
  std::size_t ca = 0, cb = 0;
  Ratio const r = interleave(
      rounds, [&] { return flapTime(a, flaps, ca); }, [&] { return flapTime(b, flaps, cb); });
  a.expectTracked();
  b.expectTracked();
  report(name, r, 1.25);
}

}  // namespace

int main(int argc, char** argv) {
  bool const brief = briefRun(argc, argv);
  ProductionDiagnostics diagnostics;
  int const rounds = brief ? 1 : 9;
  int const big = brief ? 2048 : 65536;

  if (selected(argc, argv, "startup_growth")) {
    int const small = brief ? 64 : 1024;
    int const smallRepeats = brief ? 1 : 8;
    Ratio const r = interleave(
        rounds, [&] { return startupPerInterface(16, big, 1); },
        [&] { return startupPerInterface(16, small, smallRepeats); });
    report("startup_growth", r, 2.0, "ns per interface");
  }
  int const flapRounds = brief ? 3 : 31;
  int const flaps = brief ? 20 : 500;
  if (selected(argc, argv, "flap_vs_interfaces")) {
    auto many = std::make_unique<BenchSwitch>(16, big);
    auto few = std::make_unique<BenchSwitch>(16, 16);
    flapFigure("flap_vs_interfaces", *many, *few, flapRounds, flaps);
  }
  if (selected(argc, argv, "flap_vs_trackers")) {
    int const ports = brief ? 64 : 1024;
    auto many = std::make_unique<BenchSwitch>(brief ? 64 : 1024, ports);
    auto one = std::make_unique<BenchSwitch>(1, ports);
    flapFigure("flap_vs_trackers", *many, *one, flapRounds, flaps);
  }
  return 0;
}
