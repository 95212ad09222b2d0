#pragma once

#include "platform/core/Export.h"
#include "platform/net/IntfId.h"

namespace Pakto {

// The kind test of an Ethernet interface: "Ethernet" followed by numbers joined by single slashes,
// e.g. "Ethernet3" or "Ethernet3/1/2". Numbers are one or more decimal digits. The kinds exclude
// each other: a sub-interface is neither Ethernet nor a port-channel. No side effects; any thread.
class PELLIX_EXPORT EthIntfId {
 public:
  static bool isEthIntfId(IntfId const& id);
};

}  // namespace Pakto
