/*
 * Registers the network value types under the module Pakto in a single declaration.
 */
#include <memory>

#include "platform/entity/Reflection.h"
#include "platform/net/AddressFamily.h"
#include "platform/net/DscpValue.h"
#include "platform/net/HostAndPort.h"
#include "platform/net/IntfId.h"
#include "platform/net/Ip6AddrWithMask.h"
#include "platform/net/Ip6AndPort.h"
#include "platform/net/IpAndPort.h"

// AddressFamily is an enum and cannot carry a static zamoTypeName member as the address classes
// do, so its name is passed as an argument.
ZAMO_MODULE(Pakto, Zamo::valueType<Pakto::IntfId>(), Zamo::valueType<Pakto::IpAddr>(),
            Zamo::valueType<Pakto::Ip6Addr>(), Zamo::valueType<Pakto::Ip6AddrWithMask>(),
            Zamo::valueType<Pakto::IpAndPort>(), Zamo::valueType<Pakto::Ip6AndPort>(),
            Zamo::valueType<Pakto::HostAndPort>(), Zamo::valueType<Pakto::DscpValue>(),
            Zamo::valueType<Pakto::AddressFamily>("Pakto::AddressFamily"));
