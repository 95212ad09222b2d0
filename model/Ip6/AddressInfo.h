#pragma once

#include "platform/core/Export.h"
#include "platform/entity/Value.h"
#include "platform/net/Ip6AddrWithMask.h"

namespace Ip6 {

// What an interface knows of one of its IPv6 addresses.
class PELLIX_EXPORT AddressInfo {
  ZAMO_VALUE(AddressInfo, "Ip6::AddressInfo");
  ZAMO_FIELD(Pakto::Ip6AddrWithMask, addr);

 public:
  AddressInfo() = default;
  explicit AddressInfo(Pakto::Ip6AddrWithMask const& addr) : addr_(addr) {}
};

}  // namespace Ip6
