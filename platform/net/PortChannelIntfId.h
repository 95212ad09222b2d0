#pragma once

#include "platform/core/Export.h"
#include "platform/net/IntfId.h"

namespace Pakto {

// The kind test of a port-channel (link aggregate): "Port-Channel" followed by a number, e.g.
// "Port-Channel7". Numbers are one or more decimal digits. The kinds exclude each other: a
// sub-interface is neither Ethernet nor a port-channel. No side effects; any thread.
class PELLIX_EXPORT PortChannelIntfId {
 public:
  static bool isPortChannelIntfId(IntfId const& id);
};

}  // namespace Pakto
