#include "FlowTracker/mirror/VrfIdMapMirror.h"

namespace Vrf::VrfIdMap {

std::optional<VrfEntry> VrfIdToNameAccess::read(Status const& src, VrfId const& key) {
  auto const& table = src.vrfIdToNameTable();
  // A presence test that finds the table corrupt counts as present: only a clean read that finds
  // the key absent may remove it from the copy.
  bool present = true;
  VrfEntry entry(key);
  try {
    table.lookup(key, present, entry);
  } catch (Pellix::CorruptionDetectedException const& e) {
    table.doCorruptionDetected(e.what());
    present = true;
  }
  if (!present) return std::nullopt;
  try {
    bool found = true;
    table.lookup(key, found, entry);
    if (!found) return std::nullopt;  // a clean read: the key is gone
  } catch (Pellix::CorruptionDetectedException const& e) {
    table.doCorruptionDetected(e.what());
    entry = table.alloc().type_default();
  }
  return entry;
}

bool VrfIdToNameAccess::add(Status& dst, VrfId const& key, VrfEntry const& entry) {
  // The default entry that a corrupt read yields belongs to no key: it must not take another
  // key's place in the copy. Any other entry is stored under its own VRF id.
  if (entry.vrfId() == VrfId(VrfId::invalidVrfId) && !(key == entry.vrfId())) return false;
  dst.vrfIdToNameIs(entry);
  return true;
}

void VrfIdToNameAccess::del(Status& dst, VrfId const& key) { dst.vrfIdToNameDel(key); }

Pellix::Ptr<StatusSyncInfoHolder> StatusSyncInfoHolder::StatusSyncInfoHolderIs() {
  return Zamo::create<StatusSyncInfoHolder>();
}

Pellix::Ptr<StatusXtSrcSm> StatusXtSrcSm::StatusXtSrcSmIs(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<StatusSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<Status const> const& src) {
  return Zamo::create<StatusXtSrcSm>(signalSm, syncInfoHolderSrc, src);
}

Pellix::Ptr<StatusXtDstSm> StatusXtDstSm::StatusXtDstSmIs(
    Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<Status> const& dst) {
  return Zamo::create<StatusXtDstSm>(name, syncInfoHolderDst, dst);
}

MIRROR_TRANSPORT_DEFINITIONS(Status, Status, Status, xtStatusSmFactory)

Pellix::Ptr<StatusSyncInfoHolder> statusSyncInfoHolderFactory() {
  return StatusSyncInfoHolder::StatusSyncInfoHolderIs();
}

Pellix::Ptr<StatusXtSrcSm> statusXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<StatusSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<Status const> const& src) {
  return StatusXtSrcSm::StatusXtSrcSmIs(signalSm, syncInfoHolderSrc, src);
}

Pellix::Ptr<StatusXtDstSm> statusXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<Status> const& dst) {
  return StatusXtDstSm::StatusXtDstSmIs(name, syncInfoHolderDst, dst);
}

}  // namespace Vrf::VrfIdMap
