#pragma once

// Entities: mounted state objects whose attribute changes reach their subscribers at once.
//
// An attribute is one line in the class:
//
//   class CongestionConfig : public Zamo::Entity {
//     ZAMO_ENTITY(CongestionConfig, "FlowTracking::CongestionConfig");
//     ZAMO_ATTRIBUTE(258, Zamo::Optional<DampingTimeout>, dampingTimeout);
//     ZAMO_COLLECTION(259, Pakto::IntfId, U32, intfIndex);
//     ZAMO_ENTITY_COLLECTION(260, Pellix::String, FlowGroup, fgConfig);
//     ZAMO_SET(261, Pellix::String, resolvedExporter);
//    public:
//     explicit CongestionConfig(Pellix::String const& name) : Zamo::Entity(name) {}
//   };
//
// Each line yields the reader, the mutators and a typed tag (dampingTimeoutAttr: id, name, type,
// key type) that dispatch tables, reflection, the entity copier and the mirrors work from. The
// mutators are:
//   scalar              x(), xIs(v)                   publishes (id) when the value changes
//   counter             x(), xInc(n)                  publishes (id) on every increment
//   value collection    x(k), xIs(k, v), xDel(k), xDelAll(), xAll()
//   entity collection   x(k), xIs(k, inputs...), xDel(k), xDelAll(), xAll()
//   set                 x(k), xIs(k), xDel(k), xDelAll(), xAll()
// A collection change publishes (id, key): addition, change and removal alike. x(k) gives the
// value, the member, or the key itself for a set, and the default (null, empty) when absent; Del
// returns what it removed, or the default. DelAll removes key by key, one notification each,
// when somebody subscribes; otherwise all at once. The entity find-or-create returns the present
// member when its constructor inputs are equal, raises ReinstantiationException otherwise, and
// raises NullPointerException for a null entity input; a new member gets the entity as parent.
// An entity with constructor inputs beyond its key says how to compare them by declaring
// `bool zamoInputsEqual(inputs...) const`.

#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/core/Publisher.h"
#include "platform/entity/HashMap2018.h"
#include "platform/entity/Members.h"
#include "platform/entity/OrderedMap.h"
#include "platform/entity/PtrInterface.h"
#include "platform/entity/Text.h"
#include "platform/entity/Value.h"

namespace Zamo {

using Pellix::AttrId;

template <class T>
using Optional = std::optional<T>;

enum class AttrKind { scalar, counter, valueCollection, entityCollection, set };

class PELLIX_EXPORT Entity : public PtrInterface {
 public:
  explicit Entity(std::string name = {}) : name_(std::move(name)) {}

  std::string const& name() const { return name_; }
  Entity* parent() const { return parent_; }
  void parentIs(Entity* parent) { parent_ = parent; }

  // Entities are watched through their publisher; a const entity can be watched too.
  Pellix::Publisher& publisher() const { return publisher_; }
  void subscriberAdd(Pellix::Subscriber& s, bool flag = false) const {
    publisher_.subscriberAdd(s, flag);
  }
  void subscriberRemove(Pellix::Subscriber& s) const { publisher_.subscriberRemove(s); }

  // Publishes a change of attribute `id` (with the changed key of a collection).
  void zamoNotify(AttrId id, void const* key = nullptr) const { publisher_.publish(id, key); }

  template <class... A>
  bool zamoInputsEqual(A const&...) const {
    return sizeof...(A) == 0;
  }

 private:
  std::string name_;
  Entity* parent_ = nullptr;
  mutable Pellix::Publisher publisher_;
};

// The text of an entity pointer: None, or Entity('Qualified::Type', 'name'). Parsing makes a
// detached object of the named type that holds only the name: an entity's identity, never a
// live entity that might belong to another thread. Text naming another type than the pointer's
// is a ConversionException.
PELLIX_EXPORT void printEntityPtr(std::string& out, Entity const* e);
PELLIX_EXPORT Pellix::Ptr<Entity> parseEntityPtr(CharRange& in, char const* expectedType);

template <class T>
struct TextForm<Pellix::Ptr<T>,
                std::enable_if_t<std::is_base_of_v<Entity, std::remove_const_t<T>>>> {
  using E = std::remove_const_t<T>;
  static void print(std::string& out, Pellix::Ptr<T> const& p) { printEntityPtr(out, p.get()); }
  static Pellix::Ptr<T> parse(CharRange& in) {
    char const* expected = nullptr;
    if constexpr (requires { E::zamoTypeName; }) {
      if constexpr (!std::is_same_v<E, Entity>) expected = E::zamoTypeName;
    }
    auto e = parseEntityPtr(in, expected);
    if (!e) return nullptr;
    auto* t = dynamic_cast<E*>(e.get());
    if (!t) throwConversionException("entity " + e->name() + " is not of the expected type");
    return Pellix::Ptr<T>(t);
  }
};

// The text of a key in an error message.
template <class K>
std::string keyText(K const& k) {
  return displayText(k);
}

template <class T>
void checkNotNull(T const& v, char const* what) {
  if constexpr (requires {
                  v.get();
                  v == nullptr;
                }) {
    if (!v) throwMutatorArgNullPointerException(what);
  }
}

// The generic bodies behind the member macros. Tag is the attribute's tag; it reaches the
// storage of its class.
template <class Tag>
void scalarSet(typename Tag::Class& e, typename Tag::Type const& v) {
  auto& slot = Tag::storage(e);
  if (slot == v) return;
  slot = v;
  e.zamoNotify(Tag::id);
}

template <class Tag>
void counterInc(typename Tag::Class& e, typename Tag::Type n) {
  Tag::storage(e) += n;
  e.zamoNotify(Tag::id);
}

template <class Tag>
typename Tag::Value collGet(typename Tag::Class const& e, typename Tag::Key const& k) {
  auto const* v = Tag::storage(e).find(k);
  return v ? *v : typename Tag::Value();
}

template <class Tag>
void collSet(typename Tag::Class& e, typename Tag::Key const& k, typename Tag::Value const& v) {
  auto& c = Tag::storage(e);
  if (auto const* present = c.find(k); present && *present == v) return;
  typename Tag::Key key(k);
  c.set(key, v);
  e.zamoNotify(Tag::id, &key);
}

template <class Tag>
typename Tag::Value collDel(typename Tag::Class& e, typename Tag::Key const& k) {
  typename Tag::Key key(k);
  auto old = Tag::storage(e).erase(key);
  if (!old) return typename Tag::Value();
  e.zamoNotify(Tag::id, &key);
  return std::move(*old);
}

template <class Tag>
typename Tag::Key setGet(typename Tag::Class const& e, typename Tag::Key const& k) {
  return Tag::storage(e).contains(k) ? k : typename Tag::Key();
}

template <class Tag>
void setAdd(typename Tag::Class& e, typename Tag::Key const& k) {
  typename Tag::Key key(k);
  if (Tag::storage(e).set(key)) e.zamoNotify(Tag::id, &key);
}

template <class Tag>
typename Tag::Key setDel(typename Tag::Class& e, typename Tag::Key const& k) {
  typename Tag::Key key(k);
  if (!Tag::storage(e).erase(key)) return typename Tag::Key();
  e.zamoNotify(Tag::id, &key);
  return key;
}

template <class Tag>
void collDelAll(typename Tag::Class& e) {
  auto& c = Tag::storage(e);
  if (c.empty()) return;
  if (!e.publisher().hasSubscribers()) {
    c.clear();
    return;
  }
  Pin pin(&e);
  for (auto const& entry : c) {
    if constexpr (Tag::kind == AttrKind::set)
      setDel<Tag>(e, entry);
    else
      collDel<Tag>(e, entry.key);
  }
}

template <class Tag, class... A>
Pellix::Ptr<typename Tag::Member> entityCollIs(typename Tag::Class& e, typename Tag::Key const& k,
                                               A&&... inputs) {
  using T = typename Tag::Member;
  (checkNotNull(inputs, Tag::attrName), ...);
  auto& c = Tag::storage(e);
  if (auto* present = c.find(k)) {
    if (!(*present)->zamoInputsEqual(inputs...)) {
      throwMutatorReinstantiating(std::string(Tag::attrName) + " " + keyText(k));
    }
    return *present;
  }
  Pellix::Ptr<T> member = make<T>(k, std::forward<A>(inputs)...);
  member->parentIs(&e);
  typename Tag::Key key(k);
  c.set(key, member);
  e.zamoNotify(Tag::id, &key);
  return member;
}

template <class Tag>
Pellix::Ptr<typename Tag::Member> entityCollDel(typename Tag::Class& e,
                                                typename Tag::Key const& k) {
  Pellix::Ptr<typename Tag::Member> old = collDel<Tag>(e, k);
  if (old) old->parentIs(nullptr);
  return old;
}

}  // namespace Zamo

// Opens an entity class: names it for the framework and starts its member list.
#define ZAMO_ENTITY(Type, qualifiedName)                     \
 public:                                                     \
  using Self = Type;                                         \
  static constexpr char const* zamoTypeName = qualifiedName; \
  ZAMO_MEMBERS_BEGIN()

// Opens an entity class derived from another entity class: its member list continues the
// base's, so reflection, the copier and the mirrors see the attributes of both.
#define ZAMO_DERIVED_ENTITY(Type, Base, qualifiedName)       \
 public:                                                     \
  using Self = Type;                                         \
  static constexpr char const* zamoTypeName = qualifiedName; \
  using Base::zamoMember;                                    \
  static constexpr int zamoMemberBase_ = __COUNTER__ - int(::Zamo::memberCount<Base>())

#define ZAMO_TAG_COMMON_(ID, name_, KIND)              \
  using Class = Self;                                  \
  static constexpr ::Zamo::AttrId id = ID;             \
  static constexpr char const* attrName = #name_;      \
  static constexpr ::Zamo::AttrKind kind = KIND;       \
  static constexpr bool notifies = true;               \
  static auto& storage(Self& s) { return s.name_##_; } \
  static auto const& storage(Self const& s) { return s.name_##_; }

#define ZAMO_ATTR_MEMBER_(name_) \
  static constexpr auto zamoMember(ZAMO_MEMBER_INDEX()) { return name_##Attr{}; }

#define ZAMO_ATTRIBUTE(ID, T, name_, ...)                                  \
 public:                                                                   \
  struct name_##Attr {                                                     \
    ZAMO_TAG_COMMON_(ID, name_, ::Zamo::AttrKind::scalar)                  \
    using Type = T;                                                        \
    using Key = void;                                                      \
    static constexpr bool readOnly = false;                                \
  };                                                                       \
  T const& name_() const { return name_##_; }                              \
  void name_##Is(T const& v) { ::Zamo::scalarSet<name_##Attr>(*this, v); } \
  ZAMO_ATTR_MEMBER_(name_)                                                 \
                                                                           \
 private:                                                                  \
  T name_##_ { __VA_ARGS__ }

// A constant of the class, visible to reflection and never written.
#define ZAMO_CONSTANT(ID, T, name_, ...)                  \
 public:                                                  \
  struct name_##Attr {                                    \
    ZAMO_TAG_COMMON_(ID, name_, ::Zamo::AttrKind::scalar) \
    using Type = T;                                       \
    using Key = void;                                     \
    static constexpr bool readOnly = true;                \
  };                                                      \
  T const& name_() const { return name_##_; }             \
  ZAMO_ATTR_MEMBER_(name_)                                \
                                                          \
 private:                                                 \
  T name_##_ { __VA_ARGS__ }

#define ZAMO_COUNTER(ID, T, name_)                                        \
 public:                                                                  \
  struct name_##Attr {                                                    \
    ZAMO_TAG_COMMON_(ID, name_, ::Zamo::AttrKind::counter)                \
    using Type = T;                                                       \
    using Key = void;                                                     \
    static constexpr bool readOnly = false;                               \
  };                                                                      \
  T const& name_() const { return name_##_; }                             \
  void name_##Inc(T n = 1) { ::Zamo::counterInc<name_##Attr>(*this, n); } \
  ZAMO_ATTR_MEMBER_(name_)                                                \
                                                                          \
 private:                                                                 \
  T name_##_ {}

#define ZAMO_VALUE_COLLECTION_(ID, K, V, name_, Container)                              \
 public:                                                                                \
  struct name_##Attr {                                                                  \
    ZAMO_TAG_COMMON_(ID, name_, ::Zamo::AttrKind::valueCollection)                      \
    using Key = K;                                                                      \
    using Value = V;                                                                    \
    using Type = Container<K, V>;                                                       \
    static constexpr bool readOnly = false;                                             \
  };                                                                                    \
  V name_(K const& k) const { return ::Zamo::collGet<name_##Attr>(*this, k); }          \
  void name_##Is(K const& k, V const& v) { ::Zamo::collSet<name_##Attr>(*this, k, v); } \
  V name_##Del(K const& k) { return ::Zamo::collDel<name_##Attr>(*this, k); }           \
  void name_##DelAll() { ::Zamo::collDelAll<name_##Attr>(*this); }                      \
  Container<K, V> const& name_##All() const { return name_##_; }                        \
  ZAMO_ATTR_MEMBER_(name_)                                                              \
                                                                                        \
 private:                                                                               \
  Container<K, V> name_##_

#define ZAMO_COLLECTION(ID, K, V, name_) \
  ZAMO_VALUE_COLLECTION_(ID, K, V, name_, ::Zamo::HashMap2018)
#define ZAMO_ORDERED_COLLECTION(ID, K, V, name_) \
  ZAMO_VALUE_COLLECTION_(ID, K, V, name_, ::Zamo::OrderedMap)

#define ZAMO_ENTITY_COLLECTION_(ID, K, T, name_, Container)                                        \
 public:                                                                                           \
  struct name_##Attr {                                                                             \
    ZAMO_TAG_COMMON_(ID, name_, ::Zamo::AttrKind::entityCollection)                                \
    using Key = K;                                                                                 \
    using Member = T;                                                                              \
    using Value = ::Pellix::Ptr<T>;                                                                \
    using Type = Container<K, ::Pellix::Ptr<T>>;                                                   \
    static constexpr bool readOnly = false;                                                        \
  };                                                                                               \
  ::Pellix::Ptr<T> name_(K const& k) const { return ::Zamo::collGet<name_##Attr>(*this, k); }      \
  template <class... A>                                                                            \
  ::Pellix::Ptr<T> name_##Is(K const& k, A&&... inputs) {                                          \
    return ::Zamo::entityCollIs<name_##Attr>(*this, k, std::forward<A>(inputs)...);                \
  }                                                                                                \
  ::Pellix::Ptr<T> name_##Del(K const& k) { return ::Zamo::entityCollDel<name_##Attr>(*this, k); } \
  void name_##DelAll() { ::Zamo::collDelAll<name_##Attr>(*this); }                                 \
  Container<K, ::Pellix::Ptr<T>> const& name_##All() const { return name_##_; }                    \
  ZAMO_ATTR_MEMBER_(name_)                                                                         \
                                                                                                   \
 private:                                                                                          \
  Container<K, ::Pellix::Ptr<T>> name_##_

#define ZAMO_ENTITY_COLLECTION(ID, K, T, name_) \
  ZAMO_ENTITY_COLLECTION_(ID, K, T, name_, ::Zamo::HashMap2018)
#define ZAMO_ORDERED_ENTITY_COLLECTION(ID, K, T, name_) \
  ZAMO_ENTITY_COLLECTION_(ID, K, T, name_, ::Zamo::OrderedMap)

#define ZAMO_SET_(ID, K, name_, Container)                                    \
 public:                                                                      \
  struct name_##Attr {                                                        \
    ZAMO_TAG_COMMON_(ID, name_, ::Zamo::AttrKind::set)                        \
    using Key = K;                                                            \
    using Type = Container<K>;                                                \
    static constexpr bool readOnly = false;                                   \
  };                                                                          \
  K name_(K const& k) const { return ::Zamo::setGet<name_##Attr>(*this, k); } \
  void name_##Is(K const& k) { ::Zamo::setAdd<name_##Attr>(*this, k); }       \
  K name_##Del(K const& k) { return ::Zamo::setDel<name_##Attr>(*this, k); }  \
  void name_##DelAll() { ::Zamo::collDelAll<name_##Attr>(*this); }            \
  Container<K> const& name_##All() const { return name_##_; }                 \
  ZAMO_ATTR_MEMBER_(name_)                                                    \
                                                                              \
 private:                                                                     \
  Container<K> name_##_

#define ZAMO_SET(ID, K, name_) ZAMO_SET_(ID, K, name_, ::Zamo::HashMap2018)
#define ZAMO_ORDERED_SET(ID, K, name_) ZAMO_SET_(ID, K, name_, ::Zamo::OrderedMap)

// Reflected state of a class that is not an entity (a machine): read and written by name, never
// published.
#define ZAMO_STATE(T, name_, ...)                                      \
 public:                                                               \
  struct name_##Attr {                                                 \
    using Class = Self;                                                \
    static constexpr ::Zamo::AttrId id = 0;                            \
    static constexpr char const* attrName = #name_;                    \
    static constexpr ::Zamo::AttrKind kind = ::Zamo::AttrKind::scalar; \
    static constexpr bool notifies = false;                            \
    static constexpr bool readOnly = false;                            \
    using Type = T;                                                    \
    using Key = void;                                                  \
    static auto& storage(Self& s) { return s.name_##_; }               \
    static auto const& storage(Self const& s) { return s.name_##_; }   \
  };                                                                   \
  T const& name_() const { return name_##_; }                          \
  void name_##Is(T const& v) { name_##_ = v; }                         \
  ZAMO_ATTR_MEMBER_(name_)                                             \
                                                                       \
 private:                                                              \
  T name_##_ { __VA_ARGS__ }
