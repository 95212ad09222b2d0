#pragma once

// What every mirror record adds to its field list: equality by every field, the field
// constructor and the parser of the text form. Its text form and printing come from
// ZAMO_VALUE_TEXT_FUNCTIONS beside the record.

#include <ostream>
#include <string>
#include <utility>

#include "platform/entity/Text.h"
#include "platform/entity/Value.h"

namespace Mirror {

// Sets every field of `r` from `values`, in declaration order.
template <class R, class... A>
void fieldsIs(R& r, A&&... values) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((r.*(R::zamoMember(::Zamo::Index<I>{}).member) = std::forward<A>(values)), ...);
  }
  (std::index_sequence_for<A...>{});
}

}  // namespace Mirror

// The field constructor takes every field, in declaration order.
#define MIRROR_RECORD(R)                                                         \
 public:                                                                         \
  R() = default;                                                                 \
  template <class... A>                                                          \
  requires(sizeof...(A) > 1 &&                                                   \
           sizeof...(A) == ::Zamo::memberCount<R>()) explicit R(A&&... fields) { \
    ::Mirror::fieldsIs(*this, std::forward<A>(fields)...);                       \
  }                                                                              \
  ZAMO_VALUE_TEXT(R)                                                             \
  static bool isEq(R const& a, R const& b) { return a == b; }
