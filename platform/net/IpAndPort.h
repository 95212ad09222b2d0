#pragma once

#include "platform/net/AddrAndPort.h"
#include "platform/net/IpAddr.h"

namespace Pakto {

// An IPv4 address and a port, "10.0.0.1:2055" (see AddrAndPort).
using IpAndPort = AddrAndPort<IpAddr>;

}  // namespace Pakto
