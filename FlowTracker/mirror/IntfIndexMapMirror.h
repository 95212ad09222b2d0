#pragma once

// The interface-index map mirror: copies a FlowTracking::IntfIndexMap from the producer's thread
// into a writable map on the consumer's thread.

#include <cstdint>

#include "FlowTracker/mirror/Record.h"
#include "FlowTracker/mirror/Transport.h"
#include "FlowTracker/root/IntfIndexMap.h"
#include "platform/core/Export.h"
#include "platform/net/IntfId.h"

namespace FlowTracking {

// One change of the map: an entry of either direction added, changed or removed.
class PELLIX_EXPORT IntfIndexMapSyncInfo {
  ZAMO_VALUE(IntfIndexMapSyncInfo, "FlowTracking::IntfIndexMapSyncInfo");
  ZAMO_FIELD(std::uint32_t, updateType, 0);
  ZAMO_FIELD(std::uint32_t, intfIndex, 0);
  ZAMO_FIELD(Pakto::IntfId, intfIndexKey);
  ZAMO_FIELD(Pakto::IntfId, intfId);
  ZAMO_FIELD(std::uint32_t, intfIdKey, 0);
  MIRROR_RECORD(IntfIndexMapSyncInfo)
  explicit operator bool() const { return !(*this == IntfIndexMapSyncInfo()); }
};

ZAMO_VALUE_TEXT_FUNCTIONS(IntfIndexMapSyncInfo)

class IntfIndexMapSyncInfoHolder;
class IntfIndexMapXtSrcSm;
class IntfIndexMapXtDstSm;

struct IntfIndexMapLevel {
  using Entity = IntfIndexMap;
  using Record = IntfIndexMapSyncInfo;
  using Holder = IntfIndexMapSyncInfoHolder;
  using Src = IntfIndexMapXtSrcSm;
  using Dst = IntfIndexMapXtDstSm;
  using Keys = Mirror::Keys<>;
  static constexpr bool top = true;
  static constexpr std::uint32_t rangeMin = 1000;
  static constexpr std::uint32_t rangeMax = 2000;
  using intfIndexRow =
      Mirror::Coll<IntfIndexMap::intfIndexAttr, 1000, 1001, MIRROR_FIELD(Record, intfIndex),
                   MIRROR_FIELD(Record, intfIndexKey)>;
  using intfIdRow = Mirror::Coll<IntfIndexMap::intfIdAttr, 1002, 1003, MIRROR_FIELD(Record, intfId),
                                 MIRROR_FIELD(Record, intfIdKey)>;
  using Rows = Mirror::Rows<intfIndexRow, intfIdRow>;
};

// Holds one record of the mirror. Ownership: counted. Thread: one side's.
class PELLIX_EXPORT IntfIndexMapSyncInfoHolder final
    : public Mirror::SyncInfoHolder<IntfIndexMapSyncInfo> {
 public:
  static Pellix::Ptr<IntfIndexMapSyncInfoHolder> IntfIndexMapSyncInfoHolderIs();
};

// Sends one record per change of the source map, all index entries first when built.
// Ownership: counted, held by the container. Thread: the producer's.
class PELLIX_EXPORT IntfIndexMapXtSrcSm final : public Mirror::SrcSm<IntfIndexMapLevel> {
  ZAMO_ENTITY(IntfIndexMapXtSrcSm, "FlowTracking::IntfIndexMapXtSrcSm");
  ZAMO_CONSTANT(134, std::uint32_t, intfIndexAddUpdateType,
                IntfIndexMapLevel::intfIndexRow::addCode);
  ZAMO_CONSTANT(135, std::uint32_t, intfIndexDelUpdateType,
                IntfIndexMapLevel::intfIndexRow::delCode);
  ZAMO_CONSTANT(137, std::uint32_t, intfIdAddUpdateType, IntfIndexMapLevel::intfIdRow::addCode);
  ZAMO_CONSTANT(138, std::uint32_t, intfIdDelUpdateType, IntfIndexMapLevel::intfIdRow::delCode);

 public:
  using SrcSm::SrcSm;
  // Raises Zamo::NullPointerException for a null holder or source.
  static Pellix::Ptr<IntfIndexMapXtSrcSm> IntfIndexMapXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<IntfIndexMapSyncInfoHolder> const& syncInfoHolderSrc,
      Pellix::Ptr<IntfIndexMap const> const& src);
  void handle_intfIndex(Pakto::IntfId const& key) {
    handleKey<IntfIndexMapLevel::intfIndexRow>(key);
  }
  void handle_intfId(std::uint32_t key) { handleKey<IntfIndexMapLevel::intfIdRow>(key); }
  void handleInitializedIntfIndexMapXtSrcSm() { handleInitialized(); }
};

// Applies the records to the copy. Ownership: counted, held by the container. Thread: the
// consumer's.
class PELLIX_EXPORT IntfIndexMapXtDstSm final : public Mirror::DstSm<IntfIndexMapLevel> {
  ZAMO_ENTITY(IntfIndexMapXtDstSm, "FlowTracking::IntfIndexMapXtDstSm");
  ZAMO_CONSTANT(263, std::uint32_t, intfIndexAddUpdateType,
                IntfIndexMapLevel::intfIndexRow::addCode);
  ZAMO_CONSTANT(264, std::uint32_t, intfIndexDelUpdateType,
                IntfIndexMapLevel::intfIndexRow::delCode);
  ZAMO_CONSTANT(265, std::uint32_t, intfIdAddUpdateType, IntfIndexMapLevel::intfIdRow::addCode);
  ZAMO_CONSTANT(266, std::uint32_t, intfIdDelUpdateType, IntfIndexMapLevel::intfIdRow::delCode);
  ZAMO_CONSTANT(267, std::uint32_t, updateTypeRangeMinIntfIndexMap, IntfIndexMapLevel::rangeMin);
  ZAMO_CONSTANT(268, std::uint32_t, updateTypeRangeMaxIntfIndexMap, IntfIndexMapLevel::rangeMax);

 public:
  using DstSm::DstSm;
  // Raises Zamo::NullPointerException for a null holder or copy.
  static Pellix::Ptr<IntfIndexMapXtDstSm> IntfIndexMapXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<IntfIndexMapSyncInfoHolder> const& syncInfoHolderDst,
      Pellix::Ptr<IntfIndexMap> const& dst);
  void handleInitializedIntfIndexMapXtDstSm() {}
};

MIRROR_TRANSPORT(IntfIndexMap, IntfIndexMapSyncInfo, IntfIndexMapSyncInfoHolder, IntfIndexMap,
                 IntfIndexMap, xtIntfIndexMapSmFactory);

PELLIX_EXPORT Pellix::Ptr<IntfIndexMapSyncInfoHolder> intfIndexMapSyncInfoHolderFactory();
PELLIX_EXPORT Pellix::Ptr<IntfIndexMapXtSrcSm> intfIndexMapXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<IntfIndexMapSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<IntfIndexMap const> const& src);
PELLIX_EXPORT Pellix::Ptr<IntfIndexMapXtDstSm> intfIndexMapXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<IntfIndexMapSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<IntfIndexMap> const& dst);

}  // namespace FlowTracking
