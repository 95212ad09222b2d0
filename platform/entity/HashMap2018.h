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

#include <cstdint>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>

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
  struct NodeHash {
    using is_transparent = void;
    std::size_t operator()(Node const* n) const { return H()(n->entry.key); }
    std::size_t operator()(K const& k) const { return H()(k); }
  };
  struct NodeEq {
    using is_transparent = void;
    bool operator()(Node const* a, Node const* b) const { return a == b; }
    bool operator()(K const& k, Node const* b) const { return k == b->entry.key; }
    bool operator()(Node const* a, K const& k) const { return a->entry.key == k; }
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

  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  bool contains(K const& k) const { return index_.find(k) != index_.end(); }

  // The value stored under `k`, or null.
  template <class VV = V, class = std::enable_if_t<!std::is_void_v<VV>>>
  VV* find(K const& k) {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &(*it)->entry.value;
  }
  template <class VV = V, class = std::enable_if_t<!std::is_void_v<VV>>>
  VV const* find(K const& k) const {
    auto it = index_.find(k);
    return it == index_.end() ? nullptr : &(*it)->entry.value;
  }

  // Adds `k` with `v`, or replaces the value of the present entry in place (its place in the
  // walk stays). Returns whether the key was new.
  template <class... A>
  bool set(K const& k, A&&... v) {
    if constexpr (!kIsSet) {
      if (V* present = find(k)) {
        *present = V(std::forward<A>(v)...);
        return false;
      }
    } else if (contains(k)) {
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
    index_.insert(n);
    return true;
  }

  // Removes `k`; returns the removed value (for a set, whether it was there).
  auto erase(K const& k) {
    auto it = index_.find(k);
    if constexpr (kIsSet) {
      if (it == index_.end()) return false;
      Node* n = *it;
      index_.erase(it);
      retire(n);
      return true;
    } else {
      if (it == index_.end()) return std::optional<V>();
      Node* n = *it;
      index_.erase(it);
      std::optional<V> old(std::move(n->entry.value));
      n->entry.value = V();
      retire(n);
      return old;
    }
  }

  void clear() {
    index_.clear();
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

  std::unordered_set<Node*, NodeHash, NodeEq> index_;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  std::uint64_t seq_ = 0;
};

}  // namespace Zamo
