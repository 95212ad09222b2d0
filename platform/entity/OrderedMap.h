#pragma once

// The ordered variant of the keyed collection, for collections whose walk is promised in
// ascending key order. A walk keeps the key it stands on and finds the next larger key after each
// visit, so it survives any change the visited code makes: a removed entry is simply not found
// again, and a key removed and re-added is not visited twice.

#include <map>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/entity/HashMap2018.h"

namespace Zamo {

template <class K, class V = void>
class OrderedMap {
  static constexpr bool kIsSet = std::is_void_v<V>;
  using Stored = std::conditional_t<kIsSet, char, V>;
  using Map = std::map<K, Stored>;

 public:
  using Key = K;
  using Value = V;

  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  bool contains(K const& k) const { return map_.count(k) != 0; }

  template <class VV = V, class = std::enable_if_t<!std::is_void_v<VV>>>
  VV* find(K const& k) {
    auto it = map_.find(k);
    return it == map_.end() ? nullptr : &it->second;
  }
  template <class VV = V, class = std::enable_if_t<!std::is_void_v<VV>>>
  VV const* find(K const& k) const {
    auto it = map_.find(k);
    return it == map_.end() ? nullptr : &it->second;
  }

  template <class... A>
  bool set(K const& k, A&&... v) {
    if constexpr (kIsSet) {
      return map_.emplace(k, 0).second;
    } else {
      auto [it, added] = map_.try_emplace(k, std::forward<A>(v)...);
      if (!added) it->second = V(std::forward<A>(v)...);
      return added;
    }
  }

  auto erase(K const& k) {
    auto it = map_.find(k);
    if constexpr (kIsSet) {
      if (it == map_.end()) return false;
      map_.erase(it);
      return true;
    } else {
      if (it == map_.end()) return std::optional<V>();
      std::optional<V> old(std::move(it->second));
      map_.erase(it);
      return old;
    }
  }

  void clear() { map_.clear(); }

  template <class Out>
  void keysInto(Out& out) const {
    for (auto const& [k, v] : map_) out.push_back(k);
  }

  class iterator {
   public:
    iterator() = default;
    iterator(Map* map, typename Map::iterator it) : map_(map) { moveTo(it); }
    auto operator*() const {
      if constexpr (kIsSet)
        return static_cast<K const&>(*key_);
      else
        return MapEntry<K const&, V&>{*key_, map_->find(*key_)->second};
    }
    iterator& operator++() {
      moveTo(map_->upper_bound(*key_));
      return *this;
    }
    bool operator==(iterator const& o) const { return key_.has_value() == o.key_.has_value(); }

   private:
    void moveTo(typename Map::iterator it) {
      if (it == map_->end())
        key_.reset();
      else
        key_.emplace(it->first);
    }
    Map* map_ = nullptr;
    std::optional<K> key_;
  };

  iterator begin() const { return iterator(&map_, map_.begin()); }
  iterator end() const { return iterator(); }

 private:
  mutable Map map_;
};

}  // namespace Zamo
