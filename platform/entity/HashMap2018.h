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
// The index is one flat array of one-word slots, probed linearly and kept at most three quarters
// full: a lookup reads one slot and the entry it points at, which matters when tables of tens of
// thousands of interfaces no longer fit in the caches.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/core/Fatal.h"
#include "platform/core/Prefetch.h"
#include "platform/entity/Hash.h"

namespace Zamo {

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
  bool contains(K const& k) const { return slotOf(k) != nullptr; }

  // The place of `k` in the walk: entries are walked in ascending place, and an entry added
  // later has a higher place than every entry before it. 0 when `k` is absent.
  std::uint64_t place(K const& k) const {
    Slot const* s = slotOf(k);
    return s ? s->node()->seq : 0;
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
    if (size_) Pellix::prefetch(&slots_[home(hashed)]);
  }
  // The entry that the key's tag points at in its probe run, which is the key's but for a rare
  // other key of the same tag.
  void prefetchEntry(std::uint64_t hashed) const {
    if (!size_) return;
    for (std::size_t i = home(hashed);; i = (i + 1) & mask_) {
      Slot const& s = slots_[i];
      if (!s.used()) return;
      if (s.mayHold(hashed)) {
        Pellix::prefetch(s.node());
        return;
      }
    }
  }
  // The key's entry, or null; asks for the entries beside it in the walk order, which its
  // removal rewrites.
  MapEntry<K, V> const* prefetchRemoval(K const& k, std::uint64_t hashed) const {
    Slot const* s = slotOf(k, hashed);
    if (!s) return nullptr;
    Node const* n = s->node();
    if (n->prev) Pellix::prefetch(n->prev);
    if (n->next) Pellix::prefetch(n->next);
    return &n->entry;
  }

  // The value stored under `k`, or null.
  template <class VV = V, class = std::enable_if_t<!std::is_void_v<VV>>>
  VV* find(K const& k) {
    Slot const* s = slotOf(k);
    return s ? &s->node()->entry.value : nullptr;
  }
  template <class VV = V, class = std::enable_if_t<!std::is_void_v<VV>>>
  VV const* find(K const& k) const {
    Slot const* s = slotOf(k);
    return s ? &s->node()->entry.value : nullptr;
  }

  // Adds `k` with `v`, or replaces the value of the present entry in place (its place in the
  // walk stays). Returns whether the key was new.
  template <class... A>
  bool set(K const& k, A&&... v) {
    std::uint64_t const h = mix(H()(k));
    if (Slot const* s = slotOf(k, h)) {
      if constexpr (!kIsSet) s->node()->entry.value = V(std::forward<A>(v)...);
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
    Slot const* s = slotOf(k);
    if constexpr (kIsSet) {
      if (!s) return false;
      Node* n = s->node();
      eraseSlot(s);
      retire(n);
      return true;
    } else {
      if (!s) return std::optional<V>();
      Node* n = s->node();
      eraseSlot(s);
      std::optional<V> old(std::move(n->entry.value));
      n->entry.value = V();
      retire(n);
      return old;
    }
  }

  void clear() {
    slots_.reset();
    mask_ = 0;
    bits_ = 0;
    size_ = 0;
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
  // One word: the entry's address in the low 44 bits and the top 20 bits of its key's mixed hash
  // above. An entry is aligned to at least 8 bytes, so its address is kept without its three low
  // bits, which are zero: 47 bits are all a user-space address uses here. The hash bits spare
  // most comparisons of keys that share a probe run; in an index of fewer than 2^20 slots some
  // of them lie below the home slot's and spare most comparisons of keys that share a home slot
  // too, each of which reads a cold entry when the tables no longer fit in the caches. They give
  // the home slot of the entry in any index of up to 2^20 slots, so that moving entries (on
  // removal or growth) reads no entry. Zero: free.
  static constexpr unsigned kLowBits = unsigned(std::countr_zero(alignof(Node)));
  static constexpr unsigned kTagBits = 17 + kLowBits;
  static_assert(kLowBits == 3, "entries hold pointers: aligned to 8 bytes");
  struct Slot {
    static constexpr std::uintptr_t kAddress = (std::uintptr_t(1) << (64 - kTagBits)) - 1;
    std::uintptr_t bits = 0;

    static Slot of(Node* n, std::uint64_t mixed) {
      auto const address = reinterpret_cast<std::uintptr_t>(n);
      if ((address >> kLowBits) & ~kAddress)
        Pellix::fatal("collection entry above the 47-bit address space");
      return Slot{(address >> kLowBits) | (mixed >> (64 - kTagBits) << (64 - kTagBits))};
    }
    bool used() const { return bits != 0; }
    Node* node() const { return reinterpret_cast<Node*>((bits & kAddress) << kLowBits); }
    bool mayHold(std::uint64_t mixed) const {
      return (bits >> (64 - kTagBits)) == (mixed >> (64 - kTagBits));
    }
  };
  static_assert(sizeof(std::uintptr_t) == 8, "slots pack an address and a tag into 64 bits");

  // The hash after a multiplicative mix: its high bits choose the home slot, so that keys whose
  // hashes differ only in their high bits (or are small consecutive numbers) still spread.
  static std::uint64_t mix(std::size_t h) { return std::uint64_t(h) * 0x9E3779B97F4A7C15ull; }
  std::size_t home(std::uint64_t mixed) const { return std::size_t(mixed >> (64 - bits_)); }
  // The home slot of a used slot's entry, from the slot alone while the index is small enough.
  std::size_t homeOf(Slot const& s) const {
    if (bits_ <= kTagBits) return std::size_t(s.bits >> (64 - bits_));
    return home(mix(H()(s.node()->entry.key)));
  }

  Slot const* slotOf(K const& k) const { return size_ ? slotOf(k, mix(H()(k))) : nullptr; }
  Slot const* slotOf(K const& k, std::uint64_t mixed) const {
    if (!size_) return nullptr;
    for (std::size_t i = home(mixed);; i = (i + 1) & mask_) {
      Slot const& s = slots_[i];
      if (!s.used()) return nullptr;
      if (s.mayHold(mixed) && s.node()->entry.key == k) return &s;
    }
  }

  void insertSlot(Node* n, std::uint64_t mixed) {
    if ((size_ + 1) * 4 > (mask_ + 1) * 3 || !slots_) grow();
    std::size_t i = home(mixed);
    while (slots_[i].used()) i = (i + 1) & mask_;
    slots_[i] = Slot::of(n, mixed);
    ++size_;
  }

  // Frees a slot and moves back the entries of its probe run that may fill it, so that no
  // lookup ever stops early at a hole.
  void eraseSlot(Slot const* s) {
    std::size_t hole = std::size_t(s - slots_.get());
    for (std::size_t j = (hole + 1) & mask_; slots_[j].used(); j = (j + 1) & mask_) {
      std::size_t const want = homeOf(slots_[j]);
      // Slot j may move to the hole unless its home lies cyclically in (hole, j].
      bool const stays = hole < j ? (want > hole && want <= j) : (want > hole || want <= j);
      if (stays) continue;
      slots_[hole] = slots_[j];
      hole = j;
    }
    slots_[hole] = Slot{};
    if (--size_ == 0) {
      slots_.reset();
      mask_ = 0;
      bits_ = 0;
    }
  }

  void grow() {
    std::size_t const capacity = slots_ ? (mask_ + 1) * 2 : 8;
    std::unique_ptr<Slot[]> old = std::move(slots_);
    std::size_t const oldCapacity = old ? mask_ + 1 : 0;
    slots_ = std::make_unique<Slot[]>(capacity);
    mask_ = capacity - 1;
    bits_ = unsigned(std::countr_zero(capacity));
    for (std::size_t i = 0; i < oldCapacity; ++i) {
      if (!old[i].used()) continue;
      std::size_t j = homeOf(old[i]);
      while (slots_[j].used()) j = (j + 1) & mask_;
      slots_[j] = old[i];
    }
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

  std::unique_ptr<Slot[]> slots_;
  std::size_t mask_ = 0;  // slot count - 1, while there are slots
  unsigned bits_ = 0;     // log2 of the slot count
  std::size_t size_ = 0;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  std::uint64_t seq_ = 0;
};

}  // namespace Zamo
