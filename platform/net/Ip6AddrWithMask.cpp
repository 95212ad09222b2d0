/*
 * Builds, prints and hashes an IPv6 address with its prefix length. The text constructor splits at
 * the last slash, checks the length first and leaves the address syntax to Ip6Addr.
 */
#include "platform/net/Ip6AddrWithMask.h"

#include <charconv>

#include "platform/entity/Errors.h"
#include "platform/net/NetText.h"

namespace Pakto {

namespace {

[[noreturn]] void throwMaskRange() {
  Zamo::throwRangeException(
      "Pakto::Ip6AddrWithMask::maskLen < Pakto::Ip6AddrWithMask::minMaskLen or > "
      "Pakto::Ip6AddrWithMask::maxMaskLen not allowed");
}

}  // namespace

Ip6AddrWithMask::Ip6AddrWithMask(Ip6Addr const& addr, unsigned maskLen) : addr_(addr) {
  if (maskLen > maxMaskLen) throwMaskRange();
  maskLen_ = std::uint8_t(maskLen);
}

Ip6AddrWithMask::Ip6AddrWithMask(std::string_view text) {
  auto slash = text.rfind('/');
  if (slash == std::string_view::npos) detail::throwInvalidText(text, zamoTypeName);
  std::string_view digits = text.substr(slash + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    detail::throwInvalidText(text, zamoTypeName);
  unsigned long len = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), len);
  // On overflow from_chars leaves len at 0, so without the error test a huge length would pass as
  // /0.
  if (r.ec == std::errc::result_out_of_range || len > maxMaskLen) throwMaskRange();
  // Ip6Addr's own error would name only the part before the slash; this one names the whole text
  // and this type.
  try {
    addr_ = Ip6Addr(text.substr(0, slash));
  } catch (Zamo::ParseException const&) {
    detail::throwInvalidText(text, zamoTypeName);
  }
  maskLen_ = std::uint8_t(len);
}

std::string Ip6AddrWithMask::stringValue() const {
  return addr_.stringValue() + '/' + std::to_string(maskLen_);
}

std::size_t zamoHash(Ip6AddrWithMask const& a) {
  return Zamo::hashMix(std::uint32_t(zamoHash(a.addr())), a.maskLen());
}

}  // namespace Pakto
