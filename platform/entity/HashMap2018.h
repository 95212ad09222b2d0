#pragma once

// The keyed collection behind every collection attribute and every machine's children.
//
// Lookup is constant time through a hash index. Entries also form a list in the order they were
// added, which is the walk order: the same on every run, whatever the hash.
//
// A walk (range-for) is safe against the code it calls:
//   - the entry it stands on is pinned: removing it leaves a tombstone in the list, unlinked and
//     freed when the walk moves on, so the walk continues with the entry that followed;
//   - a walk visits only entries added before it began (each entry carries the sequence number of
//     its addition, and additions go to the end of the list). Removing and re-adding a key makes
//     a new entry, so a walk whose every visit does that still ends;
//   - every entry that was there when the walk began and is still there when the walk reaches its
//     place is visited once.
// An empty collection allocates nothing. For a set, V is void and the walk yields keys.
//
// The index is one flat array of slots, probed linearly and kept at most three quarters full: a
// lookup reads one slot and the entry it points at, which matters when tables of tens of
// thousands of interfaces no longer fit in the caches. A slot is one word while every entry's
// address fits beside the hash bits, and two words otherwise (see PackedSlot).

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/core/Prefetch.h"
#include "platform/entity/Hash.h"

namespace Zamo {

namespace detail {

// A slot of the collection's index holds an entry's address and the top bits of its key's mixed
// hash. The hash bits spare most comparisons of keys that share a probe run; in an index of fewer
// than 2^kHashBits slots some of them lie below the home slot's and spare most comparisons of
// keys that share a home slot too, each of which reads a cold entry when the tables no longer fit
// in the caches. They give the home slot of the entry in any index of up to 2^kHashBits slots, so
// that moving entries (on removal or growth) reads no entry. Zero: free.
//
// A packed slot is one word: bits 4 to 47 of the address, and 20 hash bits above. It holds the
// address of an entry aligned to 16 bytes (the C library's allocator aligns every block so on
// x86-64 and AArch64) and below 2^48: all of user space with 4-level paging on x86-64 and 48-bit
// addresses on AArch64, and all that Linux hands out with wider ones unless a program asks for
// more.
struct PackedSlot {
  static constexpr std::size_t kWords = 1;
  static constexpr unsigned kHashBits = 20;
  static constexpr unsigned kLowBits = 4;
  static constexpr std::uint64_t kAddress = (std::uint64_t(1) << (64 - kHashBits)) - 1;

  static constexpr bool holds(std::uintptr_t address) {
    return (address & ((std::uintptr_t(1) << kLowBits) - 1)) == 0 &&
           ((address >> kLowBits) & ~kAddress) == 0;
  }
  static constexpr void put(std::uint64_t* s, std::uintptr_t address, std::uint64_t mixed) {
    s[0] = (address >> kLowBits) | (mixed >> (64 - kHashBits) << (64 - kHashBits));
  }
  static constexpr std::uintptr_t address(std::uint64_t const* s) {
    return std::uintptr_t((s[0] & kAddress) << kLowBits);
  }
  // The hash bits in the top kHashBits bits; the bits below mean nothing.
  static constexpr std::uint64_t hash(std::uint64_t const* s) { return s[0]; }
};

// A wide slot is two words, the address and the mixed hash, whole: for an address above 2^48
// (5-level paging on x86-64, 52-bit addresses on AArch64, both only for a program that asks for
// them), with a tag in its top byte (memory tagging, top-byte-ignore) or aligned to less than 16
// bytes. A collection moves its index to wide slots when one of its entries needs them, and back
// to packed ones when it is empty.
struct WideSlot {
  static constexpr std::size_t kWords = 2;
  static constexpr unsigned kHashBits = 64;

  static constexpr void put(std::uint64_t* s, std::uintptr_t address, std::uint64_t mixed) {
    s[0] = address;
    s[1] = mixed;
  }
  static constexpr std::uintptr_t address(std::uint64_t const* s) { return std::uintptr_t(s[0]); }
  static constexpr std::uint64_t hash(std::uint64_t const* s) { return s[1]; }
};

static_assert(sizeof(std::uintptr_t) == 8, "slots hold addresses in 64-bit words");

}  // namespace detail

template <class K, class V>
struct MapEntry {
  K key;
  V value;
};

template <class K>
struct MapEntry<K, void> {
  K key;
};

template <class K, class V = void, class H = Hash<K>>
class HashMap2018 {
  struct Node {
    MapEntry<K, V> entry;
    Node* prev = nullptr;
    Node* next = nullptr;
    std::uint64_t seq = 0;
    std::uint32_t pins = 0;
    bool dead = false;
  };
  static constexpr bool kIsSet = std::is_void_v<V>;

 public:
  using Key = K;
  using Value = V;

  HashMap2018() = default;
  HashMap2018(HashMap2018 const&) = delete;
  HashMap2018& operator=(HashMap2018 const&) = delete;
  ~HashMap2018() {
    for (Node* n = head_; n;) {
      Node* next = n->next;
      delete n;
      n = next;
    }
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool contains(K const& k) const { return nodeOf(k) != nullptr; }

  // The place of `k` in the walk: entries are walked in ascending place, and an entry added
  // later has a higher place than every entry before it. 0 when `k` is absent.
  std::uint64_t place(K const& k) const {
    Node const* n = nodeOf(k);
    return n ? n->seq : 0;
  }
  // The place of the last entry added so far.
  std::uint64_t lastPlace() const { return seq_; }

  // Prefetching, for work that is about to reach cold entries of several collections: it asks
  // the memory for them first, so that the waits overlap instead of following one another. Each
  // step reads only what the step before it asked for, and none changes anything. `hashed` is
  // hashOf(k), the same for every collection of one key and hash type.
  static std::uint64_t hashOf(K const& k) { return mix(H()(k)); }
  // The index slot where a lookup of the key starts.
  void prefetchSlot(std::uint64_t hashed) const {
    if (size_) Pellix::prefetch(&slots_[home(hashed) << unsigned(wide_)]);
  }
  // The entry that the key's hash bits point at in its probe run, which is the key's but for a
  // rare other key with the same bits.
  void prefetchEntry(std::uint64_t hashed) const {
    if (!size_) return;
    if (wide_) [[unlikely]]
      return prefetchEntryWide(hashed);
    prefetchEntryIn<Packed>(hashed);
  }
  // The key's entry, or null; asks for the entries beside it in the walk order, which its
  // removal rewrites.
  MapEntry<K, V> const* prefetchRemoval(K const& k, std::uint64_t hashed) const {
    Node const* n = nodeOf(k, hashed);
    if (!n) return nullptr;
    if (n->prev) Pellix::prefetch(n->prev);
    if (n->next) Pellix::prefetch(n->next);
    return &n->entry;
  }

  // The value stored under `k`, or null.
  template <class VV = V, class = std::enable_if_t<!std::is_void_v<VV>>>
  VV* find(K const& k) {
    Node* n = nodeOf(k);
    return n ? &n->entry.value : nullptr;
  }
  template <class VV = V, class = std::enable_if_t<!std::is_void_v<VV>>>
  VV const* find(K const& k) const {
    Node* n = nodeOf(k);
    return n ? &n->entry.value : nullptr;
  }

  // Adds `k` with `v`, or replaces the value of the present entry in place (its place in the
  // walk stays). Returns whether the key was new.
  template <class... A>
  bool set(K const& k, A&&... v) {
    std::uint64_t const h = mix(H()(k));
    if (Node* present = nodeOf(k, h)) {
      if constexpr (!kIsSet) present->entry.value = V(std::forward<A>(v)...);
      return false;
    }
    Node* n;
    if constexpr (kIsSet) {
      n = new Node{{k}};
    } else {
      n = new Node{{k, V(std::forward<A>(v)...)}};
    }
    n->seq = ++seq_;
    n->prev = tail_;
    if (tail_)
      tail_->next = n;
    else
      head_ = n;
    tail_ = n;
    insertSlot(n, h);
    return true;
  }

  // Removes `k`; returns the removed value (for a set, whether it was there).
  auto erase(K const& k) {
    Node* n = !size_ ? nullptr : wide_ ? unindexWide(k) : unindex<Packed>(k);
    if constexpr (kIsSet) {
      if (!n) return false;
      retire(n);
      return true;
    } else {
      if (!n) return std::optional<V>();
      std::optional<V> old(std::move(n->entry.value));
      n->entry.value = V();
      retire(n);
      return old;
    }
  }

  void clear() {
    release();
    for (Node* n = head_; n;) {
      Node* next = n->next;
      if (!n->dead) retire(n);
      n = next;
    }
  }

  // Keys in walk order, copied: for callers that change the collection heavily while they go.
  template <class Out>
  void keysInto(Out& out) const {
    for (Node* n = head_; n; n = n->next)
      if (!n->dead) out.push_back(n->entry.key);
  }

  class iterator {
   public:
    using Ref = std::conditional_t<kIsSet, K const&, MapEntry<K, V>&>;
    iterator() = default;
    iterator(HashMap2018* map, Node* n, std::uint64_t limit) : map_(map), node_(n), limit_(limit) {
      skip();
      if (node_) ++node_->pins;
    }
    iterator(iterator const& o) : map_(o.map_), node_(o.node_), limit_(o.limit_) {
      if (node_) ++node_->pins;
    }
    iterator& operator=(iterator const& o) {
      if (this != &o) {
        release();
        map_ = o.map_;
        node_ = o.node_;
        limit_ = o.limit_;
        if (node_) ++node_->pins;
      }
      return *this;
    }
    ~iterator() { release(); }

    Ref operator*() const {
      if constexpr (kIsSet)
        return node_->entry.key;
      else
        return node_->entry;
    }
    auto* operator->() const { return &**this; }
    iterator& operator++() {
      Node* old = node_;
      node_ = node_->next;
      skip();
      if (node_) ++node_->pins;
      map_->unpin(old);
      return *this;
    }
    bool operator==(iterator const& o) const { return node_ == o.node_; }
    // A walk that has been left by its current entry is still valid: the entry is a tombstone.
    bool atEnd() const { return node_ == nullptr; }

   private:
    void skip() {
      while (node_ && (node_->dead || node_->seq > limit_)) {
        if (node_->seq > limit_) {
          node_ = nullptr;
          return;
        }
        node_ = node_->next;
      }
    }
    void release() {
      if (node_) map_->unpin(node_);
      node_ = nullptr;
    }
    HashMap2018* map_ = nullptr;
    Node* node_ = nullptr;
    std::uint64_t limit_ = 0;
  };

  iterator begin() { return iterator(this, head_, seq_); }
  iterator end() { return iterator(); }
  // Walks of a const collection walk the same list; the pins they set are bookkeeping.
  iterator begin() const { return const_cast<HashMap2018*>(this)->begin(); }
  iterator end() const { return iterator(); }

 private:
  using Packed = detail::PackedSlot;
  using Wide = detail::WideSlot;

  template <class L>
  std::uint64_t* slot(std::size_t i) const {
    return &slots_[i * L::kWords];
  }
  static bool used(std::uint64_t const* s) { return s[0] != 0; }
  template <class L>
  static Node* nodeAt(std::uint64_t const* s) {
    return reinterpret_cast<Node*>(L::address(s));
  }
  template <class L>
  static bool mayHold(std::uint64_t const* s, std::uint64_t mixed) {
    return ((L::hash(s) ^ mixed) >> (64 - L::kHashBits)) == 0;
  }

  // The hash after a multiplicative mix: its high bits choose the home slot, so that keys whose
  // hashes differ only in their high bits (or are small consecutive numbers) still spread.
  static std::uint64_t mix(std::size_t h) { return std::uint64_t(h) * 0x9E3779B97F4A7C15ull; }
  std::size_t home(std::uint64_t mixed) const { return std::size_t(mixed >> (64 - bits_)); }
  // The home slot of a used slot's entry, from the slot alone while the index is small enough.
  template <class L>
  std::size_t homeOf(std::uint64_t const* s) const {
    if (bits_ <= L::kHashBits) return home(L::hash(s));
    return home(mix(H()(nodeAt<L>(s)->entry.key)));
  }

  Node* nodeOf(K const& k) const { return size_ ? nodeOf(k, mix(H()(k))) : nullptr; }
  Node* nodeOf(K const& k, std::uint64_t mixed) const {
    if (!size_) return nullptr;
    if (wide_) [[unlikely]]
      return nodeInWide(k, mixed);
    return nodeIn<Packed>(k, mixed);
  }
  template <class L>
  Node* nodeIn(K const& k, std::uint64_t mixed) const {
    std::uint64_t const* s = slotOf<L>(k, mixed);
    return s ? nodeAt<L>(s) : nullptr;
  }
  template <class L>
  std::uint64_t* slotOf(K const& k, std::uint64_t mixed) const {
    for (std::size_t i = home(mixed);; i = (i + 1) & mask_) {
      std::uint64_t* s = slot<L>(i);
      if (!used(s)) return nullptr;
      if (mayHold<L>(s, mixed) && nodeAt<L>(s)->entry.key == k) return s;
    }
  }
  template <class L>
  void prefetchEntryIn(std::uint64_t mixed) const {
    for (std::size_t i = home(mixed);; i = (i + 1) & mask_) {
      std::uint64_t const* s = slot<L>(i);
      if (!used(s)) return;
      if (mayHold<L>(s, mixed)) {
        Pellix::prefetch(nodeAt<L>(s));
        return;
      }
    }
  }

  void insertSlot(Node* n, std::uint64_t mixed) {
    auto const address = reinterpret_cast<std::uintptr_t>(n);
    if (!wide_ && !Packed::holds(address)) [[unlikely]]
      widen();
    if (wide_) [[unlikely]]
      return insertWide(address, mixed);
    insertIn<Packed>(address, mixed);
  }
  template <class L>
  void insertIn(std::uintptr_t address, std::uint64_t mixed) {
    if (!slots_ || (size_ + 1) * 4 > (mask_ + 1) * 3) grow<L>();
    std::size_t i = home(mixed);
    while (used(slot<L>(i))) i = (i + 1) & mask_;
    L::put(slot<L>(i), address, mixed);
    ++size_;
  }

  // Takes `k` out of the index; returns its entry, or null.
  template <class L>
  Node* unindex(K const& k) {
    std::uint64_t* s = slotOf<L>(k, mix(H()(k)));
    if (!s) return nullptr;
    Node* n = nodeAt<L>(s);
    eraseSlot<L>(s);
    return n;
  }

  // Frees a slot and moves back the entries of its probe run that may fill it, so that no
  // lookup ever stops early at a hole.
  template <class L>
  void eraseSlot(std::uint64_t* s) {
    std::size_t hole = std::size_t(s - slots_.get()) / L::kWords;
    for (std::size_t j = (hole + 1) & mask_; used(slot<L>(j)); j = (j + 1) & mask_) {
      std::size_t const want = homeOf<L>(slot<L>(j));
      // Slot j may move to the hole unless its home lies cyclically in (hole, j].
      bool const stays = hole < j ? (want > hole && want <= j) : (want > hole || want <= j);
      if (stays) continue;
      std::copy_n(slot<L>(j), L::kWords, slot<L>(hole));
      hole = j;
    }
    std::fill_n(slot<L>(hole), L::kWords, 0);
    if (--size_ == 0) release();
  }

  template <class L>
  void grow() {
    std::size_t const capacity = slots_ ? (mask_ + 1) * 2 : 8;
    std::unique_ptr<std::uint64_t[]> old = std::move(slots_);
    std::size_t const oldCapacity = old ? mask_ + 1 : 0;
    slots_ = std::make_unique<std::uint64_t[]>(capacity * L::kWords);
    mask_ = capacity - 1;
    bits_ = unsigned(std::countr_zero(capacity));
    for (std::size_t i = 0; i < oldCapacity; ++i) {
      std::uint64_t const* s = &old[i * L::kWords];
      if (!used(s)) continue;
      std::size_t j = homeOf<L>(s);
      while (used(slot<L>(j))) j = (j + 1) & mask_;
      std::copy_n(s, L::kWords, slot<L>(j));
    }
  }

  // Wide slots are rare: their paths stay out of line, so that the packed ones inline as they
  // would alone.
  [[gnu::cold, gnu::noinline]] Node* nodeInWide(K const& k, std::uint64_t mixed) const {
    return nodeIn<Wide>(k, mixed);
  }
  [[gnu::cold, gnu::noinline]] void prefetchEntryWide(std::uint64_t mixed) const {
    prefetchEntryIn<Wide>(mixed);
  }
  [[gnu::cold, gnu::noinline]] void insertWide(std::uintptr_t address, std::uint64_t mixed) {
    insertIn<Wide>(address, mixed);
  }
  [[gnu::cold, gnu::noinline]] Node* unindexWide(K const& k) { return unindex<Wide>(k); }

  // Moves the index to wide slots, of the same count: each entry's hash is computed again, since
  // a packed slot keeps only part of it.
  [[gnu::cold, gnu::noinline]] void widen() {
    wide_ = true;
    if (!slots_) return;
    std::unique_ptr<std::uint64_t[]> old = std::move(slots_);
    slots_ = std::make_unique<std::uint64_t[]>((mask_ + 1) * Wide::kWords);
    for (std::size_t i = 0; i <= mask_; ++i) {
      if (!used(&old[i])) continue;
      Node* n = nodeAt<Packed>(&old[i]);
      std::uint64_t const mixed = mix(H()(n->entry.key));
      std::size_t j = home(mixed);
      while (used(slot<Wide>(j))) j = (j + 1) & mask_;
      Wide::put(slot<Wide>(j), reinterpret_cast<std::uintptr_t>(n), mixed);
    }
  }

  // Frees the index; the next insertion starts a packed one.
  void release() {
    slots_.reset();
    mask_ = 0;
    bits_ = 0;
    size_ = 0;
    wide_ = false;
  }

  void retire(Node* n) {
    n->dead = true;
    if (n->pins == 0) unlink(n);
  }
  void unpin(Node* n) {
    if (--n->pins == 0 && n->dead) unlink(n);
  }
  void unlink(Node* n) {
    if (n->prev)
      n->prev->next = n->next;
    else
      head_ = n->next;
    if (n->next)
      n->next->prev = n->prev;
    else
      tail_ = n->prev;
    delete n;
  }

  std::unique_ptr<std::uint64_t[]> slots_;  // each slot Packed::kWords or Wide::kWords words
  std::size_t mask_ = 0;                    // slot count - 1, while there are slots
  unsigned bits_ = 0;                       // log2 of the slot count
  bool wide_ = false;                       // whether the slots are wide
  std::size_t size_ = 0;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  std::uint64_t seq_ = 0;
};

}  // namespace Zamo
