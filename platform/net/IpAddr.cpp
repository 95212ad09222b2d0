#include "platform/net/IpAddr.h"

#include <arpa/inet.h>

#include "platform/net/NetText.h"

namespace Pakto {

IpAddr::IpAddr(std::string_view text) {
  // inet_pton reads up to a NUL, so an embedded NUL would let trailing bytes pass unseen.
  std::string s(text);
  in_addr a{};
  if (s.size() != std::char_traits<char>::length(s.c_str()) ||
      inet_pton(AF_INET, s.c_str(), &a) != 1)
    detail::throwInvalidText(text, zamoTypeName);
  value_ = ntohl(a.s_addr);
}

std::string IpAddr::stringValue() const {
  in_addr a{};
  a.s_addr = htonl(value_);
  char buf[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &a, buf, sizeof buf);
  return buf;
}

}  // namespace Pakto
