#include "FlowTracker/root/FtIdSpace.h"

#include <bit>
#include <vector>

namespace FlowTracking {

void FtIdSpace::recordedIs(FtId id, bool recorded) {
  bitIs(recorded_, id.value(), recorded);
  update(id.value());
}

void FtIdSpace::heldInc(FtId id) {
  if (auto* n = holders_.find(id.value()))
    ++*n;
  else
    holders_.set(id.value(), 1u);
  update(id.value());
}

void FtIdSpace::heldDec(FtId id) {
  auto* n = holders_.find(id.value());
  if (!n) return;
  if (--*n == 0) holders_.erase(id.value());
  update(id.value());
}

void FtIdSpace::heldDelAll() {
  std::vector<std::uint32_t> ids;
  for (auto const& e : holders_) ids.push_back(e.key);
  holders_.clear();
  for (auto id : ids) update(id);
}

void FtIdSpace::update(std::uint32_t id) {
  if (id == 0) return;  // never a candidate
  bitIs(used_, id, bit(recorded_, id) || holders_.contains(id));
  bitIs(fullWords_, id / 64, used_[id / 64] == ~std::uint64_t(0));
}

std::uint32_t FtIdSpace::firstFreeIn(std::uint32_t from, std::uint32_t to) const {
  if (from >= to) return 0;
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
  if (!id) id = firstFreeIn(FtId::minFtId, start);
  return id ? FtId(id) : FtId();
}

}  // namespace FlowTracking
