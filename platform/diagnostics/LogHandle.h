#pragma once

// Log messages: syslog-style lines written through static handles.
//
// A handle carries what an operator's documentation lists for one message (identifier,
// severity, format, explanation, recommended action) and the message's rate limit. A call
//
//   Zamo::log(trackerActive, typeText, trackerName, intfId, "ingress");
//
// fills the format's placeholders with the arguments' display texts (see Placeholders.h), asks
// the handle's rate limit, and hands the finished text to the process's log sink, by default
// syslog(3).
//
// Rate limit. The limit keys a message on the texts of its first `rateKeyArgs` arguments (none:
// every message of the handle shares one key). Per key, at most `rateBurst` messages pass in any
// `rateInterval`: a key starts with `rateBurst` credits, each message spends one, and credits
// come back at `rateBurst` per `rateInterval`, up to `rateBurst`. A burst below one counts as
// one. A zero interval switches the limit off, so that every message is written. The handle
// remembers at most `rateMaxKeys` keys (0: 256); when a new key finds the table full, the key
// used longest ago is forgotten.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Export.h"
#include "platform/diagnostics/Placeholders.h"

namespace Zamo {

using Seconds = std::chrono::duration<double>;

// The syslog(3) priorities, by their numbers.
enum LogSeverity : int {
  logEmergency = 0,
  logAlert = 1,
  logCritical = 2,
  logError = 3,
  logWarning = 4,
  logNotice = 5,
  logInfo = 6,
  logDebug = 7,
};

// The recommended action of a message that needs none.
inline constexpr char const NoActionRequired[] = "No action is required.";

class PELLIX_EXPORT LogHandle {
 public:
  // Raises RangeException for a severity outside 0 to 7 or a negative interval. Handles are
  // normally static objects, built at load time and destroyed at exit.
  LogHandle(std::string id, LogSeverity severity, std::string format, std::string explanation,
            std::string recommendedAction, Seconds rateInterval, double rateBurst,
            std::uint32_t rateKeyArgs, std::uint32_t rateMaxKeys);
  LogHandle(LogHandle const&) = delete;
  LogHandle& operator=(LogHandle const&) = delete;

  std::string const& id() const { return id_; }
  LogSeverity severity() const { return severity_; }
  std::string const& format() const { return format_; }
  std::string const& explanation() const { return explanation_; }
  std::string const& recommendedAction() const { return recommendedAction_; }
  Seconds rateInterval() const { return rateInterval_; }
  double rateBurst() const { return rateBurst_; }
  std::uint32_t rateKeyArgs() const { return rateKeyArgs_; }
  std::uint32_t rateMaxKeys() const { return rateMaxKeys_; }

  // Fills the format, applies the rate limit and, unless it holds the message back, writes it
  // to the log sink. Returns whether the message was written. Safe to call from several
  // threads; Zamo::log is the usual way in.
  bool write(std::span<FormatArg const> args) const;

 private:
  struct RateEntry {
    std::uint64_t key;
    double credits;
    double lastUse;
  };
  bool admit(std::span<FormatArg const> args) const;

  std::string id_;
  LogSeverity severity_;
  std::string format_;
  std::string explanation_;
  std::string recommendedAction_;
  Seconds rateInterval_;
  double rateBurst_;
  std::uint32_t rateKeyArgs_;
  std::uint32_t rateMaxKeys_;
  mutable std::mutex rateMutex_;
  mutable std::vector<RateEntry> rateEntries_;
};

// Writes one message through `handle`; see the top of this file.
template <class... Args>
void log(LogHandle const& handle, Args const&... args) {
  std::array<FormatArg, sizeof...(Args)> texts{FormatArg{displayText(args), {}}...};
  handle.write(std::span<FormatArg const>(texts.data(), texts.size()));
}

// Where finished log messages go. `text` is the filled format, without the identifier.
class PELLIX_EXPORT LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogHandle const& handle, std::string const& text) = 0;
};

// Installs `sink` for the whole process and returns the one it replaces (null for the default);
// null restores the default, which sends "<id>: <text>" to syslog(3) at the handle's severity. The
// caller keeps an installed sink alive until it is replaced. A sink may be called from several
// threads.
PELLIX_EXPORT LogSink* logSinkIs(LogSink* sink);

// The clock of the rate limits: seconds on a monotonic scale. Null restores the steady clock.
// Returns the clock it replaces.
using LogClock = Seconds (*)();
PELLIX_EXPORT LogClock logClockIs(LogClock clock);

}  // namespace Zamo
