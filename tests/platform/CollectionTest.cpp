#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/entity/HashMap2018.h"

// While an OffBoundary lives, every block that operator new hands out starts 8 bytes past a
// 16-byte boundary, as with an allocator that aligns small blocks to 8 bytes only: collection
// entries then have addresses that a packed slot cannot hold. The 16 bytes before each block keep
// how far it lies from what malloc gave.
namespace {
std::atomic<bool> offBoundary{false};
}

// Out of line, so that the compiler does not pair a block's malloc and free across them.
[[gnu::noinline]] void* operator new(std::size_t size) {
  auto* base = static_cast<unsigned char*>(std::malloc(size + 16));
  if (!base) throw std::bad_alloc();
  std::size_t const shift = offBoundary.load(std::memory_order_relaxed) ? 8 : 16;
  base[shift - 1] = static_cast<unsigned char>(shift);
  return base + shift;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p);
  std::free(block - block[-1]);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

struct OffBoundary {
  OffBoundary() { offBoundary = true; }
  ~OffBoundary() { offBoundary = false; }
  OffBoundary(OffBoundary const&) = delete;
  OffBoundary& operator=(OffBoundary const&) = delete;
};

constexpr std::uintptr_t bit(unsigned n) { return std::uintptr_t(1) << n; }

// Every address that Linux hands to user space on x86-64 (below 2^47, or 2^56 with 5-level
// paging) and AArch64 (below 2^48, or 2^52; tagged in the top byte with memory tagging or
// top-byte-ignore) has a slot that keeps it and the key's hash bits. The addresses are never
// dereferenced.
TEST(CollectionSlots, KeepEveryUserSpaceAddressAndTheHashBits) {
  struct Case {
    std::uintptr_t address;
    bool packed;  // whether a one-word slot holds it
  };
  Case const cases[] = {
      {0x10, true},
      {bit(47) - 16, true},  // the top of 4-level x86-64 user space
      {bit(47) - 8, false},  // aligned to 8 bytes only
      {bit(47), true},
      {0xaaaaaaaaaab0, true},  // where position-independent programs load on AArch64
      {bit(48) - 16, true},    // the top of 48-bit AArch64 user space
      {bit(48) - 8, false},
      {bit(48), false},
      {bit(52) - 16, false},  // the top of 52-bit AArch64 user space
      {bit(56) - 16, false},  // the top of 5-level x86-64 user space
      {bit(56) - 8, false},
      {0xff00000000001230, false},  // a set top byte
      {0xff00fffffffffff8, false},
      {0x0b00aaaaaaaaaab0, false},  // a memory tag
  };
  std::uint64_t const hashes[] = {0, ~std::uint64_t(0), 0x9E3779B97F4A7C15, bit(44), bit(63)};
  using Packed = Zamo::detail::PackedSlot;
  using Wide = Zamo::detail::WideSlot;
  for (Case const& c : cases) {
    EXPECT_EQ(Packed::holds(c.address), c.packed) << std::hex << c.address;
    for (std::uint64_t const mixed : hashes) {
      std::uint64_t slot[2] = {};
      if (c.packed) {
        Packed::put(slot, c.address, mixed);
        EXPECT_EQ(Packed::address(slot), c.address) << std::hex << c.address;
        EXPECT_EQ(Packed::hash(slot) >> (64 - Packed::kHashBits), mixed >> (64 - Packed::kHashBits))
            << std::hex << c.address << " " << mixed;
      } else {
        Wide::put(slot, c.address, mixed);
        EXPECT_EQ(Wide::address(slot), c.address) << std::hex << c.address;
        EXPECT_EQ(Wide::hash(slot), mixed) << std::hex << c.address << " " << mixed;
      }
      EXPECT_NE(slot[0], 0u) << std::hex << c.address;  // a used slot is never free
    }
  }
}

// The first of the keys 0 to n - 1 that `m` holds though `present` says it does not, or does
// not hold with the value -key though it does; -1 when there is none.
template <class Present>
int firstMisfound(Zamo::HashMap2018<int, int> const& m, int n, Present present) {
  for (int k = 0; k < n; ++k) {
    int const* v = m.find(k);
    if ((v != nullptr) != present(k) || (v && *v != -k)) return k;
  }
  return -1;
}

// Past 2^20 slots (some 786,000 entries) an index finds the home slot of an entry it moves from
// the entry's key, not from the slot.
TEST(Collection, AMillionKeysThroughGrowthAndRemovals) {
  constexpr int n = 1'000'000;
  Zamo::HashMap2018<int, int> m;
  for (int k = 0; k < n; ++k) m.set(k, -k);
  EXPECT_EQ(firstMisfound(m, n, [](int) { return true; }), -1);
  for (int k = 0; k < n; ++k)
    if (k % 3) m.erase(k);
  EXPECT_EQ(m.size(), std::size_t(n + 2) / 3);
  EXPECT_EQ(firstMisfound(m, n, [](int k) { return k % 3 == 0; }), -1);
  for (int k = 1; k < n; k += 3) m.set(k, -k);
  EXPECT_EQ(firstMisfound(m, n, [](int k) { return k % 3 != 2; }), -1);
}

// An entry that a packed slot cannot hold moves the index to wide slots, with the entries it
// already has; the index grows and loses entries as wide as it did packed, and starts packed
// again once empty.
TEST(Collection, EntriesThatASlotCannotPackWidenTheIndex) {
  constexpr int n = 200'000;
  Zamo::HashMap2018<int, int> m;
  for (int k = 0; k < 1000; ++k) m.set(k, -k);
  {
    OffBoundary off;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(std::make_unique<int>().get()) % 16, 8u);
    for (int k = 1000; k < n; ++k) m.set(k, -k);
    for (int k = 0; k < n; k += 3) EXPECT_EQ(m.erase(k), -k) << k;
  }
  EXPECT_EQ(firstMisfound(m, n, [](int k) { return k % 3 != 0; }), -1);
  std::vector<int> walked;
  for (auto const& e : m) walked.push_back(e.key);
  ASSERT_EQ(walked.size(), m.size());
  for (std::size_t i = 1; i < walked.size(); ++i) ASSERT_LT(walked[i - 1], walked[i]);
  for (int k = 0; k < n; ++k) m.erase(k);
  EXPECT_TRUE(m.empty());
  for (int k = 0; k < 1000; ++k) m.set(k, k);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(*m.find(k), k);
}

struct alignas(16) Aligned16 {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(Aligned16 const&) const = default;
};
std::size_t zamoHash(Aligned16 const& a) { return a.low ^ (a.high << 1); }

TEST(Collection, KeysAndValuesAlignedTo16Bytes) {
  Zamo::HashMap2018<Aligned16, Aligned16> m;
  Zamo::HashMap2018<Aligned16> set;
  for (std::uint64_t i = 0; i < 1000; ++i) {
    m.set({i, ~i}, Aligned16{~i, i});
    set.set({i, i});
  }
  for (std::uint64_t i = 0; i < 1000; i += 2) {
    m.erase({i, ~i});
    set.erase({i, i});
  }
  for (std::uint64_t i = 0; i < 1000; ++i) {
    Aligned16 const* v = m.find({i, ~i});
    ASSERT_EQ(v != nullptr, i % 2 == 1) << i;
    ASSERT_EQ(set.contains({i, i}), i % 2 == 1) << i;
    if (!v) continue;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v) % 16, 0u);
    EXPECT_EQ(*v, (Aligned16{~i, i}));
  }
  std::uint64_t next = 1;
  for (auto const& e : m) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&e.key) % 16, 0u);
    EXPECT_EQ(e.key, (Aligned16{next, ~next}));
    next += 2;
  }
  EXPECT_EQ(next, 1001u);
}

}  // namespace
