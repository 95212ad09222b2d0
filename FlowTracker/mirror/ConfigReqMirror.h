#pragma once

// The configuration-request mirror: copies the clear-counters request of a
// FlowTracking::ConfigReq from the producer's thread to a copy on the consumer's thread.

#include <cstdint>

#include "FlowTracker/mirror/Record.h"
#include "FlowTracker/mirror/Transport.h"
#include "model/FlowTracking/ConfigReq.h"
#include "platform/core/Export.h"

namespace FlowTracking {

// One change of the request: its clear-counters value at the time.
class PELLIX_EXPORT ConfigReqSyncInfo {
  ZAMO_VALUE(ConfigReqSyncInfo, "FlowTracking::ConfigReqSyncInfo");
  ZAMO_FIELD(std::uint32_t, updateType, 0);
  ZAMO_FIELD(ClearCountersReq, clearCounters);
  MIRROR_RECORD(ConfigReqSyncInfo)
  explicit operator bool() const { return !(*this == ConfigReqSyncInfo()); }
};

ZAMO_VALUE_TEXT_FUNCTIONS(ConfigReqSyncInfo)

class ConfigReqSyncInfoHolder;
class ConfigReqXtSrcSm;
class ConfigReqXtDstSm;

struct ConfigReqLevel {
  using Entity = ConfigReq;
  using Record = ConfigReqSyncInfo;
  using Holder = ConfigReqSyncInfoHolder;
  using Src = ConfigReqXtSrcSm;
  using Dst = ConfigReqXtDstSm;
  using Keys = Mirror::Keys<>;
  static constexpr bool top = true;
  static constexpr std::uint32_t rangeMin = 1000;
  static constexpr std::uint32_t rangeMax = 2000;
  using clearCountersRow =
      Mirror::Scalar<ConfigReq::clearCountersAttr, 1001, MIRROR_FIELD(Record, clearCounters)>;
  using Rows = Mirror::Rows<clearCountersRow>;
};

// Holds one record of the mirror. Ownership: counted. Thread: one side's.
class PELLIX_EXPORT ConfigReqSyncInfoHolder final
    : public Mirror::SyncInfoHolder<ConfigReqSyncInfo> {
 public:
  static Pellix::Ptr<ConfigReqSyncInfoHolder> ConfigReqSyncInfoHolderIs();
};

// Sends one record per change of the request, and one when built, whatever it holds.
// Ownership: counted, held by the container. Thread: the producer's.
class PELLIX_EXPORT ConfigReqXtSrcSm final : public Mirror::SrcSm<ConfigReqLevel> {
  ZAMO_ENTITY(ConfigReqXtSrcSm, "FlowTracking::ConfigReqXtSrcSm");
  ZAMO_CONSTANT(134, std::uint32_t, clearCountersUpdateType,
                ConfigReqLevel::clearCountersRow::code);

 public:
  using SrcSm::SrcSm;
  // Raises Zamo::NullPointerException for a null holder or source.
  static Pellix::Ptr<ConfigReqXtSrcSm> ConfigReqXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<ConfigReqSyncInfoHolder> const& syncInfoHolderSrc,
      Pellix::Ptr<ConfigReq const> const& src);
  void handle_clearCounters() { handleScalar<ConfigReqLevel::clearCountersRow>(); }
  void handleInitializedConfigReqXtSrcSm() { handleInitialized(); }
};

// Applies the records to the copy. Ownership: counted, held by the container. Thread: the
// consumer's.
class PELLIX_EXPORT ConfigReqXtDstSm final : public Mirror::DstSm<ConfigReqLevel> {
  ZAMO_ENTITY(ConfigReqXtDstSm, "FlowTracking::ConfigReqXtDstSm");
  ZAMO_CONSTANT(263, std::uint32_t, clearCountersUpdateType,
                ConfigReqLevel::clearCountersRow::code);
  ZAMO_CONSTANT(264, std::uint32_t, updateTypeRangeMinConfigReq, ConfigReqLevel::rangeMin);
  ZAMO_CONSTANT(265, std::uint32_t, updateTypeRangeMaxConfigReq, ConfigReqLevel::rangeMax);

 public:
  using DstSm::DstSm;
  // Raises Zamo::NullPointerException for a null holder or copy.
  static Pellix::Ptr<ConfigReqXtDstSm> ConfigReqXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<ConfigReqSyncInfoHolder> const& syncInfoHolderDst,
      Pellix::Ptr<ConfigReq> const& dst);
  void handleInitializedConfigReqXtDstSm() {}
};

MIRROR_TRANSPORT(ConfigReq, ConfigReqSyncInfo, ConfigReqSyncInfoHolder, ConfigReq, ConfigReq,
                 xtConfigReqSmFactory);

PELLIX_EXPORT Pellix::Ptr<ConfigReqSyncInfoHolder> configReqSyncInfoHolderFactory();
PELLIX_EXPORT Pellix::Ptr<ConfigReqXtSrcSm> configReqXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigReqSyncInfoHolder> const& syncInfoHolderSrc,
    Pellix::Ptr<ConfigReq const> const& src);
PELLIX_EXPORT Pellix::Ptr<ConfigReqXtDstSm> configReqXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<ConfigReqSyncInfoHolder> const& syncInfoHolderDst,
    Pellix::Ptr<ConfigReq> const& dst);

}  // namespace FlowTracking
