#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Export.h"
#include "platform/net/Ip6Addr.h"

namespace Pakto {

// An IPv6 address with the length of its prefix, as an interface address is configured
// ("2001:db8::1/64"). The address keeps its host bits. The default is ::/0. A plain value: copy
// freely, any thread.
class PELLIX_EXPORT Ip6AddrWithMask {
 public:
  static constexpr char const* zamoTypeName = "Pakto::Ip6AddrWithMask";
  static constexpr std::uint8_t minMaskLen = 0;
  static constexpr std::uint8_t maxMaskLen = 128;

  constexpr Ip6AddrWithMask() = default;
  // Raises Zamo::RangeException when maskLen is above maxMaskLen.
  Ip6AddrWithMask(Ip6Addr const& addr, unsigned maskLen);
  // Reads "address/length"; raises Zamo::ParseException naming the text when it has not that
  // form, Zamo::RangeException when the length is above maxMaskLen.
  explicit Ip6AddrWithMask(std::string_view text);

  constexpr Ip6Addr const& addr() const { return addr_; }
  constexpr std::uint8_t maskLen() const { return maskLen_; }
  std::string stringValue() const;

  constexpr bool operator==(Ip6AddrWithMask const&) const = default;
  // By address, then by length.
  constexpr std::strong_ordering operator<=>(Ip6AddrWithMask const&) const = default;

 private:
  Ip6Addr addr_;
  std::uint8_t maskLen_ = 0;
};

inline std::string zamoDisplay(Ip6AddrWithMask const& a) { return a.stringValue(); }
PELLIX_EXPORT std::size_t zamoHash(Ip6AddrWithMask const& a);

}  // namespace Pakto

namespace Zamo {

// '2001:db8::1/64'.
template <>
struct TextForm<Pakto::Ip6AddrWithMask> {
  static void print(std::string& out, Pakto::Ip6AddrWithMask const& v) {
    printQuoted(out, v.stringValue());
  }
  static Pakto::Ip6AddrWithMask parse(CharRange& in) {
    return Pakto::Ip6AddrWithMask(parseQuoted(in));
  }
};

}  // namespace Zamo
