/*
 * Provides the creators for the record holder and the two ends of the request mirror, and the
 * definitions of its transport. A change to the clear-counters value leaves the source end as a
 * record and is applied to the copy by the destination end. Each exported factory simply forwards
 * to the matching static creator.
 */
#include "FlowTracker/mirror/ConfigReqMirror.h"

namespace FlowTracking {

Pellix::Ptr<ConfigReqSyncInfoHolder> ConfigReqSyncInfoHolder::ConfigReqSyncInfoHolderIs() {
  return Zamo::create<ConfigReqSyncInfoHolder>();
}

// The request is taken as pointer to const, since this end only reads it; the destination end
// takes a modifiable copy to write.
Pellix::Ptr<ConfigReqXtSrcSm> ConfigReqXtSrcSm::ConfigReqXtSrcSmIs(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigReqSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<ConfigReq const> const& src) {
  return Zamo::create<ConfigReqXtSrcSm>(signalSm, syncInfoHolderSrc, src);
}

Pellix::Ptr<ConfigReqXtDstSm> ConfigReqXtDstSm::ConfigReqXtDstSmIs(
    Pellix::String const& name, Pellix::Ptr<ConfigReqSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<ConfigReq> const& dst) {
  return Zamo::create<ConfigReqXtDstSm>(name, syncInfoHolderDst, dst);
}

// Supplies the definitions for the MIRROR_TRANSPORT declaration in the header, so the names given
// in both must agree.
MIRROR_TRANSPORT_DEFINITIONS(ConfigReq, ConfigReq, ConfigReq, xtConfigReqSmFactory)

Pellix::Ptr<ConfigReqSyncInfoHolder> configReqSyncInfoHolderFactory() {
  return ConfigReqSyncInfoHolder::ConfigReqSyncInfoHolderIs();
}

Pellix::Ptr<ConfigReqXtSrcSm> configReqXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigReqSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<ConfigReq const> const& src) {
  return ConfigReqXtSrcSm::ConfigReqXtSrcSmIs(signalSm, syncInfoHolderSrc, src);
}

Pellix::Ptr<ConfigReqXtDstSm> configReqXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<ConfigReqSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<ConfigReq> const& dst) {
  return ConfigReqXtDstSm::ConfigReqXtDstSmIs(name, syncInfoHolderDst, dst);
}

}  // namespace FlowTracking
