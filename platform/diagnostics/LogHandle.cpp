#include "platform/diagnostics/LogHandle.h"

#include <syslog.h>

#include <algorithm>

#include "platform/entity/Errors.h"

namespace Zamo {

namespace {

constexpr std::uint32_t defaultRateMaxKeys = 256;

// Null stands for the default sink, so that nothing has to be built or destroyed for it and
// messages written while the process exits still reach syslog.
std::atomic<LogSink*> currentSink{nullptr};

void writeSyslog(LogHandle const& handle, std::string const& text) {
  std::string line;
  line.reserve(handle.id().size() + 2 + text.size());
  line += handle.id();
  line += ": ";
  line += text;
  ::syslog(handle.severity(), "%s", line.c_str());
}

Seconds steadyNow() {
  return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::atomic<LogClock> currentClock{&steadyNow};

// FNV-1a over the key texts, each followed by its length so that ("ab", "c") and ("a", "bc")
// differ.
std::uint64_t rateKey(std::span<FormatArg const> args, std::uint32_t keyArgs) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](unsigned char b) {
    h ^= b;
    h *= 0x100000001b3ull;
  };
  std::size_t n = std::min<std::size_t>(keyArgs, args.size());
  for (std::size_t i = 0; i < n; ++i) {
    for (char c : args[i].text) mix(static_cast<unsigned char>(c));
    std::uint64_t len = args[i].text.size();
    for (int b = 0; b < 8; ++b) mix(static_cast<unsigned char>(len >> (8 * b)));
  }
  return h;
}

}  // namespace

LogHandle::LogHandle(std::string id, LogSeverity severity, std::string format,
                     std::string explanation, std::string recommendedAction, Seconds rateInterval,
                     double rateBurst, std::uint32_t rateKeyArgs, std::uint32_t rateMaxKeys)
    : id_(std::move(id)),
      severity_(severity),
      format_(std::move(format)),
      explanation_(std::move(explanation)),
      recommendedAction_(std::move(recommendedAction)),
      rateInterval_(rateInterval),
      rateBurst_(rateBurst),
      rateKeyArgs_(rateKeyArgs),
      rateMaxKeys_(rateMaxKeys) {
  if (severity < logEmergency || severity > logDebug)
    throwRangeException("Zamo::LogHandle severity < 0 or > 7 not allowed");
  if (!(rateInterval.count() >= 0))
    throwRangeException("Zamo::LogHandle rateInterval < 0 not allowed");
}

bool LogHandle::admit(std::span<FormatArg const> args) const {
  if (rateInterval_.count() <= 0) return true;
  double const burst = std::max(rateBurst_, 1.0);
  double const perSecond = burst / rateInterval_.count();
  double const now = currentClock.load(std::memory_order_relaxed)().count();
  std::uint64_t const key = rateKey(args, rateKeyArgs_);

  std::lock_guard<std::mutex> lock(rateMutex_);
  auto it = std::find_if(rateEntries_.begin(), rateEntries_.end(),
                         [key](RateEntry const& e) { return e.key == key; });
  if (it == rateEntries_.end()) {
    std::size_t const maxKeys = rateMaxKeys_ ? rateMaxKeys_ : defaultRateMaxKeys;
    if (rateEntries_.size() < maxKeys) {
      rateEntries_.push_back({key, burst, now});
      it = rateEntries_.end() - 1;
    } else {
      it = std::min_element(
          rateEntries_.begin(), rateEntries_.end(),
          [](RateEntry const& a, RateEntry const& b) { return a.lastUse < b.lastUse; });
      *it = {key, burst, now};
    }
  } else {
    // A clock that steps back refunds nothing.
    double const elapsed = std::max(0.0, now - it->lastUse);
    it->credits = std::min(burst, it->credits + elapsed * perSecond);
    it->lastUse = now;
  }
  // Credits come back in fractions; the tolerance keeps a key that waited exactly one share of
  // the interval from being refused by a rounding error.
  if (it->credits < 1.0 - 1e-9) return false;
  it->credits = std::max(0.0, it->credits - 1.0);
  return true;
}

bool LogHandle::write(std::span<FormatArg const> args) const {
  if (!admit(args)) return false;
  std::string text = fillPlaceholders(format_, args);
  if (LogSink* sink = currentSink.load(std::memory_order_acquire))
    sink->write(*this, text);
  else
    writeSyslog(*this, text);
  return true;
}

LogSink* logSinkIs(LogSink* sink) { return currentSink.exchange(sink, std::memory_order_acq_rel); }

LogClock logClockIs(LogClock clock) {
  return currentClock.exchange(clock ? clock : &steadyNow, std::memory_order_acq_rel);
}

}  // namespace Zamo
