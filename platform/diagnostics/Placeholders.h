#pragma once

// Filling a message's placeholders. A log format or a trace format is text written by the
// programmer; its arguments come from anywhere (names an operator typed, addresses from the
// network), so an argument is only ever copied in, never read as a format.
//
//   %s  the next argument's display text (Zamo::displayText)
//   %x  the next argument in lower-case hexadecimal when it is an integer or an enumeration
//       (a negative number as its two's complement, as printf does), else its display text
//   %%  a single %
// Any other % is copied as it is. A placeholder with no argument left becomes empty text;
// arguments beyond the last placeholder are dropped.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Export.h"
#include "platform/entity/Text.h"

namespace Zamo {

// One argument, already turned into text: `hex` is empty unless the argument is a number.
struct FormatArg {
  std::string text;
  std::string hex;
};

PELLIX_EXPORT std::string hexText(std::uint64_t bits);

template <class T>
FormatArg formatArg(T const& v) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    using U = std::make_unsigned_t<T>;
    return {displayText(v), hexText(std::uint64_t(U(v)))};
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::make_unsigned_t<std::underlying_type_t<T>>;
    std::string hex = hexText(std::uint64_t(U(v)));
    if constexpr (HasTextForm<T>) {
      return {displayText(v), std::move(hex)};
    } else {  // an enumeration without names shows its number
      return {displayText(std::underlying_type_t<T>(v)), std::move(hex)};
    }
  } else {
    return {displayText(v), {}};
  }
}

// The format with its placeholders filled from `args` in order. Never fails.
PELLIX_EXPORT std::string fillPlaceholders(std::string_view format,
                                           std::span<FormatArg const> args);

}  // namespace Zamo
