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

void flapFigure(char const* name, BenchSwitch& a, BenchSwitch& b, int rounds, int flaps,
                double limit) {
  a.start();
  b.start();
  a.expectTracked();
  b.expectTracked();
  std::size_t ca = 0, cb = 0;
  Ratio const r = interleave(
      rounds, [&] { return flapTime(a, flaps, ca); }, [&] { return flapTime(b, flaps, cb); });
  a.expectTracked();
  b.expectTracked();
  report(name, r, limit);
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
  // A flap runs the same 36,900 instructions among 65,536 interfaces as among 16; what differs
  // is memory, as each flap goes to a port whose state is cold, as a real link event finds it.
  // Counted with callgrind's cache simulator (a 2 MiB last-level cache against the 73 MB that
  // 65,536 interfaces take; the VM measured on offers no cache-miss counters), a flap there
  // touches about 30 cache lines that are not cached, against none among 16: the port's status
  // entry (2), its machine with its inputs and subscription (4), per direction the binding lookup
  // (index slot, entry and the binding's tracker name, 3.5) and the hardware entry lookup with
  // the entry it rebuilds (4), and the removed entries' neighbours in the collections' walk order
  // (5). The decision asks for the bindings and hardware entries of both directions ahead, in
  // three rounds while its trace is written, so that their waits overlap instead of following
  // one another; the rest are waited for one by one. Those dependent misses set a floor near 1.3
  // under the ratio, and the other tenants of a shared machine move it further; the limit 2.0
  // guards against growing work, which would show far above that.
  if (selected(argc, argv, "flap_vs_interfaces")) {
    auto many = std::make_unique<BenchSwitch>(16, big);
    auto few = std::make_unique<BenchSwitch>(16, 16);
    flapFigure("flap_vs_interfaces", *many, *few, flapRounds, flaps, 2.0);
  }
  if (selected(argc, argv, "flap_vs_trackers")) {
    int const ports = brief ? 64 : 1024;
    auto many = std::make_unique<BenchSwitch>(brief ? 64 : 1024, ports);
    auto one = std::make_unique<BenchSwitch>(1, ports);
    flapFigure("flap_vs_trackers", *many, *one, flapRounds, flaps, 1.25);
  }
  return 0;
}
