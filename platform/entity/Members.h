#pragma once

// Member lists: how one line per member yields a list that generic code can walk.
//
// A class opens with ZAMO_MEMBERS_BEGIN(). Each member macro after it then defines a static
// function zamoMember(Index<n>) for the next n, returning the member's descriptor. forEachMember
// walks them in declaration order by calling zamoMember(Index<0>), zamoMember(Index<1>), ... until
// there is none. Nothing is generated outside the class and nothing is stored per object.

#include <cstddef>
#include <utility>

namespace Zamo {

template <std::size_t N>
struct Index {};

template <class T, std::size_t I>
concept HasMember = requires {
  T::zamoMember(Index<I>{});
};

template <class T, std::size_t I = 0, class F>
constexpr void forEachMember(F&& f) {
  if constexpr (HasMember<T, I>) {
    f(T::zamoMember(Index<I>{}));
    forEachMember<T, I + 1>(std::forward<F>(f));
  }
}

template <class T, std::size_t I = 0>
constexpr std::size_t memberCount() {
  if constexpr (HasMember<T, I>)
    return memberCount<T, I + 1>();
  else
    return I;
}

}  // namespace Zamo

#define ZAMO_MEMBERS_BEGIN() static constexpr int zamoMemberBase_ = __COUNTER__

#define ZAMO_MEMBER_INDEX() ::Zamo::Index<__COUNTER__ - zamoMemberBase_ - 1>
