/*
 * Describes the configuration tree as three level types and builds the mirror's machines from
 * them. A level lists its rows, and a row ties one attribute to its update code and its field in
 * the shared record ConfigSyncInfo. When an attribute changes, a handler of the source machine
 * picks the row and passes it to the base template. The destination machine is built over the same
 * level, so both sides take codes and fields from one table. Tracker and exporter machines are
 * kept as children of the level above, found by key. The transport and the factory functions at
 * the end tie the parts together.
 */
#pragma once

// The hardware configuration mirror: copies the mirrored part of a HwFlowTracking::Config tree
// (the configuration, its trackers, their exporters) from the producer's thread to a copy on the
// consumer's thread.

#include <cstdint>
#include <string>
#include <tuple>

#include "FlowTracker/mirror/Record.h"
#include "FlowTracker/mirror/Transport.h"
#include "model/HwFlowTracking/Config.h"
#include "platform/core/Export.h"

namespace HwFlowTracking {

// One change of the tree, at any of its three levels: the code, the new value in the field of
// that change, and the keys of the tracker and exporter it belongs to. The trackers' interval and
// timeout travel as plain numbers and are checked when they are applied.
class PELLIX_EXPORT ConfigSyncInfo {
  // One flat record type serves all three levels, so the code decides which of the fields has a
  // meaning. A new sample rate of 512, for example, travels as updateType 3001 with sampleRate
  // 512, and the fields of the other rows say nothing about that change.
  ZAMO_VALUE(ConfigSyncInfo, "HwFlowTracking::ConfigSyncInfo");
  // Zero stands for no change. The lowest code in the level tables is 1001, so a default record
  // cannot be taken for a real one.
  ZAMO_FIELD(std::uint32_t, updateType, 0);
  ZAMO_FIELD(L3::VrfName, vrfName);
  ZAMO_FIELD(FlowTracking::IpfixMtu, ipfixMtu);
  ZAMO_FIELD(Pakto::DscpValue, dscpValue);
  ZAMO_FIELD(FlowTracking::IpfixVersion, ipfixVersion);
  ZAMO_FIELD(FlowTracking::TemplateInterval, templateInterval);
  ZAMO_FIELD(Pakto::IpAddr, srcIpAddr);
  ZAMO_FIELD(Pakto::Ip6Addr, srcIp6Addr);
  ZAMO_FIELD(bool, exporter4Resolved, false);
  ZAMO_FIELD(bool, exporter6Resolved, false);
  ZAMO_FIELD(bool, exporter4Ready, false);
  ZAMO_FIELD(bool, exporter6Ready, false);
  ZAMO_FIELD(std::uint16_t, rxPort4, 0);
  ZAMO_FIELD(std::uint16_t, rxPort6, 0);
  // The collector rows pair this value with the key field below it and have separate codes for
  // adding and deleting: 1014 and 1015 here, 1016 and 1017 for the IPv6 pair.
  ZAMO_FIELD(Pakto::IpAndPort, collectorIpAndPort);
  ZAMO_FIELD(std::string, collectorIpAndPortKey);
  ZAMO_FIELD(Pakto::Ip6AndPort, collectorIp6AndPort);
  ZAMO_FIELD(std::string, collectorIp6AndPortKey);
  ZAMO_FIELD(bool, mplsExport, false);
  // These two are bare integers rather than checked types, so a number outside the permitted range
  // can sit in a record; code that reads them here must not assume a valid value.
  ZAMO_FIELD(std::uint32_t, activeInterval, 0);
  ZAMO_FIELD(std::uint32_t, inactiveTimeout, 0);
  ZAMO_FIELD(FlowTracking::FlowTableSize, flowTableSize);
  ZAMO_FIELD(Pellix::Ptr<ExporterConfig>, expConfig);
  // Serves two purposes. With code 2006 or 2007 it names the exporter that is added to or deleted
  // from a tracker; with the exporter codes 1001 to 1017 it is the second half of the address of
  // the exporter that changed.
  ZAMO_FIELD(std::string, expConfigKey);
  ZAMO_FIELD(std::uint32_t, sampleRate, 0);
  ZAMO_FIELD(bool, swExport, false);
  ZAMO_FIELD(Pellix::Ptr<FtConfig>, hwFtConfig);
  // Likewise doubles as the key of the tracker row, codes 3003 and 3004, and as the address of the
  // tracker in records of the two lower levels.
  ZAMO_FIELD(std::string, hwFtConfigKey);
  // The conversion to bool below is false just for a record equal to a default one. Changing
  // swExport to false still gives a true record, because its code 3002 differs from the default 0.
  // Testing the value field instead of the record would lose such changes.
  MIRROR_RECORD(ConfigSyncInfo)
  explicit operator bool() const { return !(*this == ConfigSyncInfo()); }
};

ZAMO_VALUE_TEXT_FUNCTIONS(ConfigSyncInfo)

class ConfigSyncInfoHolder;
// The level types below name these machines before the classes are defined, while the classes
// derive from templates over those same levels. The forward declarations break that cycle.
class ConfigXtSrcSm;
class ConfigXtDstSm;
class FtConfigXtSrcSm;
class FtConfigXtDstSm;
class ExporterConfigXtSrcSm;
class ExporterConfigXtDstSm;

// A tracker is known by its name and its tracker id.
struct FtConfigIdentity {
  // The name is also the string that fills hwFtConfigKey for the tracker row, so it has to tell
  // the trackers of one configuration apart.
  static std::string key(FtConfig const& e) { return e.name(); }
  // The id is returned next to the key rather than as part of it. The tuple has one element; a
  // further input would have to be added to both the return type and the braces.
  static std::tuple<FlowTracking::FtId> inputs(FtConfig const& e) { return {e.ftId()}; }
};

// Gives a level its common aliases, pasting the entity's name into those of its machines: for
// FtConfig, Src becomes FtConfigXtSrcSm and Dst becomes FtConfigXtDstSm. A new entity must
// therefore follow this naming. The last alias has no semicolon, so the place of use supplies it.
#define MIRROR_HW_CONFIG_LEVEL_(L)     \
  using Entity = L;                    \
  using Record = ConfigSyncInfo;       \
  using Holder = ConfigSyncInfoHolder; \
  using Src = L##XtSrcSm;              \
  using Dst = L##XtDstSm

// The lowest level, with no nested rows. The levels are defined from the bottom up because a
// nested row takes the level of its child as a template argument, which must already be declared.
struct ExporterConfigLevel {
  // The order of Keys below fixes the positions used elsewhere: the tracker's key is element 0 and
  // the exporter's is element 1. The creator and the accessors of ExporterConfigXtSrcSm rely on
  // it.
  MIRROR_HW_CONFIG_LEVEL_(ExporterConfig);
  using Keys = Mirror::Keys<&Record::hwFtConfigKeyIs, &Record::expConfigKeyIs>;
  using E = ExporterConfig;
  // Only ConfigLevel sets this to true; trackers and exporters are reached through a parent.
  static constexpr bool top = false;
  // The codes of this level run from 1001 to 1017. Neighbouring levels share a bound, 2000 being
  // the maximum here and the minimum of FtConfigLevel, but no row uses a bound as its code, so
  // each code in use belongs to one level.
  static constexpr std::uint32_t rangeMin = 1000;
  // A new attribute needs an unused code inside the range, a field in the record and an entry in
  // Rows at the end; the alias alone does not put it in the list. Scalar rows have one code, while
  // Coll rows have two, first for adding and then for deleting. Both sides must be built with the
  // same numbers, since the code is what identifies the row in a record.
  static constexpr std::uint32_t rangeMax = 2000;
  using vrfName = Mirror::Scalar<E::vrfNameAttr, 1001, MIRROR_FIELD(Record, vrfName)>;
  using ipfixMtu = Mirror::Scalar<E::ipfixMtuAttr, 1002, MIRROR_FIELD(Record, ipfixMtu)>;
  using dscpValue = Mirror::Scalar<E::dscpValueAttr, 1003, MIRROR_FIELD(Record, dscpValue)>;
  using ipfixVersion =
      Mirror::Scalar<E::ipfixVersionAttr, 1004, MIRROR_FIELD(Record, ipfixVersion)>;
  using templateInterval =
      Mirror::Scalar<E::templateIntervalAttr, 1005, MIRROR_FIELD(Record, templateInterval)>;
  using srcIpAddr = Mirror::Scalar<E::srcIpAddrAttr, 1006, MIRROR_FIELD(Record, srcIpAddr)>;
  using srcIp6Addr = Mirror::Scalar<E::srcIp6AddrAttr, 1007, MIRROR_FIELD(Record, srcIp6Addr)>;
  using exporter4Resolved =
      Mirror::Scalar<E::exporter4ResolvedAttr, 1008, MIRROR_FIELD(Record, exporter4Resolved)>;
  using exporter6Resolved =
      Mirror::Scalar<E::exporter6ResolvedAttr, 1009, MIRROR_FIELD(Record, exporter6Resolved)>;
  using exporter4Ready =
      Mirror::Scalar<E::exporter4ReadyAttr, 1010, MIRROR_FIELD(Record, exporter4Ready)>;
  using exporter6Ready =
      Mirror::Scalar<E::exporter6ReadyAttr, 1011, MIRROR_FIELD(Record, exporter6Ready)>;
  using rxPort4 = Mirror::Scalar<E::rxPort4Attr, 1012, MIRROR_FIELD(Record, rxPort4)>;
  using rxPort6 = Mirror::Scalar<E::rxPort6Attr, 1013, MIRROR_FIELD(Record, rxPort6)>;
  using collectorIpAndPort =
      Mirror::Coll<E::collectorIpAndPortAttr, 1014, 1015, MIRROR_FIELD(Record, collectorIpAndPort),
                   MIRROR_FIELD(Record, collectorIpAndPortKey)>;
  using collectorIp6AndPort = Mirror::Coll<E::collectorIp6AndPortAttr, 1016, 1017,
                                           MIRROR_FIELD(Record, collectorIp6AndPort),
                                           MIRROR_FIELD(Record, collectorIp6AndPortKey)>;
  using Rows =
      Mirror::Rows<vrfName, ipfixMtu, dscpValue, ipfixVersion, templateInterval, srcIpAddr,
                   srcIp6Addr, exporter4Resolved, exporter6Resolved, exporter4Ready, exporter6Ready,
                   rxPort4, rxPort6, collectorIpAndPort, collectorIp6AndPort>;
};

// The middle level: it is a child of the configuration and the parent of its exporters. Its own
// address is the tracker's key alone.
struct FtConfigLevel {
  MIRROR_HW_CONFIG_LEVEL_(FtConfig);
  using Keys = Mirror::Keys<&Record::hwFtConfigKeyIs>;
  static constexpr bool top = false;
  // The codes in use are 2002 to 2007; 2001 is not assigned.
  static constexpr std::uint32_t rangeMin = 2000;
  // In the rows below, expConfig is nested: besides its add and delete codes, value field and key
  // field, it names ExporterConfigLevel, which links the two levels. It gives no identity type,
  // unlike the tracker row of ConfigLevel.
  static constexpr std::uint32_t rangeMax = 3000;
  using mplsExport =
      Mirror::Scalar<FtConfig::mplsExportAttr, 2002, MIRROR_FIELD(Record, mplsExport)>;
  using activeInterval =
      Mirror::Scalar<FtConfig::activeIntervalAttr, 2003, MIRROR_FIELD(Record, activeInterval)>;
  using inactiveTimeout =
      Mirror::Scalar<FtConfig::inactiveTimeoutAttr, 2004, MIRROR_FIELD(Record, inactiveTimeout)>;
  using flowTableSize =
      Mirror::Scalar<FtConfig::flowTableSizeAttr, 2005, MIRROR_FIELD(Record, flowTableSize)>;
  using expConfig =
      Mirror::Nested<FtConfig::expConfigAttr, 2006, 2007, MIRROR_FIELD(Record, expConfig),
                     MIRROR_FIELD(Record, expConfigKey), ExporterConfigLevel>;
  using Rows = Mirror::Rows<mplsExport, activeInterval, inactiveTimeout, flowTableSize, expConfig>;
};

// The root of the tree. Its records carry no address, so Keys is empty, and hwFtConfigKey is
// filled at this level just to name the tracker being added or deleted.
struct ConfigLevel {
  MIRROR_HW_CONFIG_LEVEL_(Config);
  using Keys = Mirror::Keys<>;
  static constexpr bool top = true;
  static constexpr std::uint32_t rangeMin = 3000;
  // The codes in use are 3001 to 3004. The hwFtConfig row passes FtConfigIdentity as an extra
  // argument, because a tracker is identified by its id as well as by its name.
  static constexpr std::uint32_t rangeMax = 4000;
  using sampleRate = Mirror::Scalar<Config::sampleRateAttr, 3001, MIRROR_FIELD(Record, sampleRate)>;
  using swExport = Mirror::Scalar<Config::swExportAttr, 3002, MIRROR_FIELD(Record, swExport)>;
  using hwFtConfig =
      Mirror::Nested<Config::hwFtConfigAttr, 3003, 3004, MIRROR_FIELD(Record, hwFtConfig),
                     MIRROR_FIELD(Record, hwFtConfigKey), FtConfigLevel, FtConfigIdentity>;
  using Rows = Mirror::Rows<sampleRate, swExport, hwFtConfig>;
};

#undef MIRROR_HW_CONFIG_LEVEL_

// Holds one record of the mirror. Ownership: counted. Thread: one side's.
class PELLIX_EXPORT ConfigSyncInfoHolder final : public Mirror::SyncInfoHolder<ConfigSyncInfo> {
 public:
  // Gives a new holder; the caller shares ownership through the returned pointer.
  static Pellix::Ptr<ConfigSyncInfoHolder> ConfigSyncInfoHolderIs();
};

// The source machines, one per entry of the tree; each sends its entry's whole state when built
// and one record per change. Ownership: counted, held by the container or the level above.
// Thread: the producer's.
class PELLIX_EXPORT ExporterConfigXtSrcSm final : public Mirror::SrcSm<ExporterConfigLevel> {
  // The constants that follow publish the codes under the names of their attributes. They are read
  // from the level's rows instead of being written as numbers again, so a code is changed in one
  // place.
  ZAMO_ENTITY(ExporterConfigXtSrcSm, "HwFlowTracking::ExporterConfigXtSrcSm");
  using L = ExporterConfigLevel;
  ZAMO_CONSTANT(1, std::uint32_t, vrfNameUpdateType, L::vrfName::code);
  ZAMO_CONSTANT(2, std::uint32_t, ipfixMtuUpdateType, L::ipfixMtu::code);
  ZAMO_CONSTANT(3, std::uint32_t, dscpValueUpdateType, L::dscpValue::code);
  ZAMO_CONSTANT(4, std::uint32_t, ipfixVersionUpdateType, L::ipfixVersion::code);
  ZAMO_CONSTANT(5, std::uint32_t, templateIntervalUpdateType, L::templateInterval::code);
  ZAMO_CONSTANT(6, std::uint32_t, srcIpAddrUpdateType, L::srcIpAddr::code);
  ZAMO_CONSTANT(7, std::uint32_t, srcIp6AddrUpdateType, L::srcIp6Addr::code);
  ZAMO_CONSTANT(8, std::uint32_t, exporter4ResolvedUpdateType, L::exporter4Resolved::code);
  ZAMO_CONSTANT(9, std::uint32_t, exporter6ResolvedUpdateType, L::exporter6Resolved::code);
  ZAMO_CONSTANT(10, std::uint32_t, exporter4ReadyUpdateType, L::exporter4Ready::code);
  ZAMO_CONSTANT(11, std::uint32_t, exporter6ReadyUpdateType, L::exporter6Ready::code);
  ZAMO_CONSTANT(12, std::uint32_t, rxPort4UpdateType, L::rxPort4::code);
  ZAMO_CONSTANT(13, std::uint32_t, rxPort6UpdateType, L::rxPort6::code);
  // A collection needs a pair of constants, since adding and deleting an entry are different
  // updates.
  ZAMO_CONSTANT(14, std::uint32_t, collectorIpAndPortAddUpdateType, L::collectorIpAndPort::addCode);
  ZAMO_CONSTANT(15, std::uint32_t, collectorIpAndPortDelUpdateType, L::collectorIpAndPort::delCode);
  ZAMO_CONSTANT(16, std::uint32_t, collectorIp6AndPortAddUpdateType,
                L::collectorIp6AndPort::addCode);
  ZAMO_CONSTANT(17, std::uint32_t, collectorIp6AndPortDelUpdateType,
                L::collectorIp6AndPort::delCode);

 public:
  using SrcSm::SrcSm;
  // The two keys must come in this order, tracker and then exporter; the compiler cannot tell the
  // strings apart.
  static Pellix::Ptr<ExporterConfigXtSrcSm> ExporterConfigXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderSrc,
      Pellix::Ptr<ExporterConfig const> const& src, std::string const& hwFtConfigKey,
      std::string const& expConfigKey);
  // The reference points into the machine's own key tuple, so it must not be used after the
  // machine is gone.
  std::string const& hwFtConfigKey() const { return std::get<0>(keys()); }
  std::string const& expConfigKey() const { return std::get<1>(keys()); }
  // The scalar handlers take no argument and differ only in the row they pass on. The row selects
  // the attribute, the code and the record field together, so a handler given the wrong row would
  // report another attribute's change.
  void handle_vrfName() { handleScalar<L::vrfName>(); }
  void handle_ipfixMtu() { handleScalar<L::ipfixMtu>(); }
  void handle_dscpValue() { handleScalar<L::dscpValue>(); }
  void handle_ipfixVersion() { handleScalar<L::ipfixVersion>(); }
  void handle_templateInterval() { handleScalar<L::templateInterval>(); }
  void handle_srcIpAddr() { handleScalar<L::srcIpAddr>(); }
  void handle_srcIp6Addr() { handleScalar<L::srcIp6Addr>(); }
  void handle_exporter4Resolved() { handleScalar<L::exporter4Resolved>(); }
  void handle_exporter6Resolved() { handleScalar<L::exporter6Resolved>(); }
  void handle_exporter4Ready() { handleScalar<L::exporter4Ready>(); }
  void handle_exporter6Ready() { handleScalar<L::exporter6Ready>(); }
  void handle_rxPort4() { handleScalar<L::rxPort4>(); }
  void handle_rxPort6() { handleScalar<L::rxPort6>(); }
  // Only the key of the changed collector arrives, so the call itself does not say whether the
  // entry was added or deleted. That is left to handleKey, which has both codes through the row.
  void handle_collectorIpAndPort(std::string const& name) {
    handleKey<L::collectorIpAndPort>(name);
  }
  void handle_collectorIp6AndPort(std::string const& name) {
    handleKey<L::collectorIp6AndPort>(name);
  }
  // Forwards under a name that includes the class; the other source machines do the same with
  // theirs.
  void handleInitializedExporterConfigXtSrcSm() { handleInitialized(); }
};

class PELLIX_EXPORT FtConfigXtSrcSm final : public Mirror::SrcSm<FtConfigLevel> {
  ZAMO_ENTITY(FtConfigXtSrcSm, "HwFlowTracking::FtConfigXtSrcSm");
  using L = FtConfigLevel;
  ZAMO_CONSTANT(1, std::uint32_t, mplsExportUpdateType, L::mplsExport::code);
  ZAMO_CONSTANT(2, std::uint32_t, activeIntervalUpdateType, L::activeInterval::code);
  ZAMO_CONSTANT(3, std::uint32_t, inactiveTimeoutUpdateType, L::inactiveTimeout::code);
  ZAMO_CONSTANT(4, std::uint32_t, flowTableSizeUpdateType, L::flowTableSize::code);
  ZAMO_CONSTANT(5, std::uint32_t, expConfigAddUpdateType, L::expConfig::addCode);
  ZAMO_CONSTANT(6, std::uint32_t, expConfigDelUpdateType, L::expConfig::delCode);

 public:
  using SrcSm::SrcSm;
  static Pellix::Ptr<FtConfigXtSrcSm> FtConfigXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderSrc,
      Pellix::Ptr<FtConfig const> const& src, std::string const& hwFtConfigKey);
  std::string const& hwFtConfigKey() const { return std::get<0>(keys()); }
  void handle_mplsExport() { handleScalar<L::mplsExport>(); }
  void handle_activeInterval() { handleScalar<L::activeInterval>(); }
  void handle_inactiveTimeout() { handleScalar<L::inactiveTimeout>(); }
  void handle_flowTableSize() { handleScalar<L::flowTableSize>(); }
  // Uses the same keyed path as a collector, but with a nested row, so the exporter named here
  // also has a machine of its own.
  void handle_expConfig(std::string const& name) { handleKey<L::expConfig>(name); }
  // Source children are handled through the common base pointer, unlike the destination side,
  // where the concrete type is used. The name must be the exporter's key, as the deletion below
  // looks it up by the same string.
  void expConfigXtSrcSmIs(std::string const& name, Pellix::Ptr<Thread::XtSrcSmBase> const& sm) {
    childIs<L::expConfig>(name, sm);
  }
  // The result has the base type, so a caller that needs the exporter machine itself has to cast
  // it.
  Pellix::Ptr<Thread::XtSrcSmBase> expConfigXtSrcSmDel(std::string const& name) {
    return childDel<L::expConfig>(name);
  }
  void expConfigXtSrcSmDelAll() { childDelAll<L::expConfig>(); }
  void handleInitializedFtConfigXtSrcSm() { handleInitialized(); }
};

class PELLIX_EXPORT ConfigXtSrcSm final : public Mirror::SrcSm<ConfigLevel> {
  ZAMO_ENTITY(ConfigXtSrcSm, "HwFlowTracking::ConfigXtSrcSm");
  using L = ConfigLevel;
  ZAMO_CONSTANT(1, std::uint32_t, sampleRateUpdateType, L::sampleRate::code);
  ZAMO_CONSTANT(2, std::uint32_t, swExportUpdateType, L::swExport::code);
  ZAMO_CONSTANT(3, std::uint32_t, hwFtConfigAddUpdateType, L::hwFtConfig::addCode);
  ZAMO_CONSTANT(4, std::uint32_t, hwFtConfigDelUpdateType, L::hwFtConfig::delCode);

 public:
  using SrcSm::SrcSm;
  // Takes no key, in contrast to the creators of the two lower levels.
  static Pellix::Ptr<ConfigXtSrcSm> ConfigXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderSrc,
      Pellix::Ptr<Config const> const& src);
  void handle_sampleRate() { handleScalar<L::sampleRate>(); }
  void handle_swExport() { handleScalar<L::swExport>(); }
  // The name is the tracker's key, as given by FtConfigIdentity::key.
  void handle_hwFtConfig(std::string const& name) { handleKey<L::hwFtConfig>(name); }
  void hwFtConfigXtSrcSmIs(std::string const& name, Pellix::Ptr<Thread::XtSrcSmBase> const& sm) {
    childIs<L::hwFtConfig>(name, sm);
  }
  Pellix::Ptr<Thread::XtSrcSmBase> hwFtConfigXtSrcSmDel(std::string const& name) {
    return childDel<L::hwFtConfig>(name);
  }
  // Applies to the tracker machines of this configuration; the exporter machines are children of
  // those, not of this one.
  void hwFtConfigXtSrcSmDelAll() { childDelAll<L::hwFtConfig>(); }
  void handleInitializedConfigXtSrcSm() { handleInitialized(); }
};

// The destination machines, one per entry of the copy, all carrying the mirror's name.
// Ownership: counted, held by the container or the level above. Thread: the consumer's.
class PELLIX_EXPORT ExporterConfigXtDstSm final : public Mirror::DstSm<ExporterConfigLevel> {
  ZAMO_ENTITY(ExporterConfigXtDstSm, "HwFlowTracking::ExporterConfigXtDstSm");
  using L = ExporterConfigLevel;
  // These values come from the same level type as those of the source machine, so the two sides
  // cannot drift apart within one build.
  ZAMO_CONSTANT(1, std::uint32_t, vrfNameUpdateType, L::vrfName::code);
  ZAMO_CONSTANT(2, std::uint32_t, ipfixMtuUpdateType, L::ipfixMtu::code);
  ZAMO_CONSTANT(3, std::uint32_t, dscpValueUpdateType, L::dscpValue::code);
  ZAMO_CONSTANT(4, std::uint32_t, ipfixVersionUpdateType, L::ipfixVersion::code);
  ZAMO_CONSTANT(5, std::uint32_t, templateIntervalUpdateType, L::templateInterval::code);
  ZAMO_CONSTANT(6, std::uint32_t, srcIpAddrUpdateType, L::srcIpAddr::code);
  ZAMO_CONSTANT(7, std::uint32_t, srcIp6AddrUpdateType, L::srcIp6Addr::code);
  ZAMO_CONSTANT(8, std::uint32_t, exporter4ResolvedUpdateType, L::exporter4Resolved::code);
  ZAMO_CONSTANT(9, std::uint32_t, exporter6ResolvedUpdateType, L::exporter6Resolved::code);
  ZAMO_CONSTANT(10, std::uint32_t, exporter4ReadyUpdateType, L::exporter4Ready::code);
  ZAMO_CONSTANT(11, std::uint32_t, exporter6ReadyUpdateType, L::exporter6Ready::code);
  ZAMO_CONSTANT(12, std::uint32_t, rxPort4UpdateType, L::rxPort4::code);
  ZAMO_CONSTANT(13, std::uint32_t, rxPort6UpdateType, L::rxPort6::code);
  ZAMO_CONSTANT(14, std::uint32_t, collectorIpAndPortAddUpdateType, L::collectorIpAndPort::addCode);
  ZAMO_CONSTANT(15, std::uint32_t, collectorIpAndPortDelUpdateType, L::collectorIpAndPort::delCode);
  ZAMO_CONSTANT(16, std::uint32_t, collectorIp6AndPortAddUpdateType,
                L::collectorIp6AndPort::addCode);
  ZAMO_CONSTANT(17, std::uint32_t, collectorIp6AndPortDelUpdateType,
                L::collectorIp6AndPort::delCode);
  // The range limits are published on the destination side only. They let a code be assigned to a
  // level without comparing it with each row: 1014 lies between 1000 and 2000 and so belongs to an
  // exporter.
  ZAMO_CONSTANT(18, std::uint32_t, updateTypeRangeMinExporterConfig, L::rangeMin);
  ZAMO_CONSTANT(19, std::uint32_t, updateTypeRangeMaxExporterConfig, L::rangeMax);

 public:
  using DstSm::DstSm;
  static Pellix::Ptr<ExporterConfigXtDstSm> ExporterConfigXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderDst,
      Pellix::Ptr<ExporterConfig> const& dst);
  // Intentionally empty: the destination has no state to send when it is set up, whereas the
  // source machine forwards this call to handleInitialized.
  void handleInitializedExporterConfigXtDstSm() {}
};

class PELLIX_EXPORT FtConfigXtDstSm final : public Mirror::DstSm<FtConfigLevel> {
  ZAMO_ENTITY(FtConfigXtDstSm, "HwFlowTracking::FtConfigXtDstSm");
  using L = FtConfigLevel;
  ZAMO_CONSTANT(1, std::uint32_t, mplsExportUpdateType, L::mplsExport::code);
  ZAMO_CONSTANT(2, std::uint32_t, activeIntervalUpdateType, L::activeInterval::code);
  ZAMO_CONSTANT(3, std::uint32_t, inactiveTimeoutUpdateType, L::inactiveTimeout::code);
  ZAMO_CONSTANT(4, std::uint32_t, flowTableSizeUpdateType, L::flowTableSize::code);
  ZAMO_CONSTANT(5, std::uint32_t, expConfigAddUpdateType, L::expConfig::addCode);
  ZAMO_CONSTANT(6, std::uint32_t, expConfigDelUpdateType, L::expConfig::delCode);
  ZAMO_CONSTANT(7, std::uint32_t, updateTypeRangeMinFtConfig, L::rangeMin);
  ZAMO_CONSTANT(8, std::uint32_t, updateTypeRangeMaxFtConfig, L::rangeMax);

 public:
  using DstSm::DstSm;
  static Pellix::Ptr<FtConfigXtDstSm> FtConfigXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderDst,
      Pellix::Ptr<FtConfig> const& dst);
  // The lookup gives a pointer to the stored entry, or null for an unknown key. The entry is
  // copied into the result, so the caller shares ownership of the machine and must be ready for a
  // null pointer.
  Pellix::Ptr<ExporterConfigXtDstSm> expConfigXtDstSm(std::string const& name) {
    auto const* p = children<L::expConfig>().find(name);
    return p ? *p : nullptr;
  }
  void expConfigXtDstSmIs(std::string const& name, Pellix::Ptr<ExporterConfigXtDstSm> const& sm) {
    childIs<L::expConfig>(name, sm);
  }
  Pellix::Ptr<ExporterConfigXtDstSm> expConfigXtDstSmDel(std::string const& name) {
    return childDel<L::expConfig>(name);
  }
  // Empties this tracker's table of exporter machines without naming keys; the other trackers have
  // tables of their own.
  void expConfigXtDstSmDelAll() { childDelAll<L::expConfig>(); }
  void handleInitializedFtConfigXtDstSm() {}
};

class PELLIX_EXPORT ConfigXtDstSm final : public Mirror::DstSm<ConfigLevel> {
  ZAMO_ENTITY(ConfigXtDstSm, "HwFlowTracking::ConfigXtDstSm");
  using L = ConfigLevel;
  ZAMO_CONSTANT(1, std::uint32_t, sampleRateUpdateType, L::sampleRate::code);
  ZAMO_CONSTANT(2, std::uint32_t, swExportUpdateType, L::swExport::code);
  ZAMO_CONSTANT(3, std::uint32_t, hwFtConfigAddUpdateType, L::hwFtConfig::addCode);
  ZAMO_CONSTANT(4, std::uint32_t, hwFtConfigDelUpdateType, L::hwFtConfig::delCode);
  // Codes from 3000 up to 4000 concern the configuration itself; lower ones are meant for a
  // tracker or an exporter below it.
  ZAMO_CONSTANT(5, std::uint32_t, updateTypeRangeMinConfig, L::rangeMin);
  ZAMO_CONSTANT(6, std::uint32_t, updateTypeRangeMaxConfig, L::rangeMax);

 public:
  using DstSm::DstSm;
  static Pellix::Ptr<ConfigXtDstSm> ConfigXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& syncInfoHolderDst,
      Pellix::Ptr<Config> const& dst);
  // First step on the way to an exporter's machine: find the tracker here, check for null, then
  // ask it with expConfigXtDstSm. An unknown tracker gives a null pointer.
  Pellix::Ptr<FtConfigXtDstSm> hwFtConfigXtDstSm(std::string const& name) {
    auto const* p = children<L::hwFtConfig>().find(name);
    return p ? *p : nullptr;
  }
  void hwFtConfigXtDstSmIs(std::string const& name, Pellix::Ptr<FtConfigXtDstSm> const& sm) {
    childIs<L::hwFtConfig>(name, sm);
  }
  // Returns the concrete type, so no cast is needed, in contrast to the source side.
  Pellix::Ptr<FtConfigXtDstSm> hwFtConfigXtDstSmDel(std::string const& name) {
    return childDel<L::hwFtConfig>(name);
  }
  void hwFtConfigXtDstSmDelAll() { childDelAll<L::hwFtConfig>(); }
  void handleInitializedConfigXtDstSm() {}
};

// The factory name given here must be repeated in the MIRROR_TRANSPORT_DEFINITIONS line of the
// source file.
MIRROR_TRANSPORT(Config, ConfigSyncInfo, ConfigSyncInfoHolder, Config, Config, xtConfigSmFactory);

// Free functions with the same parameters as the static creators. They return the concrete machine
// types, so callers can use the typed accessors directly.
PELLIX_EXPORT Pellix::Ptr<ConfigSyncInfoHolder> configSyncInfoHolderFactory();
PELLIX_EXPORT Pellix::Ptr<ConfigXtSrcSm> configXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& holder, Pellix::Ptr<Config const> const& src);
PELLIX_EXPORT Pellix::Ptr<FtConfigXtSrcSm> ftConfigXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& holder, Pellix::Ptr<FtConfig const> const& src,
    std::string const& hwFtConfigKey);
PELLIX_EXPORT Pellix::Ptr<ExporterConfigXtSrcSm> exporterConfigXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<ConfigSyncInfoHolder> const& holder, Pellix::Ptr<ExporterConfig const> const& src,
    std::string const& hwFtConfigKey, std::string const& expConfigKey);
PELLIX_EXPORT Pellix::Ptr<ConfigXtDstSm> configXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& holder,
    Pellix::Ptr<Config> const& dst);
PELLIX_EXPORT Pellix::Ptr<FtConfigXtDstSm> ftConfigXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& holder,
    Pellix::Ptr<FtConfig> const& dst);
PELLIX_EXPORT Pellix::Ptr<ExporterConfigXtDstSm> exporterConfigXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<ConfigSyncInfoHolder> const& holder,
    Pellix::Ptr<ExporterConfig> const& dst);

}  // namespace HwFlowTracking
