#pragma once

#include "platform/net/AddrAndPort.h"
#include "platform/net/Ip6Addr.h"

namespace Pakto {

// An IPv6 address and a port, "[2001:db8::1]:4739" (see AddrAndPort).
using Ip6AndPort = AddrAndPort<Ip6Addr>;

}  // namespace Pakto
