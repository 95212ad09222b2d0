#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Export.h"
#include "platform/entity/Hash.h"
#include "platform/entity/Text.h"
#include "platform/net/NetText.h"

namespace Pakto {

// A host, named as configured (a host name or an address; any text), and a port. The text is
// "collector.example:2055", or "[2001:db8::1]:4739" when the host holds a colon. The default is
// the empty host and port 0, which stands for "not configured". A plain value: copy freely, any
// thread.
class PELLIX_EXPORT HostAndPort {
 public:
  static constexpr char const* zamoTypeName = "Pakto::HostAndPort";
  HostAndPort() = default;
  HostAndPort(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}
  // Reads the text form above; raises Zamo::ParseException naming the text when it has not that
  // form, Zamo::RangeException when the port is above 65535.
  explicit HostAndPort(std::string_view text);

  std::string const& host() const { return host_; }
  std::uint16_t port() const { return port_; }
  std::string stringValue() const { return detail::joinHostPort(host_, port_); }

  bool operator==(HostAndPort const&) const = default;
  // By host, then by port.
  std::strong_ordering operator<=>(HostAndPort const&) const = default;

 private:
  std::string host_;
  std::uint16_t port_ = 0;
};

inline std::string zamoDisplay(HostAndPort const& v) { return v.stringValue(); }
inline std::size_t zamoHash(HostAndPort const& v) {
  return Zamo::hashMix(std::uint32_t(std::hash<std::string_view>()(v.host())), v.port());
}

}  // namespace Pakto

namespace Zamo {

// 'collector.example:2055'.
template <>
struct TextForm<Pakto::HostAndPort> {
  static void print(std::string& out, Pakto::HostAndPort const& v) {
    printQuoted(out, v.stringValue());
  }
  static Pakto::HostAndPort parse(CharRange& in) { return Pakto::HostAndPort(parseQuoted(in)); }
};

}  // namespace Zamo
