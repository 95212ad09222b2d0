#pragma once

#include <cstdint>

#include "model/FlowTracking/Types.h"
#include "platform/core/Prefetch.h"
#include "platform/entity/HashMap2018.h"

namespace FlowTracking {

// The tracker ids in use, so that the allocator finds the next free one without looking at the
// trackers. An id is in use while the root records it for a tracker or a hardware tracker holds
// it (more than one may, in a hardware configuration that someone else wrote). A bit per id,
// and a bit per word of those that says the word is full, make the search a few word tests.
class PELLIX_EXPORT FtIdSpace {
 public:
  void recordedIs(FtId id, bool recorded);
  void heldInc(FtId id);
  void heldDec(FtId id);
  void heldDelAll();
  // Asks the memory for the words that a change of `id` reads and writes.
  void prefetch(FtId id) const {
    std::uint32_t const w = id.value() / 64;  // an id is at most maxFtId: within the words
    Pellix::prefetch(&recorded_[w]);
    Pellix::prefetch(&held_[w]);
    Pellix::prefetch(&used_[w]);
    Pellix::prefetch(&fullWords_[w / 64]);
  }
  // The first free id at or after `from`, going on at 1 after the last one; null when none is.
  FtId firstFreeFrom(FtId from) const;

 private:
  static constexpr std::uint32_t kWords = (FtId::maxFtId + 1) / 64;
  void update(std::uint32_t id);
  bool bit(std::uint64_t const* bits, std::uint32_t i) const {
    return (bits[i / 64] >> (i % 64)) & 1;
  }
  void bitIs(std::uint64_t* bits, std::uint32_t i, bool on) {
    std::uint64_t const m = std::uint64_t(1) << (i % 64);
    bits[i / 64] = on ? bits[i / 64] | m : bits[i / 64] & ~m;
  }
  // The first free id in [from, to), or 0.
  std::uint32_t firstFreeIn(std::uint32_t from, std::uint32_t to) const;

  std::uint64_t recorded_[kWords] = {};
  std::uint64_t held_[kWords] = {};   // by one hardware tracker at least
  std::uint64_t used_[kWords] = {1};  // recorded or held; id 0 counts as used
  std::uint64_t fullWords_[kWords / 64] = {};
  Zamo::HashMap2018<std::uint32_t, std::uint32_t> moreHolders_;  // beyond the first, where any
};

}  // namespace FlowTracking
