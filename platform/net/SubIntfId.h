#pragma once

#include "platform/core/Export.h"
#include "platform/net/IntfId.h"

namespace Pakto {

// The kind test of a sub-interface: the name of an Ethernet interface or port-channel, a dot and a
// number, e.g. "Ethernet4/2.7" or "Port-Channel7.2". Numbers are one or more decimal digits. The
// kinds exclude each other: a sub-interface is neither Ethernet nor a port-channel. No side
// effects; any thread.
class PELLIX_EXPORT SubIntfId {
 public:
  static bool isSubIntfId(IntfId const& id);
};

}  // namespace Pakto
