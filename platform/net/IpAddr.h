#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Export.h"
#include "platform/entity/Hash.h"
#include "platform/entity/Text.h"

namespace Pakto {

// An IPv4 address, held as a number in host byte order. The default is 0.0.0.0. A plain value:
// copy freely, any thread.
class PELLIX_EXPORT IpAddr {
 public:
  static constexpr char const* zamoTypeName = "Pakto::IpAddr";
  constexpr IpAddr() = default;
  constexpr explicit IpAddr(std::uint32_t hostOrder) : value_(hostOrder) {}
  // Reads dotted-decimal text ("10.0.0.1"); raises Zamo::ParseException naming the text when it
  // is not an IPv4 address.
  explicit IpAddr(std::string_view text);

  constexpr std::uint32_t value() const { return value_; }
  // 224.0.0.0/4.
  constexpr bool isMulticast() const { return (value_ >> 28) == 0xe; }
  // Dotted decimal.
  std::string stringValue() const;

  constexpr bool operator==(IpAddr const&) const = default;
  constexpr std::strong_ordering operator<=>(IpAddr const&) const = default;

 private:
  std::uint32_t value_ = 0;
};

inline std::string zamoDisplay(IpAddr const& a) { return a.stringValue(); }
inline std::size_t zamoHash(IpAddr const& a) { return Zamo::hashMix(0, a.value()); }

}  // namespace Pakto

namespace Zamo {

// '10.0.0.1'.
template <>
struct TextForm<Pakto::IpAddr> {
  static void print(std::string& out, Pakto::IpAddr const& v) { printQuoted(out, v.stringValue()); }
  static Pakto::IpAddr parse(CharRange& in) { return Pakto::IpAddr(parseQuoted(in)); }
};

}  // namespace Zamo
