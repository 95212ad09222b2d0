#pragma once

// The value types and enumerations of flow-tracking configuration and status.
//
// Every value type prints and parses in the framework's value text form. A type with a range
// rule checks it in its constructor and after every parse, raising Zamo::RangeException and
// building nothing; its default is always valid. Plain values without identity: copy freely,
// use from any thread.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "model/Acl/AclType.h"
#include "platform/core/Export.h"
#include "platform/entity/Errors.h"
#include "platform/entity/Value.h"

namespace FlowTracking {

// The kind of flow tracking an agent serves; selects the export formats it offers.
enum FlowTrackingType : std::uint8_t {
  flowTrackingNone = 0,
  flowTrackingSampled = 1,
  flowTrackingHardware = 2,
  flowTrackingSoftware = 3,
  flowTrackingMirror = 4,
  flowTrackingCongestion = 5,
  flowTrackingHybrid = 6,
};
ZAMO_ENUM_NAMES(FlowTrackingType, flowTrackingNone, flowTrackingSampled, flowTrackingHardware,
                flowTrackingSoftware, flowTrackingMirror, flowTrackingCongestion,
                flowTrackingHybrid)

// How an exporter sends flow records; 0 means none chosen. An exporter left on
// exportFormatUnknown cannot export over any address family.
enum ExportFormat : std::uint8_t {
  exportFormatNone = 0,
  exportFormatUnknown = 1,
  exportFormatTelemetry = 2,
  exportFormatSflow = 3,
  exportFormatIpfix = 4,
  exportFormatCongestion = 5,
};
ZAMO_ENUM_NAMES(ExportFormat, exportFormatNone, exportFormatUnknown, exportFormatTelemetry,
                exportFormatSflow, exportFormatIpfix, exportFormatCongestion)

// The encapsulation of the traffic a flow group selects. Only encapIpv4, encapIpv6 and
// encapVxlan produce hardware flow groups.
enum EncapType : std::uint8_t {
  encapUnknown = 0,
  encapIpv4 = 1,
  encapIpv6 = 2,
  encapVxlan = 3,
};
ZAMO_ENUM_NAMES(EncapType, encapUnknown, encapIpv4, encapIpv6, encapVxlan)

// A traffic filter of the global configuration.
enum FilterType : std::uint8_t {
  filterUnknown = 0,
  filterIpv4 = 1,
  filterIpv6 = 2,
};
ZAMO_ENUM_NAMES(FilterType, filterUnknown, filterIpv4, filterIpv6)

// How an interface bound to a tracker samples its traffic; copied to the hardware unchanged.
enum FlowTrackerSampleMode : std::uint8_t {
  sampleModeUnknown = 0,
  sampleModeSampled = 1,
  sampleModeAll = 2,
};
ZAMO_ENUM_NAMES(FlowTrackerSampleMode, sampleModeUnknown, sampleModeSampled, sampleModeAll)

// Why a configured tracker has no hardware tracker.
enum TrackerInactiveReason : std::uint32_t {
  trackerReasonNone = 0,
  flowTrackerLimitReached = 1,
};
ZAMO_ENUM_NAMES(TrackerInactiveReason, trackerReasonNone, flowTrackerLimitReached)

// Index of the four fixed flow-group types (family and encapsulation pairs).
enum StaticGroupSeqnoOffset : std::uint8_t {
  staticGroupIpv4 = 0,
  staticGroupIpv6 = 1,
  staticGroupVxlanIpv4 = 2,
  staticGroupVxlanIpv6 = 3,
};
ZAMO_ENUM_NAMES(StaticGroupSeqnoOffset, staticGroupIpv4, staticGroupIpv6, staticGroupVxlanIpv4,
                staticGroupVxlanIpv6)

// The selector algorithm of a flow group's mirroring.
enum MirrorSelectorAlgo : std::uint8_t {
  selectorAlgoNone = 0,
  selectorAlgoFixed = 1,
  selectorAlgoRandom = 2,
};
ZAMO_ENUM_NAMES(MirrorSelectorAlgo, selectorAlgoNone, selectorAlgoFixed, selectorAlgoRandom)

// A tracker id: 1 to maxFtId; 0 is the null id (no tracker).
class FtId {
  ZAMO_VALUE(FtId, "FlowTracking::FtId");
  ZAMO_FIELD(std::uint32_t, value, 0);

 public:
  static constexpr std::uint32_t nullFtId = 0;
  static constexpr std::uint32_t minFtId = 1;
  static constexpr std::uint32_t maxFtId = 65535;

  FtId() = default;
  explicit FtId(std::uint32_t value) : value_(value) { zamoValidate(); }

  bool isNull() const { return value_ == nullFtId; }
  bool operator<(FtId const& other) const { return value_ < other.value_; }

  void zamoValidate() const {
    if (value_ > maxFtId)
      Zamo::throwRangeException(
          "FlowTracking::FtId::value > FlowTracking::FtId::maxFtId not allowed");
  }
};

// The IPFIX message size an exporter may use, in bytes.
class IpfixMtu {
  ZAMO_VALUE(IpfixMtu, "FlowTracking::IpfixMtu");
  ZAMO_FIELD(std::uint32_t, value, defaultMtu);

 public:
  static constexpr std::uint32_t minMtu = 512;
  static constexpr std::uint32_t maxMtu = 65472;
  static constexpr std::uint32_t defaultMtu = 9152;

  IpfixMtu() = default;
  explicit IpfixMtu(std::uint32_t value) : value_(value) { zamoValidate(); }

  void zamoValidate() const {
    if (value_ < minMtu || value_ > maxMtu)
      Zamo::throwRangeException(
          "FlowTracking::IpfixMtu::value < FlowTracking::IpfixMtu::minMtu or > "
          "FlowTracking::IpfixMtu::maxMtu not allowed");
  }
};

// The IPFIX protocol version an exporter speaks.
class IpfixVersion {
  ZAMO_VALUE(IpfixVersion, "FlowTracking::IpfixVersion");
  ZAMO_FIELD(std::uint8_t, value, defaultVersion);

 public:
  static constexpr std::uint8_t defaultVersion = 10;

  IpfixVersion() = default;
  explicit IpfixVersion(std::uint8_t value) : value_(value) {}
};

// How often an exporter resends its templates, in milliseconds.
class TemplateInterval {
  ZAMO_VALUE(TemplateInterval, "FlowTracking::TemplateInterval");
  ZAMO_FIELD(std::uint32_t, value, defaultInterval);

 public:
  static constexpr std::uint32_t defaultInterval = 3600000;

  TemplateInterval() = default;
  explicit TemplateInterval(std::uint32_t value) : value_(value) {}
};

// How long a flow may stay active before its record is exported, in milliseconds.
class ActiveInterval {
  ZAMO_VALUE(ActiveInterval, "FlowTracking::ActiveInterval");
  ZAMO_FIELD(std::uint32_t, value, defaultInterval);

 public:
  static constexpr std::uint32_t minInterval = 1000;
  static constexpr std::uint32_t maxInterval = 86400000;
  static constexpr std::uint32_t defaultInterval = 300000;

  ActiveInterval() = default;
  explicit ActiveInterval(std::uint32_t value) : value_(value) { validate(); }

  // Raises Zamo::RangeException when the interval lies outside minInterval..maxInterval.
  void validate() const {
    if (value_ < minInterval || value_ > maxInterval)
      Zamo::throwRangeException(
          "FlowTracking::ActiveInterval::value < FlowTracking::ActiveInterval::minInterval or > "
          "FlowTracking::ActiveInterval::maxInterval not allowed");
  }
  void zamoValidate() const { validate(); }
};

// How long a flow may stay idle before it ends, in milliseconds.
class InactiveTimeout {
  ZAMO_VALUE(InactiveTimeout, "FlowTracking::InactiveTimeout");
  ZAMO_FIELD(std::uint32_t, value, defaultTimeout);

 public:
  static constexpr std::uint32_t minTimeout = 3000;
  static constexpr std::uint32_t maxTimeout = 900000;
  static constexpr std::uint32_t defaultTimeout = 15000;

  InactiveTimeout() = default;
  explicit InactiveTimeout(std::uint32_t value) : value_(value) { zamoValidate(); }

  void zamoValidate() const {
    if (value_ < minTimeout || value_ > maxTimeout)
      Zamo::throwRangeException(
          "FlowTracking::InactiveTimeout::value < FlowTracking::InactiveTimeout::minTimeout or > "
          "FlowTracking::InactiveTimeout::maxTimeout not allowed");
  }
};

// The number of flow entries a tracker's flow table holds.
class FlowTableSize {
  ZAMO_VALUE(FlowTableSize, "FlowTracking::FlowTableSize");
  ZAMO_FIELD(std::uint32_t, value, defaultSize);

 public:
  static constexpr std::uint32_t defaultSize = 153600;

  FlowTableSize() = default;
  explicit FlowTableSize(std::uint32_t value) : value_(value) {}
};

// The number of bytes of each sampled packet that is kept; 0 leaves it to the hardware.
class SampleSize {
  ZAMO_VALUE(SampleSize, "FlowTracking::SampleSize");
  ZAMO_FIELD(std::uint16_t, value, 0);

 public:
  SampleSize() = default;
  explicit SampleSize(std::uint16_t value) : value_(value) {}
};

// The packet-buffer shaper's rate; 0 leaves the shaper off.
class PacketBufferRate {
  ZAMO_VALUE(PacketBufferRate, "FlowTracking::PacketBufferRate");
  ZAMO_FIELD(std::uint32_t, value, 0);

 public:
  PacketBufferRate() = default;
  explicit PacketBufferRate(std::uint32_t value) : value_(value) {}
};

// The packet-buffer shaper's burst size; 0 leaves the shaper off.
class PacketBufferBurst {
  ZAMO_VALUE(PacketBufferBurst, "FlowTracking::PacketBufferBurst");
  ZAMO_FIELD(std::uint32_t, value, 0);

 public:
  PacketBufferBurst() = default;
  explicit PacketBufferBurst(std::uint32_t value) : value_(value) {}
};

// How long congestion must have ended before it is reported as over.
class DampingTimeout {
  ZAMO_VALUE(DampingTimeout, "FlowTracking::DampingTimeout");
  ZAMO_FIELD(std::uint16_t, value, defaultTimeout);

 public:
  static constexpr std::uint16_t defaultTimeout = 127;

  DampingTimeout() = default;
  explicit DampingTimeout(std::uint16_t value) : value_(value) {}
};

// The congestion reporting interval: two 16-bit halves in one 32-bit value.
class CongestionInterval {
  ZAMO_VALUE(CongestionInterval, "FlowTracking::CongestionInterval");
  ZAMO_FIELD(std::uint32_t, value, defaultInterval);

 public:
  static constexpr std::uint32_t defaultInterval = 0x001E001E;

  CongestionInterval() = default;
  explicit CongestionInterval(std::uint32_t value) : value_(value) {}
};

// The number of packets mirrored at the start of a flow.
class InitialCopy {
  ZAMO_VALUE(InitialCopy, "FlowTracking::InitialCopy");
  ZAMO_FIELD(std::uint16_t, value, 0);

 public:
  InitialCopy() = default;
  explicit InitialCopy(std::uint16_t value) : value_(value) {}
};

// The fixed interval between mirrored packets.
class MirrorIntervalFixed {
  ZAMO_VALUE(MirrorIntervalFixed, "FlowTracking::MirrorIntervalFixed");
  ZAMO_FIELD(std::uint16_t, value, 0);

 public:
  MirrorIntervalFixed() = default;
  explicit MirrorIntervalFixed(std::uint16_t value) : value_(value) {}
};

// The random spread added to the interval between mirrored packets.
class MirrorIntervalRandom {
  ZAMO_VALUE(MirrorIntervalRandom, "FlowTracking::MirrorIntervalRandom");
  ZAMO_FIELD(std::uint16_t, value, 0);

 public:
  MirrorIntervalRandom() = default;
  explicit MirrorIntervalRandom(std::uint16_t value) : value_(value) {}
};

// The mirroring of a flow group; the empty session name and zeros mean no mirroring.
class MirrorConfig {
  ZAMO_VALUE(MirrorConfig, "FlowTracking::MirrorConfig");
  ZAMO_FIELD(std::string, sessionName);
  ZAMO_FIELD(InitialCopy, initialCopy);
  ZAMO_FIELD(MirrorSelectorAlgo, selectorAlgo, selectorAlgoNone);
  ZAMO_FIELD(MirrorIntervalFixed, intervalFixed);
  ZAMO_FIELD(MirrorIntervalRandom, intervalRandom);

 public:
  MirrorConfig() = default;
  MirrorConfig(std::string sessionName, InitialCopy initialCopy, MirrorSelectorAlgo selectorAlgo,
               MirrorIntervalFixed intervalFixed, MirrorIntervalRandom intervalRandom)
      : sessionName_(std::move(sessionName)),
        initialCopy_(initialCopy),
        selectorAlgo_(selectorAlgo),
        intervalFixed_(intervalFixed),
        intervalRandom_(intervalRandom) {}

  static bool isEq(MirrorConfig const& a, MirrorConfig const& b) { return a == b; }
};

// One access list of a flow group: its key within the group, its name and its family. A
// family counts as configured when its list's name is not empty.
class AccessList {
  ZAMO_VALUE(AccessList, "FlowTracking::AccessList");
  ZAMO_FIELD(std::uint32_t, key, 0);
  ZAMO_FIELD(std::string, name);
  ZAMO_FIELD(Acl::AclType, aclType, Acl::aclTypeIpv4);

 public:
  AccessList() = default;
  AccessList(std::uint32_t key, std::string name, Acl::AclType aclType)
      : key_(key), name_(std::move(name)), aclType_(aclType) {}
};

// What a hardware flow group matches, as bits: an IPv4 list, an IPv6 list, VXLAN traffic.
class EncapFlags {
  ZAMO_VALUE(EncapFlags, "FlowTracking::EncapFlags");
  ZAMO_FIELD(std::uint32_t, value, 0);

 public:
  static constexpr std::uint32_t ipv4 = 0x1;
  static constexpr std::uint32_t ipv6 = 0x2;
  static constexpr std::uint32_t vxlan = 0x4;

  EncapFlags() = default;
  explicit EncapFlags(std::uint32_t value) : value_(value) {}
};

// The bits of an exporter's inactive reason on one address family.
enum ExporterInactiveReasonBit : std::uint32_t {
  exporterLimitReached = 0x02,
  invalidCollector = 0x04,
  invalidVrf = 0x08,
  invalidSrcIp = 0x10,
  familyResolved = 0x20,
  invalidExportFormat = 0x40,
};
ZAMO_ENUM_NAMES(ExporterInactiveReasonBit, exporterLimitReached, invalidCollector, invalidVrf,
                invalidSrcIp, familyResolved, invalidExportFormat)

// Why an exporter does not export on one address family: a set of ExporterInactiveReasonBit,
// empty (0) when nothing stands in the way. Its text names each bit with True or False.
class ExporterInactiveReason {
  ZAMO_VALUE(ExporterInactiveReason, "FlowTracking::ExporterInactiveReason");
  ZAMO_FIELD(bool, exporterLimitReached, false);
  ZAMO_FIELD(bool, invalidCollector, false);
  ZAMO_FIELD(bool, invalidVrf, false);
  ZAMO_FIELD(bool, invalidSrcIp, false);
  ZAMO_FIELD(bool, familyResolved, false);
  ZAMO_FIELD(bool, invalidExportFormat, false);

 public:
  static constexpr std::uint32_t allBits = 0x7e;

  ExporterInactiveReason() = default;
  // Raises Zamo::RangeException for a bit that has no meaning, so that none is lost.
  explicit ExporterInactiveReason(std::uint32_t bits)
      : exporterLimitReached_((bits & FlowTracking::exporterLimitReached) != 0),
        invalidCollector_((bits & FlowTracking::invalidCollector) != 0),
        invalidVrf_((bits & FlowTracking::invalidVrf) != 0),
        invalidSrcIp_((bits & FlowTracking::invalidSrcIp) != 0),
        familyResolved_((bits & FlowTracking::familyResolved) != 0),
        invalidExportFormat_((bits & FlowTracking::invalidExportFormat) != 0) {
    if (bits & ~allBits)
      Zamo::throwRangeException(
          "FlowTracking::ExporterInactiveReason::value outside "
          "FlowTracking::ExporterInactiveReason::allBits not allowed");
  }

  std::uint32_t bits() const {
    return (exporterLimitReached_ ? FlowTracking::exporterLimitReached : 0u) |
           (invalidCollector_ ? FlowTracking::invalidCollector : 0u) |
           (invalidVrf_ ? FlowTracking::invalidVrf : 0u) |
           (invalidSrcIp_ ? FlowTracking::invalidSrcIp : 0u) |
           (familyResolved_ ? FlowTracking::familyResolved : 0u) |
           (invalidExportFormat_ ? FlowTracking::invalidExportFormat : 0u);
  }
  bool has(ExporterInactiveReasonBit bit) const { return (bits() & bit) != 0; }
};

// A request to clear flow-tracking counters: of one tracker (all when empty) and one
// interface (all when empty), stamped with the time it was made so that a repeated request
// differs from the last.
class ClearCountersReq {
  ZAMO_VALUE(ClearCountersReq, "FlowTracking::ClearCountersReq");
  ZAMO_FIELD(std::string, ftName);
  ZAMO_FIELD(std::string, intfName);
  ZAMO_FIELD(double, requestTime, 0.0);

 public:
  ClearCountersReq() = default;
  ClearCountersReq(std::string ftName, std::string intfName, double requestTime)
      : ftName_(std::move(ftName)), intfName_(std::move(intfName)), requestTime_(requestTime) {}
  // Reads the text form; raises Zamo::ParseException or Zamo::RangeException on other text.
  explicit ClearCountersReq(Zamo::CharRange& in)
      : ClearCountersReq(Zamo::TextForm<ClearCountersReq>::parse(in)) {}

  static bool isEq(ClearCountersReq const& a, ClearCountersReq const& b) { return a == b; }
};

inline std::string valueToStrep(ClearCountersReq const& v) { return Zamo::toStrep(v); }

// Fixed numbers of the flow-group layout.
struct Constants {
  // The sequence-number offset of a fixed flow-group type: the last decimal digit of the
  // hardware sequence numbers of that type, 0 to 3. `index` must be a StaticGroupSeqnoOffset.
  static constexpr std::uint16_t groupSeqnoOffset(unsigned index) {
    ZAMO_ASSERT(index <= staticGroupVxlanIpv6, "flow-group type index out of range");
    return std::uint16_t(index);
  }

  // The hardware sequence numbers under which the reserved groups of the four fixed types are
  // looked up: the type's offset minus 1001, in 32-bit unsigned arithmetic.
  static constexpr std::uint32_t reservedGroupSeqno(unsigned index) {
    return std::uint32_t(groupSeqnoOffset(index)) - 1001u;
  }
  static constexpr std::uint32_t reservedGroupIpv4Seqno = std::uint32_t(staticGroupIpv4) - 1001u;
  static constexpr std::uint32_t reservedGroupIpv6Seqno = std::uint32_t(staticGroupIpv6) - 1001u;
  static constexpr std::uint32_t reservedGroupVxlanIpv4Seqno =
      std::uint32_t(staticGroupVxlanIpv4) - 1001u;
  static constexpr std::uint32_t reservedGroupVxlanIpv6Seqno =
      std::uint32_t(staticGroupVxlanIpv6) - 1001u;
};

// The text of a tracking type and of an export format, as log messages show them.
PELLIX_EXPORT std::string trackingTypeString(FlowTrackingType type);
PELLIX_EXPORT std::string formatTypeString(ExportFormat format);

}  // namespace FlowTracking
