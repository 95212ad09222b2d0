#pragma once

#include <cstdint>

#include "platform/entity/Value.h"

namespace Acl {

// The address family an access list filters; selects which of a flow group's lists applies.
enum AclType : std::uint8_t {
  aclTypeIpv4 = 0,
  aclTypeIpv6 = 1,
};
ZAMO_ENUM_NAMES(AclType, aclTypeIpv4, aclTypeIpv6)

}  // namespace Acl
