#pragma once

// The ring-buffer trace: the most recent trace lines of the process, kept in memory so that they
// can be read after the fact (from a debugger, a crash handler or a command), whatever the
// facilities' own output did with them.
//
// All memory is taken when the ring is built: a fixed number of slots of a fixed size. A line
// longer than a slot is cut; when the ring is full the oldest line is overwritten. Recording and
// dumping are safe from several threads at once; a dump never shows half a line.

#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/core/Export.h"

namespace Zamo {

class PELLIX_EXPORT Blinkrec {
 public:
  // Raises RangeException when `lines` or `lineBytes` is zero.
  explicit Blinkrec(std::size_t lines = 2048, std::size_t lineBytes = 256);
  Blinkrec(Blinkrec const&) = delete;
  Blinkrec& operator=(Blinkrec const&) = delete;

  std::size_t lines() const { return lines_; }
  std::size_t lineBytes() const { return lineBytes_; }

  // Stores "<facility> <level> <text>", cut to lineBytes(). Allocates nothing.
  void record(std::string_view facility, int level, std::string_view text);

  // The stored lines, oldest first, each followed by a newline.
  std::string dump() const;
  void dump(std::ostream& os) const;

  // The ring that traces go to unless told otherwise. Never destroyed, so that machines that go
  // away at process exit can still trace.
  static Blinkrec& process();

 private:
  std::size_t lines_;
  std::size_t lineBytes_;
  std::unique_ptr<char[]> text_;
  std::unique_ptr<std::size_t[]> length_;
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  mutable std::mutex mutex_;
};

}  // namespace Zamo
