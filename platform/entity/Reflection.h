#pragma once

// Reflection: every class and value type of a module can be found by name, created with
// arguments, its attributes read and written as text and its operations called by name.
//
// Modules register at load time with ZAMO_MODULE (one static registrar per module):
//
//   ZAMO_MODULE(FlowTrackingTypes,
//               Zamo::entityType<FlowTracking::IntfIndexMap>(),
//               Zamo::valueType<FlowTracking::FlowGroupType>());
//
// An entity type's attributes come from its member list (one line each, see Entity.h), so
// nothing is listed twice. Arguments and results travel as std::any; a wrong argument type is a
// ConversionException, an unknown name a NameException, and a write to a read-only attribute or
// a collection a NameException as well. A failed call changes nothing: text is parsed before
// anything is written.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/entity/Errors.h"
#include "platform/entity/PtrInterface.h"
#include "platform/entity/Text.h"
#include "platform/entity/Value.h"

namespace Zamo {

using Args = std::vector<std::any>;

struct AttrInfo {
  std::string name;
  AttrId id = 0;
  AttrKind kind = AttrKind::scalar;
  bool readOnly = true;
  std::function<std::string(PtrInterface const&)> get;
  std::function<void(PtrInterface&, std::string_view)> set;  // empty when read-only
  std::function<std::any(PtrInterface const&)> value;        // for an attribute holding a value
};

// A field of a value type, on a value held in a std::any.
struct FieldInfo {
  std::string name;
  std::function<std::string(std::any const&)> get;
  std::function<void(std::any&, std::string_view)> set;  // empty when read-only
};

struct OpInfo {
  std::string name;
  std::function<std::any(PtrInterface&, Args const&)> call;
};

class PELLIX_EXPORT TypeInfo {
 public:
  std::string const& name() const { return name_; }
  std::type_index type() const { return type_; }
  std::vector<AttrInfo> const& attributes() const { return attrs_; }
  std::vector<OpInfo> const& operations() const { return ops_; }
  bool isValue() const { return bool(print_); }

  std::vector<FieldInfo> const& fields() const { return fields_; }

  AttrInfo const& attribute(std::string_view name) const;
  OpInfo const& operation(std::string_view name) const;
  FieldInfo const& field(std::string_view name) const;

  Pellix::Ptr<PtrInterface> create(Args const& args) const;
  std::string print(std::any const& value) const;
  std::any parse(std::string_view text) const;

  // Building a type description; used by the registration helpers below.
  TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
  std::string name_;
  std::type_index type_;
  std::vector<AttrInfo> attrs_;
  std::vector<OpInfo> ops_;
  std::vector<FieldInfo> fields_;
  std::function<Pellix::Ptr<PtrInterface>(Args const&)> create_;
  std::function<std::string(std::any const&)> print_;
  std::function<std::any(std::string_view)> parse_;
};

class PELLIX_EXPORT Reflection {
 public:
  // The type registered under `name`; NameException when there is none.
  static TypeInfo const& type(std::string_view name);
  static TypeInfo const* findType(std::string_view name);
  static TypeInfo const* typeOf(std::type_info const& t);
  static std::vector<std::string> typeNames();
  static void add(std::shared_ptr<TypeInfo> info);
};

// Reflective access to a live object.
PELLIX_EXPORT std::string attributeText(PtrInterface const& obj, std::string_view attr);
PELLIX_EXPORT void attributeIs(PtrInterface& obj, std::string_view attr, std::string_view text);
PELLIX_EXPORT std::any call(PtrInterface& obj, std::string_view op, Args const& args = {});
// The value an attribute holds, for reading its fields by name.
PELLIX_EXPORT std::any attributeValue(PtrInterface const& obj, std::string_view attr);
// Reflective access to the fields of a value of a registered value type.
PELLIX_EXPORT std::string fieldText(std::any const& value, std::string_view field);
PELLIX_EXPORT void fieldIs(std::any& value, std::string_view field, std::string_view text);
PELLIX_EXPORT Pellix::Ptr<PtrInterface> createByName(std::string_view type, Args const& args = {});

// Converts one reflective argument, naming its position when its type is wrong.
template <class T>
T argAs(Args const& args, std::size_t i, std::string const& what) {
  using D = std::decay_t<T>;
  if (i >= args.size())
    throwConversionException(what + ": missing argument " + std::to_string(i + 1));
  if (auto const* v = std::any_cast<D>(&args[i])) return *v;
  throwConversionException(what + ": argument " + std::to_string(i + 1) + " has type " +
                           args[i].type().name() + ", not " + typeid(D).name());
}

namespace detail {

template <class T, class Tag>
AttrInfo attrInfo(Tag) {
  AttrInfo a;
  a.name = Tag::attrName;
  a.id = Tag::id;
  a.kind = Tag::kind;
  a.readOnly = Tag::readOnly || Tag::kind != AttrKind::scalar;
  if constexpr (Tag::kind == AttrKind::scalar || Tag::kind == AttrKind::counter) {
    a.get = [](PtrInterface const& o) { return toStrep(Tag::storage(static_cast<T const&>(o))); };
    a.value = [](PtrInterface const& o) {
      return std::any(Tag::storage(static_cast<T const&>(o)));
    };
    if constexpr (Tag::kind == AttrKind::scalar && !Tag::readOnly) {
      a.set = [](PtrInterface& o, std::string_view text) {
        auto v = fromStrep<typename Tag::Type>(text);
        if constexpr (Tag::notifies) {
          scalarSet<Tag>(static_cast<T&>(o), v);
        } else {
          Tag::storage(static_cast<T&>(o)) = v;
        }
      };
    }
  } else {
    a.get = [](PtrInterface const& o) {
      auto const& c = Tag::storage(static_cast<T const&>(o));
      std::string out = "{";
      bool first = true;
      for (auto const& e : c) {
        if (!first) out += ", ";
        first = false;
        if constexpr (Tag::kind == AttrKind::set) {
          printText(out, e);
        } else {
          printText(out, e.key);
          out += ": ";
          printText(out, e.value);
        }
      }
      return out + "}";
    };
  }
  return a;
}

// The name a type registers under: the one given, else its own.
template <class T>
std::string registeredName(char const* name) {
  if constexpr (requires { T::zamoTypeName; })
    return name ? name : T::zamoTypeName;
  else
    return name;
}

}  // namespace detail

// Registration helpers: each returns the description of one type.
template <class T>
std::shared_ptr<TypeInfo> entityType(char const* name = nullptr) {
  std::string const n = detail::registeredName<T>(name);
  auto info = std::make_shared<TypeInfo>(n, std::type_index(typeid(T)));
  forEachMember<T>([&](auto tag) { info->attrs_.push_back(detail::attrInfo<T>(tag)); });
  if constexpr (std::is_constructible_v<T, std::string const&>) {
    info->create_ = [](Args const& args) -> Pellix::Ptr<PtrInterface> {
      return make<T>(argAs<std::string>(args, 0, "name"));
    };
  } else if constexpr (std::is_default_constructible_v<T>) {
    info->create_ = [](Args const&) -> Pellix::Ptr<PtrInterface> { return make<T>(); };
  }
  return info;
}

// A machine or other counted class: created by `factory` from reflective arguments.
template <class T, class... A, class F>
std::shared_ptr<TypeInfo> classType(char const* name, F factory) {
  auto info = entityType<T>(name);
  std::string n = info->name();
  info->create_ = [factory, n](Args const& args) -> Pellix::Ptr<PtrInterface> {
    if (args.size() != sizeof...(A)) {
      throwConversionException(n + ": expected " + std::to_string(sizeof...(A)) +
                               " arguments, got " + std::to_string(args.size()));
    }
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return Pellix::Ptr<PtrInterface>(factory(argAs<A>(args, I, n)...));
    }
    (std::index_sequence_for<A...>{});
  };
  return info;
}

// Adds an operation to a type description: `op<&T::handleStartup>(info, "handleStartup")`.
template <auto Fn, class C, class R, class... A>
void addOperation(TypeInfo& info, std::string name, R (C::*)(A...)) {
  info.ops_.push_back(OpInfo{name, [name](PtrInterface& o, Args const& args) -> std::any {
                               if (args.size() != sizeof...(A)) {
                                 throwConversionException(
                                     name + ": expected " + std::to_string(sizeof...(A)) +
                                     " arguments, got " + std::to_string(args.size()));
                               }
                               auto* self = dynamic_cast<C*>(&o);
                               if (!self) throwConversionException(name + ": wrong object type");
                               return [&]<std::size_t... I>(std::index_sequence<I...>)->std::any {
                                 if constexpr (std::is_void_v<R>) {
                                   (self->*Fn)(argAs<A>(args, I, name)...);
                                   return {};
                                 } else {
                                   return std::any((self->*Fn)(argAs<A>(args, I, name)...));
                                 }
                               }
                               (std::index_sequence_for<A...>{});
                             }});
}
template <auto Fn>
std::shared_ptr<TypeInfo> withOperation(std::shared_ptr<TypeInfo> info, std::string name) {
  addOperation<Fn>(*info, std::move(name), Fn);
  return info;
}

// A value type or enumeration: printed and parsed by name.
template <class T>
std::shared_ptr<TypeInfo> valueType(char const* name = nullptr) {
  std::string const n = detail::registeredName<T>(name);
  auto info = std::make_shared<TypeInfo>(n, std::type_index(typeid(T)));
  info->print_ = [n](std::any const& v) {
    if (auto const* t = std::any_cast<T>(&v)) return toStrep(*t);
    throwConversionException("not a value of " + n);
  };
  info->parse_ = [](std::string_view text) { return std::any(fromStrep<T>(text)); };
  if constexpr (ValueType<T>) {
    forEachMember<T>([&](auto f) {
      using F = typename decltype(f)::Type;
      info->fields_.push_back(FieldInfo{
          f.name, [f](std::any const& v) { return toStrep(std::any_cast<T const&>(v).*f.member); },
          [f](std::any& v, std::string_view text) {
            T& t = std::any_cast<T&>(v);
            fieldSet(t, t.*f.member, fromStrep<F>(text));
          }});
    });
  }
  return info;
}

// Adds a field to a value type's description; `set` may be empty (read-only).
template <class T>
std::shared_ptr<TypeInfo> withField(std::shared_ptr<TypeInfo> info, std::string name,
                                    std::function<std::string(T const&)> get,
                                    std::function<void(T&, std::string_view)> set = {}) {
  FieldInfo f{
      std::move(name), [get](std::any const& v) { return get(std::any_cast<T const&>(v)); }, {}};
  if (set) f.set = [set](std::any& v, std::string_view text) { set(std::any_cast<T&>(v), text); };
  info->fields_.push_back(std::move(f));
  return info;
}

// Adds a read-only attribute computed by `getter` (a const member function returning a value)
// to a class's description.
template <auto Getter, class C, class V>
void addValueAttribute(TypeInfo& info, std::string name, V (C::*)() const) {
  AttrInfo a;
  a.name = std::move(name);
  a.get = [](PtrInterface const& o) { return toStrep((dynamic_cast<C const&>(o).*Getter)()); };
  a.value = [](PtrInterface const& o) { return std::any((dynamic_cast<C const&>(o).*Getter)()); };
  info.attrs_.push_back(std::move(a));
}

struct PELLIX_EXPORT Module {
  Module(char const* name, std::vector<std::shared_ptr<TypeInfo>> types);
  char const* name;
};

// Registers a module: its types become known by name.
PELLIX_EXPORT void zamoModuleIs(char const* name, std::vector<std::shared_ptr<TypeInfo>> types);
PELLIX_EXPORT std::vector<std::string> zamoModules();

}  // namespace Zamo

#define ZAMO_MODULE(name, ...) static ::Zamo::Module const zamoModule_##name(#name, {__VA_ARGS__})
