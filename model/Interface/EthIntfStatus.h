#pragma once

#include <cstdint>
#include <string>

#include "model/Interface/IntfStatus.h"

namespace Interface {

// The state of an Ethernet link. Only linkStatusUp counts as running.
enum EthLinkStatus : std::uint8_t {
  linkStatusUnknown = 0,
  linkStatusDown = 1,
  linkStatusUp = 2,
};
ZAMO_ENUM_NAMES(EthLinkStatus, linkStatusUnknown, linkStatusDown, linkStatusUp)

// The status of an Ethernet-like interface: the generic status and its link state. Physical
// ports, port-channels and sub-interfaces all have one.
class PELLIX_EXPORT EthIntfStatus : public IntfStatus {
  ZAMO_DERIVED_ENTITY(EthIntfStatus, IntfStatus, "Interface::EthIntfStatus");
  ZAMO_ATTRIBUTE(390, EthLinkStatus, linkStatus, linkStatusUnknown);

 public:
  explicit EthIntfStatus(Pakto::IntfId const& intfId) : IntfStatus(intfId) {}
  explicit EthIntfStatus(std::string const& name) : IntfStatus(name) {}
};

}  // namespace Interface
