#pragma once

// The entity copier of configuration sessions: makes one entity equal to another of the same
// type, children included, through the member lists of the entity types.
//
// The copy walks the source type's attributes in declaration order and writes, through the
// ordinary mutators, only what differs, so the destination's subscribers see each change once
// and nothing else:
//   - scalars and counters take the source's value; constants are never written;
//   - a value collection or set loses the keys the source lacks, then gains or updates the rest;
//   - a child entity (a member of an entity collection, or an entity held by pointer) that is
//     the same entity on both sides (type, name and constants) is copied in place; otherwise the
//     destination gets a new one, filled completely before it is hung in, so that subscribers
//     never see a half-copied child. A child's copy is finished before the parent's copy goes on.
// A type with a handler (handlerIs) is handed to the handler instead, at any depth. A filter
// leaves out attributes of the entity it is given for, never those of its children.
//
// Types are found through a registry filled at load time (CopyTypes) and on the first copy of a
// statically known type, so every type reachable from a registered one is known too.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Errors.h"
#include "platform/entity/HashMap2018.h"
#include "platform/entity/Members.h"
#include "platform/entity/PtrInterface.h"
#include "platform/session/AttributeFilter.h"
#include "platform/session/EntityCopyGlobalSessionHandler.h"

namespace Cli::Session {

class EntityCopy;

// How entities of one type are made and copied; one per registered type.
struct CopyType {
  std::string name;
  std::type_index type;
  // A new detached entity with the name and constants of `src`; null when the type cannot be
  // made without further inputs.
  Pellix::Ptr<Zamo::Entity> (*create)(Zamo::Entity const& src);
  bool (*sameConstants)(Zamo::Entity const& a, Zamo::Entity const& b);
  // Copies the attributes of `src` onto `dst`, both of this type, leaving out those that
  // `filter` (may be null) names; returns whether `dst` changed.
  bool (*copyAttrs)(EntityCopy& copier, Zamo::Entity& dst, Zamo::Entity const& src,
                    std::string const& path, AttributeFilter const* filter);
};

// The registry. Adding a type again replaces its entry. Any thread.
PELLIX_EXPORT void copyTypeAdd(CopyType const& type);
PELLIX_EXPORT CopyType const* copyTypeOf(std::type_info const& type);
PELLIX_EXPORT CopyType const* copyType(std::string_view name);

template <class T>
CopyType const& copyTypeFor();

// Registers entity types at load time: `static Cli::Session::CopyTypes<A, B> const types;`.
template <class... T>
struct CopyTypes {
  CopyTypes() { (copyTypeFor<T>(), ...); }
};

// One copy of configuration between two trees. Made with EntityCopyIs; used on one thread.
class PELLIX_EXPORT EntityCopy : public Zamo::PtrInterface {
 public:
  static Pellix::Ptr<EntityCopy> EntityCopyIs();

  // Hands every entity of the registered type `typeName` to `handler` from now on.
  void handlerIs(std::string const& typeName,
                 Pellix::Ptr<EntityCopyGlobalSessionHandler> const& handler);
  Pellix::Ptr<EntityCopyGlobalSessionHandler> handler(std::string const& typeName) const;
  // Removes the handler of `typeName`; returns it, or null when there was none.
  Pellix::Ptr<EntityCopyGlobalSessionHandler> handlerDel(std::string const& typeName);

  // Makes `dst` equal to `src`, through the handler of their type when there is one; returns
  // whether `dst` changed, its children included. Null entities raise NullPointerException;
  // entities of different types, or of a type that is not registered, ConversionException, in
  // both cases before anything is written.
  bool copyEntity(Pellix::Ptr<Zamo::Entity> const& dst, Pellix::Ptr<Zamo::Entity const> const& src,
                  std::string const& path = {});

  // The attribute copy itself, without the handler of the entity's own type (its children still
  // go to theirs): copies every attribute of `src` onto `dst` except those `filter` (may be
  // null) names. Returns and raises as copyEntity.
  bool doCopyEntityAttrs(Pellix::Ptr<Zamo::Entity> const& dst,
                         Pellix::Ptr<Zamo::Entity const> const& src, std::string const& path,
                         Pellix::Ptr<AttributeFilter const> const& filter);

  // A new detached entity of src's type with its name and constants. ConversionException when
  // the type is not registered or cannot be made so.
  Pellix::Ptr<Zamo::Entity> newEntityLike(Zamo::Entity const& src) const;

  // The child that `parent` should hold for the source child `src`: `dst` itself, copied in
  // place, when it is the same entity, otherwise a new entity filled from `src` whose parent is
  // `parent` and that the caller hangs in. Sets `changed` when anything changed. For the member
  // copies below.
  Pellix::Ptr<Zamo::Entity> childCopy(Zamo::Entity& parent, Zamo::Entity* dst,
                                      Zamo::Entity const& src, std::string const& path,
                                      bool& changed);

 private:
  CopyType const& checkedType(Zamo::Entity const* dst, Zamo::Entity const* src) const;
  bool copyAs(CopyType const& type, Zamo::Entity& dst, Zamo::Entity const& src,
              std::string const& path);

  Zamo::HashMap2018<std::string, Pellix::Ptr<EntityCopyGlobalSessionHandler>> handlers_;
};

namespace detail {

// The entity type E of an attribute of type Pellix::Ptr<E>, or void for any other type.
template <class T>
struct ChildOf {
  using type = void;
};
template <class E>
struct ChildOf<Pellix::Ptr<E>> {
  using type =
      std::conditional_t<std::is_base_of_v<Zamo::Entity, E> && !std::is_const_v<E>, E, void>;
};
template <class T>
using ChildOfT = typename ChildOf<T>::type;

inline std::string pathOf(std::string const& path, char const* attr) { return path + "/" + attr; }

template <class K>
std::string pathOf(std::string const& path, char const* attr, K const& key) {
  return path + "/" + attr + "/" + Zamo::keyText(key);
}

template <class E>
Pellix::Ptr<E> asChild(Pellix::Ptr<Zamo::Entity> const& e) {
  auto typed = Pellix::ptrCast<E>(e);
  if (!typed) Zamo::throwConversionException(e->fwkType() + " cannot be held as a child here");
  return typed;
}

template <class T>
void copyConstants(T& dst, T const& src) {
  Zamo::forEachMember<T>([&](auto tag) {
    using Tag = decltype(tag);
    if constexpr (Tag::readOnly) Tag::storage(dst) = Tag::storage(src);
  });
}

template <class T>
bool sameConstants(Zamo::Entity const& a, Zamo::Entity const& b) {
  bool same = true;
  Zamo::forEachMember<T>([&](auto tag) {
    using Tag = decltype(tag);
    if constexpr (Tag::readOnly) {
      same =
          same && Tag::storage(static_cast<T const&>(a)) == Tag::storage(static_cast<T const&>(b));
    }
  });
  return same;
}

template <class T>
Pellix::Ptr<Zamo::Entity> createLike(Zamo::Entity const& src) {
  Pellix::Ptr<T> e;
  if constexpr (std::is_constructible_v<T, std::string const&>) {
    e = Zamo::make<T>(src.name());
  } else if constexpr (std::is_default_constructible_v<T>) {
    e = Zamo::make<T>();
  } else {
    return nullptr;
  }
  copyConstants<T>(*e, static_cast<T const&>(src));
  return e;
}

// A scalar that holds a child entity, or nothing.
// Registers the statically known type of a child, so that children of exactly that type are
// found without a registration of their own.
template <class E>
void knowChildType() {
  if constexpr (requires { E::zamoTypeName; }) (void)copyTypeFor<E>();
}

template <class Tag, class E, class C>
bool copyChildScalar(EntityCopy& copier, C& dst, C const& src, std::string const& path) {
  knowChildType<E>();
  Pellix::Ptr<E> const& from = Tag::storage(src);
  Pellix::Ptr<E> old = Tag::storage(dst);
  if (!from) {
    if (!old) return false;
    if (old->parent() == &dst) old->parentIs(nullptr);
    Zamo::scalarSet<Tag>(dst, Pellix::Ptr<E>());
    return true;
  }
  bool changed = false;
  auto child = copier.childCopy(dst, old.get(), *from, path, changed);
  if (child != old) {
    auto typed = asChild<E>(child);
    if (old && old->parent() == &dst) old->parentIs(nullptr);
    Zamo::scalarSet<Tag>(dst, typed);
  }
  return changed;
}

template <class Tag, class C>
bool copyValueCollection(EntityCopy& copier, C& dst, C const& src, std::string const& path) {
  using K = typename Tag::Key;
  using E = ChildOfT<typename Tag::Value>;
  if constexpr (!std::is_void_v<E>) knowChildType<E>();
  auto const& from = Tag::storage(src);
  bool changed = false;
  std::vector<K> keys;
  Tag::storage(dst).keysInto(keys);
  for (auto const& k : keys) {
    if (from.contains(k)) continue;
    auto old = Zamo::collDel<Tag>(dst, k);
    if constexpr (!std::is_void_v<E>) {
      if (old && old->parent() == &dst) old->parentIs(nullptr);
    }
    changed = true;
  }
  for (auto const& entry : from) {
    K const& k = entry.key;
    auto const* present = Tag::storage(dst).find(k);
    if constexpr (std::is_void_v<E>) {
      if (present && *present == entry.value) continue;
      Zamo::collSet<Tag>(dst, k, entry.value);
      changed = true;
    } else {
      Pellix::Ptr<E> old = present ? *present : Pellix::Ptr<E>();
      if (!entry.value) {
        if (present && !old) continue;
        if (old && old->parent() == &dst) old->parentIs(nullptr);
        Zamo::collSet<Tag>(dst, k, Pellix::Ptr<E>());
        changed = true;
        continue;
      }
      auto child =
          copier.childCopy(dst, old.get(), *entry.value, pathOf(path, Tag::attrName, k), changed);
      if (child == old) continue;
      auto typed = asChild<E>(child);
      if (old && old->parent() == &dst) old->parentIs(nullptr);
      Zamo::collSet<Tag>(dst, k, typed);
    }
  }
  return changed;
}

template <class Tag, class C>
bool copySet(C& dst, C const& src) {
  using K = typename Tag::Key;
  auto const& from = Tag::storage(src);
  bool changed = false;
  std::vector<K> keys;
  Tag::storage(dst).keysInto(keys);
  for (auto const& k : keys) {
    if (from.contains(k)) continue;
    Zamo::setDel<Tag>(dst, k);
    changed = true;
  }
  for (auto const& k : from) {
    if (Tag::storage(dst).contains(k)) continue;
    Zamo::setAdd<Tag>(dst, k);
    changed = true;
  }
  return changed;
}

template <class Tag, class C>
bool copyEntityCollection(EntityCopy& copier, C& dst, C const& src, std::string const& path) {
  using K = typename Tag::Key;
  using E = typename Tag::Member;
  knowChildType<E>();
  auto const& from = Tag::storage(src);
  bool changed = false;
  std::vector<K> keys;
  Tag::storage(dst).keysInto(keys);
  for (auto const& k : keys) {
    if (from.contains(k)) continue;
    Zamo::entityCollDel<Tag>(dst, k);
    changed = true;
  }
  for (auto const& entry : from) {
    if (!entry.value) continue;
    K const& k = entry.key;
    auto const* present = Tag::storage(dst).find(k);
    Pellix::Ptr<E> old = present ? *present : Pellix::Ptr<E>();
    auto child =
        copier.childCopy(dst, old.get(), *entry.value, pathOf(path, Tag::attrName, k), changed);
    if (child == old) continue;
    auto typed = asChild<E>(child);
    // A member that is another entity now (other constants) leaves before its successor comes.
    if (old) Zamo::entityCollDel<Tag>(dst, k);
    K key(k);
    Tag::storage(dst).set(key, typed);
    dst.zamoNotify(Tag::id, &key);
  }
  return changed;
}

template <class Tag, class C>
bool copyMember(EntityCopy& copier, C& dst, C const& src, std::string const& path) {
  using Type = typename Tag::Type;
  if constexpr (Tag::kind == Zamo::AttrKind::scalar) {
    using E = ChildOfT<Type>;
    if constexpr (!std::is_void_v<E> && Tag::notifies) {
      return copyChildScalar<Tag, E>(copier, dst, src, pathOf(path, Tag::attrName));
    } else {
      if (Tag::storage(dst) == Tag::storage(src)) return false;
      if constexpr (Tag::notifies)
        Zamo::scalarSet<Tag>(dst, Tag::storage(src));
      else
        Tag::storage(dst) = Tag::storage(src);
      return true;
    }
  } else if constexpr (Tag::kind == Zamo::AttrKind::counter) {
    if (Tag::storage(dst) == Tag::storage(src)) return false;
    Zamo::counterInc<Tag>(dst, Type(Tag::storage(src) - Tag::storage(dst)));
    return true;
  } else if constexpr (Tag::kind == Zamo::AttrKind::valueCollection) {
    return copyValueCollection<Tag>(copier, dst, src, path);
  } else if constexpr (Tag::kind == Zamo::AttrKind::set) {
    return copySet<Tag>(dst, src);
  } else {
    return copyEntityCollection<Tag>(copier, dst, src, path);
  }
}

template <class T>
bool copyAttrs(EntityCopy& copier, Zamo::Entity& dstEntity, Zamo::Entity const& srcEntity,
               std::string const& path, AttributeFilter const* filter) {
  auto& dst = static_cast<T&>(dstEntity);
  auto const& src = static_cast<T const&>(srcEntity);
  bool changed = false;
  Zamo::forEachMember<T>([&](auto tag) {
    using Tag = decltype(tag);
    if constexpr (!Tag::readOnly) {
      if (filter && filter->filters(Tag::attrName)) return;
      using C = typename Tag::Class;
      if (copyMember<Tag, C>(copier, dst, src, path)) changed = true;
    }
  });
  return changed;
}

}  // namespace detail

template <class T>
CopyType const& copyTypeFor() {
  static CopyType const& type = [] {
    CopyType t{T::zamoTypeName, std::type_index(typeid(T)), &detail::createLike<T>,
               &detail::sameConstants<T>, &detail::copyAttrs<T>};
    copyTypeAdd(t);
    return *copyTypeOf(typeid(T));
  }();
  return type;
}

}  // namespace Cli::Session
