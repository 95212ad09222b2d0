#pragma once

// Children: the machines a machine owns, in a keyed collection.
//
//   ZAMO_CHILDREN(Pellix::String, FtConfigSm, ftConfigSm);
//
// gives the reader ftConfigSm(k) (null when absent), ftConfigSmDel(k) (removes and returns the
// child), ftConfigSmDelAll() and ftConfigSmAll() (the collection, for walks). The owner writes
// its find-or-create itself, since it decides how a child is built, with Zamo::childIs:
//
//   return Zamo::childIs(ftConfigSm_, name, [&] { return FtConfigSm::FtConfigSmIs(in); }, in);
//
// which returns the present child when it was built from equal inputs (the child declares
// `bool zamoInputsEqual(inputs...) const`; a machine with an Inputs gets it from
// ZAMO_KEYED_INPUTS) and raises ReinstantiationException otherwise.
//
// A child's construction may reach code of a derived agent that removes what the child is for,
// or handles the same key again and enters another child under it. `make` returns null for a
// child that lost its subject while it was built, and nothing is entered; a child that nested
// work entered meanwhile is newer than the one built here, which is dropped.
//
// Removal takes the child out of the collection before its last reference goes, so a destructor
// that looks at its parent's collection finds it consistent.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/entity/HashMap2018.h"
#include "platform/entity/Inputs.h"

namespace Zamo {

template <class Map, class K, class Make, class... A>
auto childIs(Map& m, K const& k, Make&& make, A const&... inputs) {
  using P = typename Map::Value;
  if (P const* present = m.find(k)) {
    if (!(*present)->zamoInputsEqual(inputs...)) {
      throwMutatorReinstantiating(std::string((*present)->fwkType()) + " " + keyText(k));
    }
    return P(*present);
  }
  P made = make();
  if (!made) return made;
  if (P const* entered = m.find(k)) return P(*entered);
  m.set(k, made);
  return made;
}

template <class Map, class K>
typename Map::Value childDel(Map& m, K const& k) {
  auto old = m.erase(k);
  return old ? std::move(*old) : typename Map::Value();
}

template <class Map>
void childDelAll(Map& m) {
  std::vector<typename Map::Key> keys;
  m.keysInto(keys);
  for (auto const& k : keys) childDel(m, k);
}

// Passes a notification switch on to every child, in walk order.
template <class Map>
void childrenNotificationActiveIs(Map const& m, bool on) {
  for (auto const& e : m) e.value->hasNotificationActiveIs(on);
}

}  // namespace Zamo

#define ZAMO_CHILDREN(K, T, name_)                                                        \
 public:                                                                                  \
  ::Pellix::Ptr<T> name_(K const& k) const {                                              \
    auto const* p = name_##_.find(k);                                                     \
    return p ? *p : ::Pellix::Ptr<T>();                                                   \
  }                                                                                       \
  ::Pellix::Ptr<T> name_##Del(K const& k) { return ::Zamo::childDel(name_##_, k); }       \
  void name_##DelAll() { ::Zamo::childDelAll(name_##_); }                                 \
  ::Zamo::HashMap2018<K, ::Pellix::Ptr<T>> const& name_##All() const { return name_##_; } \
                                                                                          \
 private:                                                                                 \
  ::Zamo::HashMap2018<K, ::Pellix::Ptr<T>> name_##_
