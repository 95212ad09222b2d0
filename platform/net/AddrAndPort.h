#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Export.h"
#include "platform/entity/Errors.h"
#include "platform/entity/Hash.h"
#include "platform/entity/Text.h"
#include "platform/net/Ip6Addr.h"
#include "platform/net/IpAddr.h"
#include "platform/net/NetText.h"

namespace Pakto {

// An address and a port: where a collector listens. One template serves both families; use the
// names IpAndPort and Ip6AndPort. The text is "10.0.0.1:2055" or "[2001:db8::1]:4739". The
// default is the zero address and port 0. A plain value: copy freely, any thread.
template <class A>
class AddrAndPort {
 public:
  static constexpr char const* zamoTypeName =
      std::is_same_v<A, IpAddr> ? "Pakto::IpAndPort" : "Pakto::Ip6AndPort";

  constexpr AddrAndPort() = default;
  constexpr AddrAndPort(A const& addr, std::uint16_t port) : addr_(addr), port_(port) {}
  // Reads the text form above; raises Zamo::ParseException naming the text when it has not that
  // form, Zamo::RangeException when the port is above 65535.
  explicit AddrAndPort(std::string_view text) {
    auto [hostText, portNum] = detail::splitHostPort(text, zamoTypeName);
    try {
      addr_ = A(hostText);
    } catch (Zamo::ParseException const&) {
      detail::throwInvalidText(text, zamoTypeName);
    }
    port_ = portNum;
  }

  constexpr A const& addr() const { return addr_; }
  constexpr std::uint16_t port() const { return port_; }
  std::string stringValue() const { return detail::joinHostPort(addr_.stringValue(), port_); }

  constexpr bool operator==(AddrAndPort const&) const = default;
  // By address, then by port.
  constexpr std::strong_ordering operator<=>(AddrAndPort const&) const = default;

 private:
  A addr_;
  std::uint16_t port_ = 0;
};

template <class A>
std::string zamoDisplay(AddrAndPort<A> const& v) {
  return v.stringValue();
}
template <class A>
std::size_t zamoHash(AddrAndPort<A> const& v) {
  return Zamo::hashMix(std::uint32_t(zamoHash(v.addr())), v.port());
}

}  // namespace Pakto

namespace Zamo {

// '10.0.0.1:2055', '[2001:db8::1]:4739'.
template <class A>
struct TextForm<Pakto::AddrAndPort<A>> {
  static void print(std::string& out, Pakto::AddrAndPort<A> const& v) {
    printQuoted(out, v.stringValue());
  }
  static Pakto::AddrAndPort<A> parse(CharRange& in) {
    return Pakto::AddrAndPort<A>(parseQuoted(in));
  }
};

}  // namespace Zamo
