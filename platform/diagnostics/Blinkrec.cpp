#include "platform/diagnostics/Blinkrec.h"

#include <algorithm>
#include <cstring>

#include "platform/entity/Errors.h"

namespace Zamo {

Blinkrec::Blinkrec(std::size_t lines, std::size_t lineBytes)
    : lines_(lines), lineBytes_(lineBytes) {
  if (lines == 0 || lineBytes == 0)
    throwRangeException("Zamo::Blinkrec lines or lineBytes of 0 not allowed");
  text_ = std::make_unique<char[]>(lines * lineBytes);
  length_ = std::make_unique<std::size_t[]>(lines);
}

void Blinkrec::record(std::string_view facility, int level, std::string_view text) {
  char const levelText[2] = {char('0' + std::clamp(level, 0, 9)), ' '};
  std::lock_guard<std::mutex> lock(mutex_);
  char* slot = text_.get() + next_ * lineBytes_;
  std::size_t used = 0;
  auto put = [&](std::string_view s) {
    std::size_t n = std::min(s.size(), lineBytes_ - used);
    std::memcpy(slot + used, s.data(), n);
    used += n;
  };
  put(facility);
  put(" ");
  put(std::string_view(levelText, 2));
  put(text);
  length_[next_] = used;
  next_ = (next_ + 1) % lines_;
  count_ = std::min(count_ + 1, lines_);
}

std::string Blinkrec::dump() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  std::size_t first = (next_ + lines_ - count_) % lines_;
  std::size_t size = 0;
  for (std::size_t i = 0; i < count_; ++i) size += length_[(first + i) % lines_] + 1;
  out.reserve(size);
  for (std::size_t i = 0; i < count_; ++i) {
    std::size_t slot = (first + i) % lines_;
    out.append(text_.get() + slot * lineBytes_, length_[slot]);
    out += '\n';
  }
  return out;
}

void Blinkrec::dump(std::ostream& os) const {
  std::string text = dump();  // not written under the lock, so that a slow stream holds up nobody
  os.write(text.data(), std::streamsize(text.size()));
}

Blinkrec& Blinkrec::process() {
  static Blinkrec* ring = new Blinkrec;
  return *ring;
}

}  // namespace Zamo
