/*
 * Keeps the process-wide table of facilities and routes their trace lines. A handle looks its
 * facility up once, under the registry's lock, and keeps pointers to the name and level bits, so
 * later level tests take no lock. traceLevelIs changes those same bits, so a switch takes effect
 * through handles that already exist. Lines that pass the level test go to the installed sink or,
 * without one, to standard error.
 */
#include "platform/diagnostics/TraceHandle.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/entity/Errors.h"

namespace Zamo {

namespace {

struct Facility {
  std::string name;
  std::atomic<std::uint32_t> levels{0};
};

// One bit per level: (1 << 10) - 1 = 0x3ff.
constexpr std::uint32_t allLevels = (1u << (traceLevelMax + 1)) - 1;

// Facilities are never freed: handles point into them, and handles built on first use may be
// used by objects that go away after the registry would have been destroyed at exit.
class Registry {
 public:
  static Registry& instance() {
    static Registry* r = new Registry;
    return *r;
  }
  Facility& facility(std::string const& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = facilities_.find(name);
    if (it == facilities_.end()) {
      auto f = std::make_unique<Facility>();
      f->name = name;
      it = facilities_.emplace(name, std::move(f)).first;
    }
    // The reference stays valid after the lock is released, because entries are held by pointer
    // and never erased.
    return *it->second;
  }
  // Unlike facility(), adds nothing for an unknown name, so a query does not grow the table.
  Facility const* find(std::string const& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = facilities_.find(name);
    return it == facilities_.end() ? nullptr : it->second.get();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<Facility>, std::less<>> facilities_;
};

// Null stands for the default sink, standard error.
std::atomic<TraceSink*> currentSink{nullptr};

void writeStderr(TraceHandle const& facility, int level, std::string_view text) {
  std::string line;
  line.reserve(facility.facility().size() + text.size() + 4);
  line += facility.facility();
  line += ' ';
  // A single digit is enough because TraceHandle::write has already refused levels outside 0 to 9.
  line += char('0' + level);
  line += ' ';
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);  // one call, so lines of threads do not mix
}

}  // namespace

TraceHandle::TraceHandle(std::string const& facility, bool levelsOn) {
  Facility& f = Registry::instance().facility(facility);
  name_ = &f.name;
  levels_ = &f.levels;
  // False clears nothing, so levels switched on earlier through traceLevelIs survive.
  if (levelsOn) levels_->store(allLevels, std::memory_order_relaxed);
}

void TraceHandle::write(int level, std::string_view text) const {
  if (!traceable(level)) return;
  if (TraceSink* sink = currentSink.load(std::memory_order_acquire))
    sink->write(*this, level, text);
  else
    writeStderr(*this, level, text);
}

void traceLevelIs(std::string const& facility, int level, bool on) {
  // Checked before the lookup, so a bad level neither creates a facility nor reaches the shift.
  if (level < 0 || level > traceLevelMax)
    throwRangeException("Zamo::traceLevelIs level < 0 or > 9 not allowed");
  std::atomic<std::uint32_t>& levels = Registry::instance().facility(facility).levels;
  if (on)
    levels.fetch_or(1u << level, std::memory_order_relaxed);
  else
    levels.fetch_and(~(1u << level), std::memory_order_relaxed);
}

bool traceLevel(std::string const& facility, int level) {
  if (level < 0 || level > traceLevelMax) return false;
  Facility const* f = Registry::instance().find(facility);
  return f && ((f->levels.load(std::memory_order_relaxed) >> level) & 1u) != 0;
}

TraceSink* traceSinkIs(TraceSink* sink) {
  return currentSink.exchange(sink, std::memory_order_acq_rel);
}

}  // namespace Zamo
