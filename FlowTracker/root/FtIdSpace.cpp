/*
 * Tracks which tracker ids are taken and finds the next free one. Each change to a recorded or
 * held bit runs through update(), which recomputes the id's bit in used_ and then its word's bit
 * in fullWords_; the search reads just those two arrays. Id 0 stays marked as used, so the
 * searches can return 0 for "none".
 */
#include "FlowTracker/root/FtIdSpace.h"

#include <bit>

namespace FlowTracking {

void FtIdSpace::recordedIs(FtId id, bool recorded) {
  bitIs(recorded_, id.value(), recorded);
  update(id.value());
}

// The first holder sets the bit and later ones are counted in moreHolders_: three calls for one id
// leave the bit set and a count of 2.
void FtIdSpace::heldInc(FtId id) {
  std::uint32_t const i = id.value();
  if (!bit(held_, i)) {
    bitIs(held_, i, true);
    update(i);
  } else if (auto* n = moreHolders_.find(i)) {
    ++*n;
  } else {
    moreHolders_.set(i, 1u);
  }
}

void FtIdSpace::heldDec(FtId id) {
  std::uint32_t const i = id.value();
  // Extra holders go first, so the held bit falls with the last one. A call for an id nobody holds
  // changes nothing.
  if (auto* n = moreHolders_.find(i)) {
    if (--*n == 0) moreHolders_.erase(i);
    return;
  }
  if (!bit(held_, i)) return;
  bitIs(held_, i, false);
  update(i);
}

void FtIdSpace::heldDelAll() {
  moreHolders_.clear();
  for (std::uint32_t w = 0; w < kWords; ++w) {
    if (!held_[w]) continue;
    held_[w] = 0;
    for (std::uint32_t i = w * 64; i < w * 64 + 64; ++i) update(i);
  }
}

void FtIdSpace::update(std::uint32_t id) {
  if (id == 0) return;  // never a candidate
  bitIs(used_, id, bit(recorded_, id) || bit(held_, id));
  bitIs(fullWords_, id / 64, used_[id / 64] == ~std::uint64_t(0));
}

std::uint32_t FtIdSpace::firstFreeIn(std::uint32_t from, std::uint32_t to) const {
  if (from >= to) return 0;
  // For id 130 this is word 2, and the mask below hides bits 0 and 1 of it, which stand for ids
  // 128 and 129.
  std::uint32_t w = from / 64;
  // The rest of the first word.
  if (std::uint64_t const free = ~used_[w] & (~std::uint64_t(0) << (from % 64))) {
    std::uint32_t const id = w * 64 + std::uint32_t(std::countr_zero(free));
    return id < to ? id : 0;
  }
  // Then the words that are not full, found through their summary.
  for (++w; w * 64 < to;) {
    std::uint64_t const notFull = ~fullWords_[w / 64] & (~std::uint64_t(0) << (w % 64));
    if (!notFull) {
      // All words left under this summary word are full, so the search jumps to the first word of
      // the next one.
      w = (w / 64 + 1) * 64;
      continue;
    }
    std::uint32_t const word = (w / 64) * 64 + std::uint32_t(std::countr_zero(notFull));
    if (word * 64 >= to) return 0;
    std::uint32_t const id = word * 64 + std::uint32_t(std::countr_zero(~used_[word]));
    return id < to ? id : 0;
  }
  return 0;
}

FtId FtIdSpace::firstFreeFrom(FtId from) const {
  std::uint32_t const start = from.isNull() ? FtId::minFtId : from.value();
  std::uint32_t id = firstFreeIn(start, FtId::maxFtId + 1);
  // Wraps round to the ids below the start; with the start at minFtId the range is empty and gives
  // 0.
  if (!id) id = firstFreeIn(FtId::minFtId, start);
  return id ? FtId(id) : FtId();
}

}  // namespace FlowTracking
