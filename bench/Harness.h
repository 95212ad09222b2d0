#pragma once

// The benchmarks' harness. Every figure is a ratio of two sides measured in one process: the
// sides alternate (A, B, A, B, ...) so that a slow phase of the machine falls on both, and the
// figure is the median of A's samples over the median of B's. Each binary ends by printing one
// line per figure, "name value limit"; scripts/bench collects the lines.
//
// Every benchmark runs as an agent does in production: log messages go to a sink that drops
// them, and the trace levels of the library's facilities are on, so that every handler's lines
// are formatted and stored in the process's ring trace (their own output is dropped too).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/diagnostics/Blinkrec.h"
#include "platform/diagnostics/LogHandle.h"
#include "platform/diagnostics/TraceHandle.h"

namespace FlowTrackingBench {

using Clock = std::chrono::steady_clock;

inline double nanosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// "--brief": each figure runs a few small rounds, to show that it still runs; its value means
// nothing then.
inline bool briefRun(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--brief") == 0) return true;
  return false;
}

// Whether the figure `name` runs: all of them unless some are named on the command line.
inline bool selected(int argc, char** argv, char const* name) {
  bool any = false;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    if (std::strcmp(argv[i], name) == 0) return true;
    any = true;
  }
  return !any;
}

// Keeps the compiler from dropping a computation whose result nothing reads.
template <class T>
inline void keep(T const& value) {
  asm volatile("" : : "g"(&value) : "memory");
}

inline double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  auto mid = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), mid, samples.end());
  double m = *mid;
  if (samples.size() % 2 == 0) m = (m + *std::max_element(samples.begin(), mid)) / 2;
  return m;
}

struct Ratio {
  double a;  // median of side A, in the unit that the sides return
  double b;
  double value() const { return b > 0 ? a / b : 0; }
};

// Runs `a` and `b` alternately, `rounds` times each (after one unrecorded warm-up of each); each
// call returns one sample, e.g. nanoseconds per operation.
template <class A, class B>
Ratio interleave(int rounds, A&& a, B&& b) {
  a();
  b();
  std::vector<double> as, bs;
  as.reserve(static_cast<std::size_t>(rounds));
  bs.reserve(static_cast<std::size_t>(rounds));
  for (int i = 0; i < rounds; ++i) {
    as.push_back(a());
    bs.push_back(b());
  }
  return Ratio{median(as), median(bs)};
}

// The figure's line, and on standard error the medians it came from.
inline void report(char const* name, double value, double limit, char const* detail = "") {
  std::fprintf(stderr, "%s: %s\n", name, detail);
  // Ratios with three figures; byte counts whole.
  std::printf(value >= 1000 ? "%s %.0f %g\n" : "%s %.3g %g\n", name, value, limit);
  std::fflush(stdout);
}

inline void report(char const* name, Ratio r, double limit, char const* unit = "ns") {
  char detail[160];
  std::snprintf(detail, sizeof detail, "median %.4g %s against %.4g %s", r.a, unit, r.b, unit);
  report(name, r.value(), limit, detail);
}

class NullLogSink final : public Zamo::LogSink {
 public:
  void write(Zamo::LogHandle const&, std::string const&) override {}
};

class NullTraceSink final : public Zamo::TraceSink {
 public:
  void write(Zamo::TraceHandle const&, int, std::string_view) override {}
};

// Logging to a null sink and the ring trace on, for the life of the object.
class ProductionDiagnostics {
 public:
  ProductionDiagnostics()
      : previousLog_(Zamo::logSinkIs(&log_)), previousTrace_(Zamo::traceSinkIs(&trace_)) {
    for (char const* facility : {"FlowTrackerConfigSm", "FlowTrackerHwConfigSm", "FlowTrackerCopy"})
      for (int level = 0; level <= Zamo::traceLevelMax; ++level)
        Zamo::traceLevelIs(facility, level, true);
    Zamo::Blinkrec::process();
  }
  ~ProductionDiagnostics() {
    Zamo::traceSinkIs(previousTrace_);
    Zamo::logSinkIs(previousLog_);
  }
  ProductionDiagnostics(ProductionDiagnostics const&) = delete;
  ProductionDiagnostics& operator=(ProductionDiagnostics const&) = delete;

 private:
  NullLogSink log_;
  NullTraceSink trace_;
  Zamo::LogSink* previousLog_;
  Zamo::TraceSink* previousTrace_;
};

}  // namespace FlowTrackingBench
