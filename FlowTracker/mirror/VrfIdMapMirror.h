#pragma once

// The VRF-id map status mirror: copies the VRF-id table of a Vrf::VrfIdMap::Status from the
// producer's thread to a copy on the consumer's thread.
//
// The table can be found corrupt by any read. The source machine reports each such read to the
// table and still sends a record for the key: a presence test that fails counts as present (only
// a read that cleanly finds the key absent, the presence test or the value read after it, sends a
// Del), and a failed value read sends the table's default entry, which the copy does not store in
// place of another key's entry. Every other entry is stored under its own VRF id. A failed step
// of the initial walk ends the walk; the entries it did not reach follow with their next change.

#include <cstdint>
#include <optional>

#include "FlowTracker/mirror/Record.h"
#include "FlowTracker/mirror/Transport.h"
#include "model/Vrf/VrfIdMap.h"
#include "platform/core/Export.h"

namespace Vrf::VrfIdMap {

// One change of the table: an entry added or changed (its entry as read), or removed.
class PELLIX_EXPORT StatusSyncInfo {
  ZAMO_VALUE(StatusSyncInfo, "Vrf::VrfIdMap::StatusSyncInfo");
  ZAMO_FIELD(std::uint32_t, updateType, 0);
  ZAMO_FIELD(VrfEntry, vrfIdToName, VrfEntry(VrfId(VrfId::invalidVrfId)));
  ZAMO_FIELD(VrfId, vrfIdToNameKey, VrfId(VrfId::invalidVrfId));
  MIRROR_RECORD(StatusSyncInfo)
};

ZAMO_VALUE_TEXT_FUNCTIONS(StatusSyncInfo)

class StatusSyncInfoHolder;
class StatusXtSrcSm;
class StatusXtDstSm;

// The reads and writes of the table, with corruption handled as the header says.
struct PELLIX_EXPORT VrfIdToNameAccess {
  static std::optional<VrfEntry> read(Status const& src, VrfId const& key);
  template <class F>
  static void walk(Status const& src, F&& visit) {
    VrfEntry cursor{VrfId(VrfId::invalidVrfId)};
    Brisko::IterHint hint;
    auto const& table = src.vrfIdToNameTable();
    bool found = step(src, [&] { return table.first(cursor, hint); });
    while (found) {
      VrfId const at = cursor.vrfId();
      visit(at);
      found = step(src, [&] { return table.next(at, cursor, hint); });
    }
  }
  static bool add(Status& dst, VrfId const& key, VrfEntry const& entry);
  static void del(Status& dst, VrfId const& key);

 private:
  template <class Q>
  static bool step(Status const& src, Q&& query) {
    try {
      return query();
    } catch (Pellix::CorruptionDetectedException const& e) {
      src.vrfIdToNameTable().doCorruptionDetected(e.what());
      return false;
    }
  }
};

struct StatusLevel {
  using Entity = Status;
  using Record = StatusSyncInfo;
  using Holder = StatusSyncInfoHolder;
  using Src = StatusXtSrcSm;
  using Dst = StatusXtDstSm;
  using Keys = Mirror::Keys<>;
  static constexpr bool top = true;
  static constexpr std::uint32_t rangeMin = 1000;
  static constexpr std::uint32_t rangeMax = 2000;
  using vrfIdToName =
      Mirror::TableColl<Status::vrfIdToNameAttr, 1001, 1002, MIRROR_FIELD(Record, vrfIdToName),
                        MIRROR_FIELD(Record, vrfIdToNameKey), VrfIdToNameAccess>;
  using Rows = Mirror::Rows<vrfIdToName>;
};

// Holds one record of the mirror. Ownership: counted. Thread: one side's.
class PELLIX_EXPORT StatusSyncInfoHolder final : public Mirror::SyncInfoHolder<StatusSyncInfo> {
 public:
  static Pellix::Ptr<StatusSyncInfoHolder> StatusSyncInfoHolderIs();
};

// Sends one record per change of the table, one per entry when built.
// Ownership: counted, held by the container. Thread: the producer's.
class PELLIX_EXPORT StatusXtSrcSm final : public Mirror::SrcSm<StatusLevel> {
  ZAMO_ENTITY(StatusXtSrcSm, "Vrf::VrfIdMap::StatusXtSrcSm");
  ZAMO_CONSTANT(134, std::uint32_t, vrfIdToNameAddUpdateType, StatusLevel::vrfIdToName::addCode);
  ZAMO_CONSTANT(135, std::uint32_t, vrfIdToNameDelUpdateType, StatusLevel::vrfIdToName::delCode);

 public:
  using SrcSm::SrcSm;
  static Pellix::Ptr<StatusXtSrcSm> StatusXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<StatusSyncInfoHolder> const& syncInfoHolderSrc,
      Pellix::Ptr<Status const> const& src);
  void handle_vrfIdToName(VrfId const& key) { handleKey<StatusLevel::vrfIdToName>(key); }
  void handleInitializedStatusXtSrcSm() { handleInitialized(); }
};

// Applies the records to the copy. Ownership: counted, held by the container. Thread: the
// consumer's.
class PELLIX_EXPORT StatusXtDstSm final : public Mirror::DstSm<StatusLevel> {
  ZAMO_ENTITY(StatusXtDstSm, "Vrf::VrfIdMap::StatusXtDstSm");
  ZAMO_CONSTANT(263, std::uint32_t, vrfIdToNameAddUpdateType, StatusLevel::vrfIdToName::addCode);
  ZAMO_CONSTANT(264, std::uint32_t, vrfIdToNameDelUpdateType, StatusLevel::vrfIdToName::delCode);
  ZAMO_CONSTANT(265, std::uint32_t, updateTypeRangeMinStatus, StatusLevel::rangeMin);
  ZAMO_CONSTANT(266, std::uint32_t, updateTypeRangeMaxStatus, StatusLevel::rangeMax);

 public:
  using DstSm::DstSm;
  static Pellix::Ptr<StatusXtDstSm> StatusXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& syncInfoHolderDst,
      Pellix::Ptr<Status> const& dst);
  void handleInitializedStatusXtDstSm() {}
};

MIRROR_TRANSPORT(Status, StatusSyncInfo, StatusSyncInfoHolder, Status, Status, xtStatusSmFactory);

PELLIX_EXPORT Pellix::Ptr<StatusSyncInfoHolder> statusSyncInfoHolderFactory();
PELLIX_EXPORT Pellix::Ptr<StatusXtSrcSm> statusXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<StatusSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<Status const> const& src);
PELLIX_EXPORT Pellix::Ptr<StatusXtDstSm> statusXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<Status> const& dst);

}  // namespace Vrf::VrfIdMap
