/*
 * Offers the map's creation as a free function forwarding to IntfIndexMapIs.
 */
#include "FlowTracker/root/IntfIndexMap.h"

namespace FlowTracking {

Pellix::Ptr<IntfIndexMap> intfIndexMapFactory() { return IntfIndexMap::IntfIndexMapIs(); }

}  // namespace FlowTracking
