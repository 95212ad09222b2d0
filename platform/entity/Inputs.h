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
// ZAMO_KEYED_INPUTS adds, for a machine that a parent keeps under a key, zamoInputsEqual: whether
// the machine was built from these inputs, given as an Inputs or one by one without the key. A
// parent's find-or-create hands Zamo::childIs the Inputs it wants.

#include <type_traits>
#include <utility>

namespace Zamo {

// Whether `a...` are a machine's inputs one by one (not an Inputs already).
template <class In, class... A>
concept inputsInOrder =
    !(sizeof...(A) == 1 && (std::is_same_v<std::remove_cvref_t<A>, In> && ...)) &&
    requires(A const&... a) {
  In{a...};
};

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
