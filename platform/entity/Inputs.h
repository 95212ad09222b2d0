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
// ZAMO_KEYED_INPUTS adds, for a machine that a parent keeps under one of its inputs (the key),
// zamoInputsEqual: whether the machine was built from these inputs, given as an Inputs or one by
// one without the key. ZAMO_COMPARED_INPUTS does the same for a machine kept under something
// else, with every input one by one. A parent's find-or-create hands Zamo::childIs the Inputs it
// wants.

#include <type_traits>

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
