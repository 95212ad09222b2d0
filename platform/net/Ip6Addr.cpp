#include "platform/net/Ip6Addr.h"

#include <arpa/inet.h>

#include <cstring>

#include "platform/net/NetText.h"

namespace Pakto {

Ip6Addr::Ip6Addr(std::string_view text) {
  // inet_pton reads up to a NUL, so an embedded NUL would let trailing bytes pass unseen.
  std::string s(text);
  in6_addr a{};
  if (s.size() != std::char_traits<char>::length(s.c_str()) ||
      inet_pton(AF_INET6, s.c_str(), &a) != 1)
    detail::throwInvalidText(text, zamoTypeName);
  std::memcpy(bytes_.data(), &a, bytes_.size());
}

std::string Ip6Addr::stringValue() const {
  in6_addr a{};
  std::memcpy(&a, bytes_.data(), bytes_.size());
  char buf[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, &a, buf, sizeof buf);
  return buf;
}

std::size_t zamoHash(Ip6Addr const& a) {
  std::uint32_t seed = 0;
  auto const& b = a.bytes();
  for (std::size_t i = 0; i < b.size(); i += 4) {
    std::uint32_t word;
    std::memcpy(&word, b.data() + i, sizeof word);
    seed = Zamo::hashMix(seed, word);
  }
  return seed;
}

}  // namespace Pakto
