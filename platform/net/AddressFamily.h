#pragma once

#include <cstdint>

#include "platform/entity/Value.h"

namespace Pakto {

// An address family; indexes per-family state. Prints by name.
enum AddressFamily : std::uint8_t {
  ipunknown = 0,
  ipv4 = 1,
  ipv6 = 2,
};

ZAMO_ENUM_NAMES(AddressFamily, ipunknown, ipv4, ipv6)

}  // namespace Pakto
