#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace Zamo {

// The framework's hash mixing: folds one 32-bit word into a running seed.
constexpr std::uint32_t hashMix(std::uint32_t seed, std::uint32_t word) {
  word *= 0xcc9e2d51u;
  word = (word << 15) | (word >> 17);
  word *= 0x1b873593u;
  seed ^= word;
  seed = (seed << 13) | (seed >> 19);
  return seed * 5 + 0xe6546b64u;
}

// Hash of a key in the framework's collections. Integers and enumerations hash by value; a type
// of its own declares `std::size_t zamoHash(T const&)` beside it.
template <class T, class = void>
struct Hash {
  std::size_t operator()(T const& v) const {
    if constexpr (requires { zamoHash(v); }) {
      return zamoHash(v);
    } else if constexpr (std::is_enum_v<T>) {
      return std::hash<std::underlying_type_t<T>>()(static_cast<std::underlying_type_t<T>>(v));
    } else {
      return std::hash<T>()(v);
    }
  }
};

}  // namespace Zamo
