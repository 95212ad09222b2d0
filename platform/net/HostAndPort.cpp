/*
 * Parses host-and-port text, copying the host out of the caller's buffer.
 */
#include "platform/net/HostAndPort.h"

namespace Pakto {

HostAndPort::HostAndPort(std::string_view text) {
  auto [hostText, portNum] = detail::splitHostPort(text, zamoTypeName);
  host_ = std::string(hostText);
  port_ = portNum;
}

}  // namespace Pakto
