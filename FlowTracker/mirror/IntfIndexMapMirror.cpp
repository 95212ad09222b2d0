/*
 * Supplies the creation functions of the interface-index map mirror. The static functions of the
 * holder, source and destination classes build the objects through Zamo::create, and the free
 * factories only forward to them, so a change in how an object is made belongs in the static ones.
 */
#include "FlowTracker/mirror/IntfIndexMapMirror.h"

namespace FlowTracking {

Pellix::Ptr<IntfIndexMapSyncInfoHolder> IntfIndexMapSyncInfoHolder::IntfIndexMapSyncInfoHolderIs() {
  return Zamo::create<IntfIndexMapSyncInfoHolder>();
}

Pellix::Ptr<IntfIndexMapXtSrcSm> IntfIndexMapXtSrcSm::IntfIndexMapXtSrcSmIs(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<IntfIndexMapSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<IntfIndexMap const> const& src) {
  // Nothing is checked here; the exception the header promises for a null holder or source has to
  // come from constructing the machine.
  return Zamo::create<IntfIndexMapXtSrcSm>(signalSm, syncInfoHolderSrc, src);
}

Pellix::Ptr<IntfIndexMapXtDstSm> IntfIndexMapXtDstSm::IntfIndexMapXtDstSmIs(
    Pellix::String const& name, Pellix::Ptr<IntfIndexMapSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<IntfIndexMap> const& dst) {
  return Zamo::create<IntfIndexMapXtDstSm>(name, syncInfoHolderDst, dst);
}

// The arguments repeat those of MIRROR_TRANSPORT in the header, less the record and holder types,
// and must stay in step with them.
MIRROR_TRANSPORT_DEFINITIONS(IntfIndexMap, IntfIndexMap, IntfIndexMap, xtIntfIndexMapSmFactory)

Pellix::Ptr<IntfIndexMapSyncInfoHolder> intfIndexMapSyncInfoHolderFactory() {
  return IntfIndexMapSyncInfoHolder::IntfIndexMapSyncInfoHolderIs();
}

Pellix::Ptr<IntfIndexMapXtSrcSm> intfIndexMapXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<IntfIndexMapSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<IntfIndexMap const> const& src) {
  return IntfIndexMapXtSrcSm::IntfIndexMapXtSrcSmIs(signalSm, syncInfoHolderSrc, src);
}

Pellix::Ptr<IntfIndexMapXtDstSm> intfIndexMapXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<IntfIndexMapSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<IntfIndexMap> const& dst) {
  return IntfIndexMapXtDstSm::IntfIndexMapXtDstSmIs(name, syncInfoHolderDst, dst);
}

}  // namespace FlowTracking
