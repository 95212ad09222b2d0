#pragma once

// Value types: one field list yields equality, the text form, the parser, the hash and
// reflection.
//
//   class FlowGroupType {
//     ZAMO_VALUE(FlowGroupType, "FlowTracking::FlowGroupType");
//     ZAMO_FIELD(Acl::AclType, aclType);
//     ZAMO_FIELD(EncapType, encap);
//    public:
//     FlowGroupType(Acl::AclType a, EncapType e) : aclType_(a), encap_(e) {}
//   };
//
// Each field gets a reader `aclType()` and a writer `aclTypeIs(v)`. The text form is
//   Value('FlowTracking::FlowGroupType', ** {'aclType': aclTypeIpv4, 'encap': encapIpv4})
// A value type with a range rule declares `void zamoValidate() const`, which raises
// RangeException; it runs after every parse (the type's constructors call it themselves).
//
// Enumerations print by name: ZAMO_ENUM_NAMES(EncapType, encapUnknown, encapIpv4, ...) beside the
// enumeration gives every named value its text; a value without a name prints as its number.

#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/entity/Hash.h"
#include "platform/entity/Members.h"
#include "platform/entity/Text.h"

namespace Zamo {

template <class C, class T>
struct Field {
  using Class = C;
  using Type = T;
  char const* name;
  T C::*member;
};

template <class T>
concept ValueType = requires {
  { T::zamoTypeName } -> std::convertible_to<char const*>;
  typename T::ZamoValueTag;
};

template <class T>
void printValueFields(std::string& out, T const& v) {
  out += "Value('";
  out += T::zamoTypeName;
  out += "', ** {";
  bool first = true;
  forEachMember<T>([&](auto field) {
    if (!first) out += ", ";
    first = false;
    out += '\'';
    out += field.name;
    out += "': ";
    printText(out, v.*field.member);
  });
  out += "})";
}

template <class T>
T parseValueFields(CharRange& in) {
  T v{};
  in.consume("Value('");
  in.consume(T::zamoTypeName);
  in.consume("', ** {");
  bool first = true;
  forEachMember<T>([&](auto field) {
    if (!first) in.consume(", ");
    first = false;
    in.consume("'");
    in.consume(field.name);
    in.consume("': ");
    deserializeAttr(in, v.*field.member, field.name);
  });
  in.consume("})");
  if constexpr (requires { v.zamoValidate(); }) v.zamoValidate();
  return v;
}

// Writes one field of a value; a value with a range rule is checked, and keeps its old field when
// the new one breaks the rule.
template <class V, class F>
void fieldSet(V& self, F& field, F const& v) {
  if constexpr (requires { self.zamoValidate(); }) {
    F old = field;
    field = v;
    try {
      self.zamoValidate();
    } catch (...) {
      field = old;
      throw;
    }
  } else {
    field = v;
  }
}

template <ValueType T>
struct TextForm<T> {
  static void print(std::string& out, T const& v) { printValueFields(out, v); }
  static T parse(CharRange& in) { return parseValueFields<T>(in); }
};

template <ValueType T>
std::size_t hashValue(T const& v) {
  std::uint32_t seed = 0;
  forEachMember<T>([&](auto field) {
    seed = hashMix(seed, std::uint32_t(Hash<typename decltype(field)::Type>()(v.*field.member)));
  });
  return seed;
}

template <ValueType T>
std::ostream& operator<<(std::ostream& os, T const& v) {
  return os << toStrep(v);
}

// Enumerations.
template <class E>
struct EnumName {
  E value;
  char const* name;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  zamoEnumNames(e);
};

template <NamedEnum E>
char const* enumName(E e) {
  for (auto const& n : zamoEnumNames(e)) {
    if (n.value == e) return n.name;
  }
  return nullptr;
}

template <NamedEnum E>
struct TextForm<E> {
  using U = std::underlying_type_t<E>;
  static void print(std::string& out, E e) {
    if (char const* n = enumName(e))
      out += n;
    else
      TextForm<U>::print(out, static_cast<U>(e));
  }
  static E parse(CharRange& in) {
    char c = in.peek();
    if ((c >= '0' && c <= '9') || c == '-') return static_cast<E>(TextForm<U>::parse(in));
    // The longest name that the text starts with, so that a name that is a prefix of another
    // does not win.
    E best{};
    std::size_t bestLen = 0;
    for (auto const& n : zamoEnumNames(E{})) {
      std::size_t len = std::strlen(n.name);
      if (len > bestLen && in.startsWith(n.name)) {
        best = n.value;
        bestLen = len;
      }
    }
    if (!bestLen)
      throwParseException("expected an enumeration name at '" +
                          std::string(in.rest().substr(0, 24)) + "'");
    in.advance(bestLen);
    return best;
  }
};

}  // namespace Zamo

#define ZAMO_VALUE(Type, qualifiedName)                                       \
 public:                                                                      \
  using Self = Type;                                                          \
  using ZamoValueTag = void;                                                  \
  static constexpr char const* zamoTypeName = qualifiedName;                  \
  bool operator==(Type const&) const = default;                               \
  friend std::size_t zamoHash(Type const& v) { return ::Zamo::hashValue(v); } \
  ZAMO_MEMBERS_BEGIN()

#define ZAMO_FIELD(T, name, ...)                                     \
 public:                                                             \
  T const& name() const { return name##_; }                          \
  void name##Is(T const& v) { ::Zamo::fieldSet(*this, name##_, v); } \
  static constexpr auto zamoMember(ZAMO_MEMBER_INDEX()) {            \
    return ::Zamo::Field<Self, T>{#name, &Self::name##_};            \
  }                                                                  \
                                                                     \
 private:                                                            \
  T name##_ { __VA_ARGS__ }

// For value types whose users build them from text: a constructor that parses the text form
// (consuming what it reads).
#define ZAMO_VALUE_TEXT(Type) \
 public:                      \
  explicit Type(::Zamo::CharRange& in) : Type(::Zamo::TextForm<Type>::parse(in)) {}

// Beside a value type that users print by name, in the type's own namespace: valueToStrep, the
// text form, and the stream output that writes it. Both are reached by qualified name
// (FlowTracking::valueToStrep(v)) as well as by argument.
#define ZAMO_VALUE_TEXT_FUNCTIONS(Type)                                         \
  inline std::string valueToStrep(Type const& v) { return ::Zamo::toStrep(v); } \
  inline std::ostream& operator<<(std::ostream& os, Type const& v) {            \
    return os << ::Zamo::toStrep(v);                                            \
  }

// Names for the values of an enumeration, for its text form.
#define ZAMO_ENUM_NAMES(E, ...)                              \
  inline constexpr auto zamoEnumNames(E) {                   \
    using enum E;                                            \
    return std::array{ZAMO_ENUM_NAME_LIST_(E, __VA_ARGS__)}; \
  }

#define ZAMO_ENUM_NAME_(E, v) \
  ::Zamo::EnumName<E> { v, #v }
#define ZAMO_ENUM_NAME_LIST_(E, ...) ZAMO_FOR_EACH_(ZAMO_ENUM_NAME_, E, __VA_ARGS__)

// ZAMO_FOR_EACH_(M, A, x1, x2, ...) expands to M(A, x1), M(A, x2), ... (up to 40 items).
#define ZAMO_FE_1(M, A, x) M(A, x)
#define ZAMO_FE_2(M, A, x, ...) M(A, x), ZAMO_FE_1(M, A, __VA_ARGS__)
#define ZAMO_FE_3(M, A, x, ...) M(A, x), ZAMO_FE_2(M, A, __VA_ARGS__)
#define ZAMO_FE_4(M, A, x, ...) M(A, x), ZAMO_FE_3(M, A, __VA_ARGS__)
#define ZAMO_FE_5(M, A, x, ...) M(A, x), ZAMO_FE_4(M, A, __VA_ARGS__)
#define ZAMO_FE_6(M, A, x, ...) M(A, x), ZAMO_FE_5(M, A, __VA_ARGS__)
#define ZAMO_FE_7(M, A, x, ...) M(A, x), ZAMO_FE_6(M, A, __VA_ARGS__)
#define ZAMO_FE_8(M, A, x, ...) M(A, x), ZAMO_FE_7(M, A, __VA_ARGS__)
#define ZAMO_FE_9(M, A, x, ...) M(A, x), ZAMO_FE_8(M, A, __VA_ARGS__)
#define ZAMO_FE_10(M, A, x, ...) M(A, x), ZAMO_FE_9(M, A, __VA_ARGS__)
#define ZAMO_FE_11(M, A, x, ...) M(A, x), ZAMO_FE_10(M, A, __VA_ARGS__)
#define ZAMO_FE_12(M, A, x, ...) M(A, x), ZAMO_FE_11(M, A, __VA_ARGS__)
#define ZAMO_FE_13(M, A, x, ...) M(A, x), ZAMO_FE_12(M, A, __VA_ARGS__)
#define ZAMO_FE_14(M, A, x, ...) M(A, x), ZAMO_FE_13(M, A, __VA_ARGS__)
#define ZAMO_FE_15(M, A, x, ...) M(A, x), ZAMO_FE_14(M, A, __VA_ARGS__)
#define ZAMO_FE_16(M, A, x, ...) M(A, x), ZAMO_FE_15(M, A, __VA_ARGS__)
#define ZAMO_FE_17(M, A, x, ...) M(A, x), ZAMO_FE_16(M, A, __VA_ARGS__)
#define ZAMO_FE_18(M, A, x, ...) M(A, x), ZAMO_FE_17(M, A, __VA_ARGS__)
#define ZAMO_FE_19(M, A, x, ...) M(A, x), ZAMO_FE_18(M, A, __VA_ARGS__)
#define ZAMO_FE_20(M, A, x, ...) M(A, x), ZAMO_FE_19(M, A, __VA_ARGS__)
#define ZAMO_FE_21(M, A, x, ...) M(A, x), ZAMO_FE_20(M, A, __VA_ARGS__)
#define ZAMO_FE_22(M, A, x, ...) M(A, x), ZAMO_FE_21(M, A, __VA_ARGS__)
#define ZAMO_FE_23(M, A, x, ...) M(A, x), ZAMO_FE_22(M, A, __VA_ARGS__)
#define ZAMO_FE_24(M, A, x, ...) M(A, x), ZAMO_FE_23(M, A, __VA_ARGS__)
#define ZAMO_FE_25(M, A, x, ...) M(A, x), ZAMO_FE_24(M, A, __VA_ARGS__)
#define ZAMO_FE_26(M, A, x, ...) M(A, x), ZAMO_FE_25(M, A, __VA_ARGS__)
#define ZAMO_FE_27(M, A, x, ...) M(A, x), ZAMO_FE_26(M, A, __VA_ARGS__)
#define ZAMO_FE_28(M, A, x, ...) M(A, x), ZAMO_FE_27(M, A, __VA_ARGS__)
#define ZAMO_FE_29(M, A, x, ...) M(A, x), ZAMO_FE_28(M, A, __VA_ARGS__)
#define ZAMO_FE_30(M, A, x, ...) M(A, x), ZAMO_FE_29(M, A, __VA_ARGS__)
#define ZAMO_FE_31(M, A, x, ...) M(A, x), ZAMO_FE_30(M, A, __VA_ARGS__)
#define ZAMO_FE_32(M, A, x, ...) M(A, x), ZAMO_FE_31(M, A, __VA_ARGS__)
#define ZAMO_FE_33(M, A, x, ...) M(A, x), ZAMO_FE_32(M, A, __VA_ARGS__)
#define ZAMO_FE_34(M, A, x, ...) M(A, x), ZAMO_FE_33(M, A, __VA_ARGS__)
#define ZAMO_FE_35(M, A, x, ...) M(A, x), ZAMO_FE_34(M, A, __VA_ARGS__)
#define ZAMO_FE_36(M, A, x, ...) M(A, x), ZAMO_FE_35(M, A, __VA_ARGS__)
#define ZAMO_FE_37(M, A, x, ...) M(A, x), ZAMO_FE_36(M, A, __VA_ARGS__)
#define ZAMO_FE_38(M, A, x, ...) M(A, x), ZAMO_FE_37(M, A, __VA_ARGS__)
#define ZAMO_FE_39(M, A, x, ...) M(A, x), ZAMO_FE_38(M, A, __VA_ARGS__)
#define ZAMO_FE_40(M, A, x, ...) M(A, x), ZAMO_FE_39(M, A, __VA_ARGS__)
#define ZAMO_FE_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, \
                      _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32,  \
                      _33, _34, _35, _36, _37, _38, _39, _40, NAME, ...)                          \
  NAME
#define ZAMO_FOR_EACH_(M, A, ...)                                                              \
  ZAMO_FE_PICK_(__VA_ARGS__, ZAMO_FE_40, ZAMO_FE_39, ZAMO_FE_38, ZAMO_FE_37, ZAMO_FE_36,       \
                ZAMO_FE_35, ZAMO_FE_34, ZAMO_FE_33, ZAMO_FE_32, ZAMO_FE_31, ZAMO_FE_30,        \
                ZAMO_FE_29, ZAMO_FE_28, ZAMO_FE_27, ZAMO_FE_26, ZAMO_FE_25, ZAMO_FE_24,        \
                ZAMO_FE_23, ZAMO_FE_22, ZAMO_FE_21, ZAMO_FE_20, ZAMO_FE_19, ZAMO_FE_18,        \
                ZAMO_FE_17, ZAMO_FE_16, ZAMO_FE_15, ZAMO_FE_14, ZAMO_FE_13, ZAMO_FE_12,        \
                ZAMO_FE_11, ZAMO_FE_10, ZAMO_FE_9, ZAMO_FE_8, ZAMO_FE_7, ZAMO_FE_6, ZAMO_FE_5, \
                ZAMO_FE_4, ZAMO_FE_3, ZAMO_FE_2, ZAMO_FE_1)                                    \
  (M, A, __VA_ARGS__)
