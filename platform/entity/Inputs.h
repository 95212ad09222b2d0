#pragma once

// A machine's inputs: what it is built from, declared once as a struct of named members with a
// defaulted comparison, and held by the machine.
//
//   struct Inputs {
//     Pellix::String ftName;
//     Pellix::Ptr<FlowTrackerConfig const> ftConfig;
//     ConfigSmBase* configSm = nullptr;
//     bool operator==(Inputs const&) const = default;
//   };
//   static Pellix::Ptr<FtConfigSm> FtConfigSmIs(Inputs const& in);
//   explicit FtConfigSm(Inputs const& in);
//   Inputs const& inputs() const { return in_; }
//   ZAMO_KEYED_INPUTS(FtConfigSm, FtConfigSmIs, ftName);
//
// ZAMO_INPUTS(Type, creator) lets the constructor and the creator also take the inputs one by
// one, in the order of the members, as callers wrote before the inputs had names.
// ZAMO_KEYED_INPUTS adds, for a machine that a parent keeps under one of its inputs (the key,
// which is the first member), zamoInputsEqual: whether the machine was built from these inputs,
// given as an Inputs or one by one without the key. ZAMO_COMPARED_INPUTS does the same for a
// machine kept under something else, with every input one by one. A parent's find-or-create
// hands Zamo::childIs the Inputs it wants.
//
// A machine whose re-instantiation error says which input differs names its members in
// `static constexpr char const* names[]`, in order, and asks firstDifference(in, inputs()).

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Zamo {

namespace detail {
// Stands for one more input of any type.
struct AnyInput {
  template <class T>
  operator T() const;
};
}  // namespace detail

// Whether an `In` can be braced from `a...`, member by member.
template <class In, class... A>
concept bracedFrom = requires(A const&... a) {
  In{a...};
};

// Whether `a...` are all of a machine's inputs, one by one (not an Inputs already).
template <class In, class... A>
concept inputsInOrder =
    !(sizeof...(A) == 1 && (std::is_same_v<std::remove_cvref_t<A>, In> && ...)) &&
    bracedFrom<In, A...> && !bracedFrom<In, A..., detail::AnyInput>;

namespace detail {

template <class In, std::size_t... I>
constexpr bool bracedFromCount(std::index_sequence<I...>) {
  return requires { In{(void(I), AnyInput{})...}; };
}

// Whether `In` has exactly `n` members.
template <class In, std::size_t n>
constexpr bool hasMembers = bracedFromCount<In>(std::make_index_sequence<n>{}) &&
                            !bracedFromCount<In>(std::make_index_sequence<n + 1>{});

// The index of the first true of `differs`, or its count.
template <class... B>
constexpr std::size_t firstTrue(B... differs) {
  std::size_t i = 0;
  ((differs ? false : (++i, true)) && ...);
  return i;
}

template <std::size_t n, class In>
std::size_t firstDifferingMember(In const& a, In const& b) {
  if constexpr (n == 1) {
    auto const& [a0] = a;
    auto const& [b0] = b;
    return firstTrue(a0 != b0);
  } else if constexpr (n == 2) {
    auto const& [a0, a1] = a;
    auto const& [b0, b1] = b;
    return firstTrue(a0 != b0, a1 != b1);
  } else if constexpr (n == 3) {
    auto const& [a0, a1, a2] = a;
    auto const& [b0, b1, b2] = b;
    return firstTrue(a0 != b0, a1 != b1, a2 != b2);
  } else if constexpr (n == 4) {
    auto const& [a0, a1, a2, a3] = a;
    auto const& [b0, b1, b2, b3] = b;
    return firstTrue(a0 != b0, a1 != b1, a2 != b2, a3 != b3);
  } else {
    static_assert(n == 5, "inputs of one to five members");
    auto const& [a0, a1, a2, a3, a4] = a;
    auto const& [b0, b1, b2, b3, b4] = b;
    return firstTrue(a0 != b0, a1 != b1, a2 != b2, a3 != b3, a4 != b4);
  }
}

}  // namespace detail

// The name of the first member, in declaration order, in which `a` differs from `b`; null when
// they are equal.
template <class In>
char const* firstDifference(In const& a, In const& b) {
  constexpr std::size_t n = std::size(In::names);
  static_assert(detail::hasMembers<In, n>, "one name for each member of the inputs");
  std::size_t const i = detail::firstDifferingMember<n>(a, b);
  return i < n ? In::names[i] : nullptr;
}

}  // namespace Zamo

#define ZAMO_INPUTS(Type, creator)                                                      \
 public:                                                                                \
  template <class... A>                                                                 \
  requires ::Zamo::inputsInOrder<Inputs, A...>                                          \
  explicit Type(A const&... in) : Type(Inputs{in...}) {}                                \
  template <class... A>                                                                 \
  requires ::Zamo::inputsInOrder<Inputs, A...>                                          \
  static ::Pellix::Ptr<Type> creator(A const&... in) { return creator(Inputs{in...}); } \
  static_assert(std::is_aggregate_v<Inputs>, "a machine's inputs are a plain struct")

#define ZAMO_KEYED_INPUTS(Type, creator, key)                                                    \
 public:                                                                                         \
  static_assert(offsetof(Inputs, key) == 0,                                                      \
                "the key of ZAMO_KEYED_INPUTS is the first member of the inputs, which the "     \
                "others follow in order");                                                       \
  bool zamoInputsEqual(Inputs const& in) const { return in == inputs(); }                        \
  template <class... A>                                                                          \
  requires ::Zamo::inputsInOrder<Inputs, decltype(Inputs::key), A...>                            \
  bool zamoInputsEqual(A const&... in) const { return Inputs{inputs().key, in...} == inputs(); } \
  ZAMO_INPUTS(Type, creator)

#define ZAMO_COMPARED_INPUTS(Type, creator)                                        \
 public:                                                                           \
  bool zamoInputsEqual(Inputs const& in) const { return in == inputs(); }          \
  template <class... A>                                                            \
  requires ::Zamo::inputsInOrder<Inputs, A...>                                     \
  bool zamoInputsEqual(A const&... in) const { return Inputs{in...} == inputs(); } \
  ZAMO_INPUTS(Type, creator)
