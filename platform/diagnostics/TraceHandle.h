#pragma once

// Trace facilities. A facility is a named set of ten levels, 0 to 9, each on or off, that can be
// switched at run time from any thread. Modules hold a TraceHandle for their facility and trace
// through ZAMO_TRACE (Duorec.h), which asks the handle before it evaluates or formats anything,
// so a line whose level is off costs one atomic load and allocates nothing.
//
// Facilities live from first mention to process exit: naming one in traceLevelIs before any
// handle exists sets the levels that the handle will find.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Export.h"

namespace Zamo {

inline constexpr int traceLevelMax = 9;

class PELLIX_EXPORT TraceHandle {
 public:
  // The handle of the facility `facility`, made on first mention. With `levelsOn` every level
  // of the facility is switched on; otherwise its levels stay as they are (all off when new).
  TraceHandle(std::string const& facility, bool levelsOn);

  std::string const& facility() const { return *name_; }

  // Whether lines at `level` are written; false for a level outside 0 to 9. Any thread.
  bool traceable(int level) const {
    return level >= 0 && level <= traceLevelMax &&
           ((levels_->load(std::memory_order_relaxed) >> level) & 1u) != 0;
  }

  // Sends one finished line to the trace sink when its level is on. Any thread.
  void write(int level, std::string_view text) const;

 private:
  std::string const* name_;
  std::atomic<std::uint32_t>* levels_;
};

// Switches one level of a facility on or off; raises RangeException for a level outside 0 to 9.
// Any thread.
PELLIX_EXPORT void traceLevelIs(std::string const& facility, int level, bool on);

// Whether a level of a facility is on; false for an unknown facility or level.
PELLIX_EXPORT bool traceLevel(std::string const& facility, int level);

// Where trace lines go, besides the ring buffer.
class PELLIX_EXPORT TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void write(TraceHandle const& facility, int level, std::string_view text) = 0;
};

// Installs `sink` for the whole process and returns the one it replaces (null for the default);
// null restores the default, which writes "<facility> <level> <text>" lines to standard error. The
// caller keeps an installed sink alive until it is replaced. A sink may be called from several
// threads.
PELLIX_EXPORT TraceSink* traceSinkIs(TraceSink* sink);

}  // namespace Zamo
