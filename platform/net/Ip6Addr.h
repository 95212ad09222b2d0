#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Export.h"
#include "platform/entity/Hash.h"
#include "platform/entity/Text.h"

namespace Pakto {

// An IPv6 address, held as its sixteen bytes in network order. The default is ::. Ordered by
// those bytes. A plain value: copy freely, any thread.
class PELLIX_EXPORT Ip6Addr {
 public:
  static constexpr char const* zamoTypeName = "Pakto::Ip6Addr";
  using Bytes = std::array<std::uint8_t, 16>;

  constexpr Ip6Addr() = default;
  constexpr explicit Ip6Addr(Bytes const& bytes) : bytes_(bytes) {}
  // Reads IPv6 text in any of its standard forms ("2001:db8::1", "::ffff:10.0.0.1"); raises
  // Zamo::ParseException naming the text when it is not an IPv6 address.
  explicit Ip6Addr(std::string_view text);

  constexpr Bytes const& bytes() const { return bytes_; }
  // ff00::/8.
  constexpr bool isMulticast() const { return bytes_[0] == 0xff; }
  // Link-local unicast, fe80::/10.
  constexpr bool isLinkLocal() const { return bytes_[0] == 0xfe && (bytes_[1] & 0xc0) == 0x80; }
  // The canonical text: lower-case hexadecimal, the longest run of zero groups shortened to ::.
  std::string stringValue() const;

  constexpr bool operator==(Ip6Addr const&) const = default;
  constexpr std::strong_ordering operator<=>(Ip6Addr const&) const = default;

 private:
  Bytes bytes_{};
};

// ::, the unspecified address.
inline constexpr Ip6Addr ip6AddrZero{};
// ff02::1, all nodes on the link.
inline constexpr Ip6Addr ip6AddrAllNodes{
    Ip6Addr::Bytes{0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}};

inline std::string zamoDisplay(Ip6Addr const& a) { return a.stringValue(); }
PELLIX_EXPORT std::size_t zamoHash(Ip6Addr const& a);

}  // namespace Pakto

namespace Zamo {

// '2001:db8::1'.
template <>
struct TextForm<Pakto::Ip6Addr> {
  static void print(std::string& out, Pakto::Ip6Addr const& v) {
    printQuoted(out, v.stringValue());
  }
  static Pakto::Ip6Addr parse(CharRange& in) { return Pakto::Ip6Addr(parseQuoted(in)); }
};

}  // namespace Zamo
