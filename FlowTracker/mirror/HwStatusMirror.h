/*
 * Declares the change record of a status tree, a compile-time description of each of its five
 * levels, and a source and a destination machine per level. A level's rows tie an attribute to its
 * update code and record field, and both machines of the level are built on that one description,
 * so the two sides cannot disagree about a code. A source machine turns a change into a
 * StatusSyncInfo carrying the keys of its entry; a destination machine applies such records to the
 * copy. Machines nest as the tree does, and because all levels share one record type, codes must
 * be unique across all of them.
 */
#pragma once

// The hardware status mirror: copies a HwFlowTracking::Status tree (the status, its trackers and
// their flow groups, the IPFIX templates and their entries) from the producer's thread to a copy
// on the consumer's thread.

#include <cstdint>
#include <string>
#include <tuple>

#include "FlowTracker/mirror/Record.h"
#include "FlowTracker/mirror/Transport.h"
#include "model/HwFlowTracking/Status.h"
#include "platform/core/Export.h"

namespace HwFlowTracking {

// One change of the tree, at any of its five levels: the code, the new value in the field of
// that change, and the keys that locate the entry. The flow-group and template levels share
// `genId`.
class PELLIX_EXPORT StatusSyncInfo {
  ZAMO_VALUE(StatusSyncInfo, "HwFlowTracking::StatusSyncInfo");
  // Says which of the other fields carries the change. The levels below start their codes at 1001,
  // so 0 names no change, and a record with a code set differs from the default one even when its
  // value is zero: code 5003 with a sampleRate of 0 still converts to true.
  ZAMO_FIELD(std::uint32_t, updateType, 0);
  ZAMO_FIELD(std::uint32_t, seqno, 0);
  // The value of a flow group's templateId attribute (code 1002). It does not locate a template;
  // templateStatusKey does that.
  ZAMO_FIELD(Ipfix::TemplateId, templateId);
  // Used under code 1003 for a flow group and under 3003 for a template, so it means nothing until
  // updateType has been read.
  ZAMO_FIELD(std::uint32_t, genId, 0);
  // A member of the flow group's id set, added under 1004 or removed under 1005. The id is the
  // whole content of the change, so it has no value field beside it.
  ZAMO_FIELD(std::uint16_t, hwFgIdKey, 0);
  // Belongs to a template entry (code 2002); the similar `len` belongs to the template itself
  // (code 3002).
  ZAMO_FIELD(std::uint32_t, fieldLen, 0);
  // A change to false leaves this field at its default, so only the code 2003 shows that the
  // record is about it.
  ZAMO_FIELD(bool, enterpriseIe, false);
  ZAMO_FIELD(bool, flowKey, false);
  ZAMO_FIELD(std::string, templateName);
  ZAMO_FIELD(std::uint32_t, len, 0);
  ZAMO_FIELD(Pellix::Ptr<Ipfix::FtTemplateEntry>, templateEntry);
  // Serves two purposes: it names the entry in an add or delete (3004, 3005), and it locates the
  // entry for that entry's own changes (2002 to 2004).
  ZAMO_FIELD(std::uint32_t, templateEntryKey, 0);
  ZAMO_FIELD(FlowTracking::InactiveTimeout, inactiveTimeout);
  ZAMO_FIELD(FlowTracking::ActiveInterval, activeInterval);
  ZAMO_FIELD(Pellix::Ptr<FgStatus>, hwFgStatus);
  // Names the flow group within its tracker, so it is only complete together with hwFtStatusKey.
  // Code 4003 with the keys "t1" and "g1" adds group "g1" to tracker "t1"; code 1001 with the same
  // keys changes the seqno of that group.
  ZAMO_FIELD(std::string, hwFgStatusKey);
  ZAMO_FIELD(bool, samplingOnSubInterfaceEgressSupported, false);
  ZAMO_FIELD(bool, samplingOnSubInterfaceIngressSupported, false);
  ZAMO_FIELD(std::uint32_t, sampleRate, 0);
  ZAMO_FIELD(Pellix::Ptr<FtStatus>, hwFtStatus);
  // Set for a change of the tracker itself and for a change of a flow group below it, since both
  // levels list its setter in their Keys.
  ZAMO_FIELD(std::string, hwFtStatusKey);
  ZAMO_FIELD(Pellix::Ptr<Ipfix::TemplateStatus>, templateStatus);
  // Locates a template, both for its own rows and for those of its entries. It is separate from
  // templateId so that a flow group's value is never mistaken for a position in the tree.
  ZAMO_FIELD(Ipfix::TemplateId, templateStatusKey);
  MIRROR_RECORD(StatusSyncInfo)
  explicit operator bool() const { return !(*this == StatusSyncInfo()); }
};

ZAMO_VALUE_TEXT_FUNCTIONS(StatusSyncInfo)

class StatusSyncInfoHolder;
// The levels name their machines as Src and Dst, while the machines derive from templates over the
// levels. These declarations break that circle: a level needs only the names, a machine needs the
// complete level.
class StatusXtSrcSm;
class StatusXtDstSm;
class FtStatusXtSrcSm;
class FtStatusXtDstSm;
class FgStatusXtSrcSm;
class FgStatusXtDstSm;
class IpfixTemplateStatusXtSrcSm;
class IpfixTemplateStatusXtDstSm;
class IpfixFtTemplateEntryXtSrcSm;
class IpfixFtTemplateEntryXtDstSm;

// A template is known by its id, a template entry by its key and record type.
struct TemplateStatusIdentity {
  static Ipfix::TemplateId key(Ipfix::TemplateStatus const& e) { return e.templateId(); }
  // The id is enough to identify a template, so there are no further inputs. Its name, len and
  // genId travel as rows 3001 to 3003 instead.
  static std::tuple<> inputs(Ipfix::TemplateStatus const&) { return {}; }
};
struct TemplateEntryIdentity {
  static std::uint32_t key(Ipfix::FtTemplateEntry const& e) { return e.key(); }
  // The record type has no row in IpfixFtTemplateEntryLevel and no field of its own in
  // StatusSyncInfo, so it is handed over here, with the entry's identity, and no scalar record can
  // change it later.
  static std::tuple<Ipfix::RecordType> inputs(Ipfix::FtTemplateEntry const& e) {
    return {e.recordType()};
  }
};

// Defines the aliases common to all levels. L is separate from E because it is pasted into the
// machine names and a qualified name cannot be: Ipfix::FtTemplateEntry goes with
// IpfixFtTemplateEntry, which gives IpfixFtTemplateEntryXtSrcSm. The last alias has no semicolon,
// so the use supplies it.
#define MIRROR_HW_STATUS_LEVEL_(E, L)  \
  using Entity = E;                    \
  using Record = StatusSyncInfo;       \
  using Holder = StatusSyncInfoHolder; \
  using Src = L##XtSrcSm;              \
  using Dst = L##XtDstSm

// Describes a flow group, a leaf of the tree. Keys lists the record setters from the outermost key
// inwards, tracker then group, in the same order as the key arguments of FgStatusXtSrcSmIs. A new
// attribute needs a row with an unused code, a mention in Rows, and a handler in the source
// machine.
struct FgStatusLevel {
  MIRROR_HW_STATUS_LEVEL_(FgStatus, FgStatus);
  using Keys = Mirror::Keys<&Record::hwFtStatusKeyIs, &Record::hwFgStatusKeyIs>;
  static constexpr bool top = false;
  // The codes 1001 to 1005 lie strictly inside the bounds. Neighbouring levels share a bound (2000
  // ends this range and starts the next), so a new code should stay off both bounds; its level is
  // then clear whichever end counts as inside.
  static constexpr std::uint32_t rangeMin = 1000;
  static constexpr std::uint32_t rangeMax = 2000;
  using seqno = Mirror::Scalar<FgStatus::seqnoAttr, 1001, MIRROR_FIELD(Record, seqno)>;
  using templateId =
      Mirror::Scalar<FgStatus::templateIdAttr, 1002, MIRROR_FIELD(Record, templateId)>;
  using genId = Mirror::Scalar<FgStatus::genIdAttr, 1003, MIRROR_FIELD(Record, genId)>;
  using hwFgId = Mirror::Set<FgStatus::hwFgIdAttr, 1004, 1005, MIRROR_FIELD(Record, hwFgIdKey)>;
  using Rows = Mirror::Rows<seqno, templateId, genId, hwFgId>;
};

// Describes a template entry, also a leaf, with scalar rows only. It has to precede
// IpfixTemplateStatusLevel, whose nested row names it.
struct IpfixFtTemplateEntryLevel {
  MIRROR_HW_STATUS_LEVEL_(Ipfix::FtTemplateEntry, IpfixFtTemplateEntry);
  using Keys = Mirror::Keys<&Record::templateStatusKeyIs, &Record::templateEntryKeyIs>;
  using E = Ipfix::FtTemplateEntry;
  static constexpr bool top = false;
  // The codes in use are 2002 to 2004.
  static constexpr std::uint32_t rangeMin = 2000;
  static constexpr std::uint32_t rangeMax = 3000;
  using fieldLen = Mirror::Scalar<E::fieldLenAttr, 2002, MIRROR_FIELD(Record, fieldLen)>;
  using enterpriseIe =
      Mirror::Scalar<E::enterpriseIeAttr, 2003, MIRROR_FIELD(Record, enterpriseIe)>;
  using flowKey = Mirror::Scalar<E::flowKeyAttr, 2004, MIRROR_FIELD(Record, flowKey)>;
  using Rows = Mirror::Rows<fieldLen, enterpriseIe, flowKey>;
};

// Describes a template: three scalars and the nested entries. Its one key is also the first key of
// the entry level, so an entry's record repeats the id of its template.
struct IpfixTemplateStatusLevel {
  MIRROR_HW_STATUS_LEVEL_(Ipfix::TemplateStatus, IpfixTemplateStatus);
  using Keys = Mirror::Keys<&Record::templateStatusKeyIs>;
  using E = Ipfix::TemplateStatus;
  static constexpr bool top = false;
  // Codes 3001 to 3005 concern the template and which entries it has; a change inside an existing
  // entry uses the 2000 range instead.
  static constexpr std::uint32_t rangeMin = 3000;
  static constexpr std::uint32_t rangeMax = 4000;
  using templateName =
      Mirror::Scalar<E::templateNameAttr, 3001, MIRROR_FIELD(Record, templateName)>;
  using len = Mirror::Scalar<E::lenAttr, 3002, MIRROR_FIELD(Record, len)>;
  using genId = Mirror::Scalar<E::genIdAttr, 3003, MIRROR_FIELD(Record, genId)>;
  // The entries go out in ascending key order, whatever the handlers change meanwhile.
  using templateEntry =
      Mirror::Nested<E::templateEntryAttr, 3004, 3005, MIRROR_FIELD(Record, templateEntry),
                     MIRROR_FIELD(Record, templateEntryKey), IpfixFtTemplateEntryLevel,
                     TemplateEntryIdentity>;
  using Rows = Mirror::Rows<templateName, len, genId, templateEntry>;
};

// Describes a tracker: two scalars and the nested flow groups. The nested row gives no identity
// type, unlike the template rows, because groups are known by a plain name.
struct FtStatusLevel {
  MIRROR_HW_STATUS_LEVEL_(FtStatus, FtStatus);
  using Keys = Mirror::Keys<&Record::hwFtStatusKeyIs>;
  static constexpr bool top = false;
  // Codes 4001 to 4004 cover the tracker and which groups it has; a change inside a group is sent
  // with a code from 1001 to 1005.
  static constexpr std::uint32_t rangeMin = 4000;
  static constexpr std::uint32_t rangeMax = 5000;
  using inactiveTimeout =
      Mirror::Scalar<FtStatus::inactiveTimeoutAttr, 4001, MIRROR_FIELD(Record, inactiveTimeout)>;
  using activeInterval =
      Mirror::Scalar<FtStatus::activeIntervalAttr, 4002, MIRROR_FIELD(Record, activeInterval)>;
  using hwFgStatus =
      Mirror::Nested<FtStatus::hwFgStatusAttr, 4003, 4004, MIRROR_FIELD(Record, hwFgStatus),
                     MIRROR_FIELD(Record, hwFgStatusKey), FgStatusLevel>;
  using Rows = Mirror::Rows<inactiveTimeout, activeInterval, hwFgStatus>;
};

// Describes the root. Its Keys are empty because there is one status per mirror and nothing to
// locate, so the source machine takes no key arguments either.
struct StatusLevel {
  MIRROR_HW_STATUS_LEVEL_(Status, Status);
  using Keys = Mirror::Keys<>;
  // True for this level alone; the other four are reached through a nested row of a level above.
  static constexpr bool top = true;
  static constexpr std::uint32_t rangeMin = 5000;
  static constexpr std::uint32_t rangeMax = 6000;
  using samplingOnSubInterfaceEgressSupported =
      Mirror::Scalar<Status::samplingOnSubInterfaceEgressSupportedAttr, 5001,
                     MIRROR_FIELD(Record, samplingOnSubInterfaceEgressSupported)>;
  using samplingOnSubInterfaceIngressSupported =
      Mirror::Scalar<Status::samplingOnSubInterfaceIngressSupportedAttr, 5002,
                     MIRROR_FIELD(Record, samplingOnSubInterfaceIngressSupported)>;
  using sampleRate = Mirror::Scalar<Status::sampleRateAttr, 5003, MIRROR_FIELD(Record, sampleRate)>;
  // The tracker branch comes first: a record that names a tracker goes there.
  using hwFtStatus =
      Mirror::Nested<Status::hwFtStatusAttr, 5004, 5005, MIRROR_FIELD(Record, hwFtStatus),
                     MIRROR_FIELD(Record, hwFtStatusKey), FtStatusLevel>;
  using templateStatus =
      Mirror::Nested<Status::templateStatusAttr, 5006, 5007, MIRROR_FIELD(Record, templateStatus),
                     MIRROR_FIELD(Record, templateStatusKey), IpfixTemplateStatusLevel,
                     TemplateStatusIdentity>;
  using Rows =
      Mirror::Rows<samplingOnSubInterfaceEgressSupported, samplingOnSubInterfaceIngressSupported,
                   sampleRate, hwFtStatus, templateStatus>;
};

#undef MIRROR_HW_STATUS_LEVEL_

// Holds one record of the mirror. Ownership: counted. Thread: one side's.
class PELLIX_EXPORT StatusSyncInfoHolder final : public Mirror::SyncInfoHolder<StatusSyncInfo> {
 public:
  // Takes no record. A holder belongs to one side's thread, so the source and the destination each
  // need their own, though the same holder type serves all five levels.
  static Pellix::Ptr<StatusSyncInfoHolder> StatusSyncInfoHolderIs();
};

// The named operations of a collection of nested machines of row `Row`, for machine type `M`.
#define MIRROR_CHILDREN_(c, Row, M, K)                                          \
  void c##Is(K const& key, Pellix::Ptr<M> const& sm) { childIs<Row>(key, sm); } \
  Pellix::Ptr<M> c##Del(K const& key) { return childDel<Row>(key); }            \
  void c##DelAll() { childDelAll<Row>(); }

// The source machines, one per entry of the tree; each sends its entry's whole state when built
// and one record per change. Ownership: counted, held by the container or the level above.
// Thread: the producer's.
class PELLIX_EXPORT FgStatusXtSrcSm final : public Mirror::SrcSm<FgStatusLevel> {
  ZAMO_ENTITY(FgStatusXtSrcSm, "HwFlowTracking::FgStatusXtSrcSm");
  using L = FgStatusLevel;
  // The constants take their values from the level, here and in the other machines. A code is
  // therefore changed in the level only, and source and destination follow together.
  ZAMO_CONSTANT(1, std::uint32_t, seqnoUpdateType, L::seqno::code);
  ZAMO_CONSTANT(2, std::uint32_t, templateIdUpdateType, L::templateId::code);
  ZAMO_CONSTANT(3, std::uint32_t, genIdUpdateType, L::genId::code);
  ZAMO_CONSTANT(4, std::uint32_t, hwFgIdAddUpdateType, L::hwFgId::addCode);
  ZAMO_CONSTANT(5, std::uint32_t, hwFgIdDelUpdateType, L::hwFgId::delCode);

 public:
  using SrcSm::SrcSm;
  // The source is const because this side only reads it. The two keys mark the group's place in
  // the tree, and a group's own name is not enough: two trackers may each have a group of the same
  // name.
  static Pellix::Ptr<FgStatusXtSrcSm> FgStatusXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<StatusSyncInfoHolder> const& holder, Pellix::Ptr<FgStatus const> const& src,
      std::string const& hwFtStatusKey, std::string const& hwFgStatusKey);
  // A scalar handler is told that something changed but not the new value; the row given as
  // template argument selects the attribute, the code and the record field.
  void handle_seqno() { handleScalar<L::seqno>(); }
  void handle_templateId() { handleScalar<L::templateId>(); }
  void handle_genId() { handleScalar<L::genId>(); }
  // Serves additions and removals alike. The id alone does not say which of the two happened, and
  // the row offers a code for each, 1004 and 1005.
  void handle_hwFgId(std::uint16_t id) { handleKey<L::hwFgId>(id); }
  // Hands the end of construction to the common source code. The destination machines leave their
  // counterpart empty, as they have no state to send.
  void handleInitializedFgStatusXtSrcSm() { handleInitialized(); }
};

// An inner node of the source side: it reports the tracker's own changes and holds one machine for
// each flow group, which reports that group's changes under its own codes.
class PELLIX_EXPORT FtStatusXtSrcSm final : public Mirror::SrcSm<FtStatusLevel> {
  ZAMO_ENTITY(FtStatusXtSrcSm, "HwFlowTracking::FtStatusXtSrcSm");
  using L = FtStatusLevel;
  ZAMO_CONSTANT(1, std::uint32_t, inactiveTimeoutUpdateType, L::inactiveTimeout::code);
  ZAMO_CONSTANT(2, std::uint32_t, activeIntervalUpdateType, L::activeInterval::code);
  ZAMO_CONSTANT(3, std::uint32_t, hwFgStatusAddUpdateType, L::hwFgStatus::addCode);
  ZAMO_CONSTANT(4, std::uint32_t, hwFgStatusDelUpdateType, L::hwFgStatus::delCode);

 public:
  using SrcSm::SrcSm;
  // The key is the tracker's name in the status, and it is the first of the two keys its
  // flow-group machines need.
  static Pellix::Ptr<FtStatusXtSrcSm> FtStatusXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<StatusSyncInfoHolder> const& holder, Pellix::Ptr<FtStatus const> const& src,
      std::string const& hwFtStatusKey);
  void handle_inactiveTimeout() { handleScalar<L::inactiveTimeout>(); }
  void handle_activeInterval() { handleScalar<L::activeInterval>(); }
  // Concerns a group appearing in or leaving the tracker. A change within a group reaches the
  // handlers of that group's FgStatusXtSrcSm instead.
  void handle_hwFgStatus(std::string const& name) { handleKey<L::hwFgStatus>(name); }
  // Gives hwFgStatusXtSrcSmIs, hwFgStatusXtSrcSmDel and hwFgStatusXtSrcSmDelAll. Child machines
  // are kept as the base type here, whereas the destination side keeps the concrete type.
  MIRROR_CHILDREN_(hwFgStatusXtSrcSm, L::hwFgStatus, Thread::XtSrcSmBase, std::string)
  void handleInitializedFtStatusXtSrcSm() { handleInitialized(); }
};

// A leaf of the source side: no sets and no nested rows, so it has scalar handlers only and holds
// no child machines.
class PELLIX_EXPORT IpfixFtTemplateEntryXtSrcSm final
    : public Mirror::SrcSm<IpfixFtTemplateEntryLevel> {
  ZAMO_ENTITY(IpfixFtTemplateEntryXtSrcSm, "HwFlowTracking::IpfixFtTemplateEntryXtSrcSm");
  using L = IpfixFtTemplateEntryLevel;
  ZAMO_CONSTANT(1, std::uint32_t, fieldLenUpdateType, L::fieldLen::code);
  ZAMO_CONSTANT(2, std::uint32_t, enterpriseIeUpdateType, L::enterpriseIe::code);
  ZAMO_CONSTANT(3, std::uint32_t, flowKeyUpdateType, L::flowKey::code);

 public:
  using SrcSm::SrcSm;
  // The arguments run from the outer key to the inner one, the template's id and then the entry's
  // key, matching Keys in the level. The entry key alone would be ambiguous between templates.
  static Pellix::Ptr<IpfixFtTemplateEntryXtSrcSm> IpfixFtTemplateEntryXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<StatusSyncInfoHolder> const& holder,
      Pellix::Ptr<Ipfix::FtTemplateEntry const> const& src, Ipfix::TemplateId templateStatusKey,
      std::uint32_t templateEntryKey);
  void handle_fieldLen() { handleScalar<L::fieldLen>(); }
  void handle_enterpriseIe() { handleScalar<L::enterpriseIe>(); }
  void handle_flowKey() { handleScalar<L::flowKey>(); }
  void handleInitializedIpfixFtTemplateEntryXtSrcSm() { handleInitialized(); }
};

// An inner node like the tracker machine, with template entries as its children.
class PELLIX_EXPORT IpfixTemplateStatusXtSrcSm final
    : public Mirror::SrcSm<IpfixTemplateStatusLevel> {
  ZAMO_ENTITY(IpfixTemplateStatusXtSrcSm, "HwFlowTracking::IpfixTemplateStatusXtSrcSm");
  using L = IpfixTemplateStatusLevel;
  ZAMO_CONSTANT(1, std::uint32_t, templateNameUpdateType, L::templateName::code);
  ZAMO_CONSTANT(2, std::uint32_t, lenUpdateType, L::len::code);
  ZAMO_CONSTANT(3, std::uint32_t, genIdUpdateType, L::genId::code);
  ZAMO_CONSTANT(4, std::uint32_t, templateEntryAddUpdateType, L::templateEntry::addCode);
  ZAMO_CONSTANT(5, std::uint32_t, templateEntryDelUpdateType, L::templateEntry::delCode);

 public:
  using SrcSm::SrcSm;
  // Only the template's own id is needed, since templates hang directly below the status.
  static Pellix::Ptr<IpfixTemplateStatusXtSrcSm> IpfixTemplateStatusXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<StatusSyncInfoHolder> const& holder,
      Pellix::Ptr<Ipfix::TemplateStatus const> const& src, Ipfix::TemplateId templateStatusKey);
  void handle_templateName() { handleScalar<L::templateName>(); }
  void handle_len() { handleScalar<L::len>(); }
  void handle_genId() { handleScalar<L::genId>(); }
  // The key is that of the entry within this template; both the add code 3004 and the delete code
  // 3005 belong to this row.
  void handle_templateEntry(std::uint32_t key) { handleKey<L::templateEntry>(key); }
  MIRROR_CHILDREN_(templateEntryXtSrcSm, L::templateEntry, Thread::XtSrcSmBase, std::uint32_t)
  void handleInitializedIpfixTemplateStatusXtSrcSm() { handleInitialized(); }
};

// The root of the source side. It has two independent families of children, trackers by name and
// templates by id, and each family has its own add and delete codes.
class PELLIX_EXPORT StatusXtSrcSm final : public Mirror::SrcSm<StatusLevel> {
  ZAMO_ENTITY(StatusXtSrcSm, "HwFlowTracking::StatusXtSrcSm");
  using L = StatusLevel;
  ZAMO_CONSTANT(1, std::uint32_t, samplingOnSubInterfaceEgressSupportedUpdateType,
                L::samplingOnSubInterfaceEgressSupported::code);
  ZAMO_CONSTANT(2, std::uint32_t, samplingOnSubInterfaceIngressSupportedUpdateType,
                L::samplingOnSubInterfaceIngressSupported::code);
  ZAMO_CONSTANT(3, std::uint32_t, sampleRateUpdateType, L::sampleRate::code);
  ZAMO_CONSTANT(4, std::uint32_t, hwFtStatusAddUpdateType, L::hwFtStatus::addCode);
  ZAMO_CONSTANT(5, std::uint32_t, hwFtStatusDelUpdateType, L::hwFtStatus::delCode);
  ZAMO_CONSTANT(6, std::uint32_t, templateStatusAddUpdateType, L::templateStatus::addCode);
  ZAMO_CONSTANT(7, std::uint32_t, templateStatusDelUpdateType, L::templateStatus::delCode);

 public:
  using SrcSm::SrcSm;
  // No key arguments, in contrast to the four machines below it.
  static Pellix::Ptr<StatusXtSrcSm> StatusXtSrcSmIs(
      Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
      Pellix::Ptr<StatusSyncInfoHolder> const& holder, Pellix::Ptr<Status const> const& src);
  void handle_samplingOnSubInterfaceEgressSupported() {
    handleScalar<L::samplingOnSubInterfaceEgressSupported>();
  }
  void handle_samplingOnSubInterfaceIngressSupported() {
    handleScalar<L::samplingOnSubInterfaceIngressSupported>();
  }
  void handle_sampleRate() { handleScalar<L::sampleRate>(); }
  // Reports trackers coming and going. Deleting a tracker uses code 5005 at this level, not a code
  // from the tracker's own range.
  void handle_hwFtStatus(std::string const& name) { handleKey<L::hwFtStatus>(name); }
  void handle_templateStatus(Ipfix::TemplateId const& id) { handleKey<L::templateStatus>(id); }
  // One set of operations per family, so removing all tracker machines leaves the template
  // machines in place.
  MIRROR_CHILDREN_(hwFtStatusXtSrcSm, L::hwFtStatus, Thread::XtSrcSmBase, std::string)
  MIRROR_CHILDREN_(templateStatusXtSrcSm, L::templateStatus, Thread::XtSrcSmBase, Ipfix::TemplateId)
  void handleInitializedStatusXtSrcSm() { handleInitialized(); }
};

// The destination machines, one per entry of the copy, all carrying the mirror's name.
// Ownership: counted, held by the container or the level above. Thread: the consumer's.
class PELLIX_EXPORT FgStatusXtDstSm final : public Mirror::DstSm<FgStatusLevel> {
  ZAMO_ENTITY(FgStatusXtDstSm, "HwFlowTracking::FgStatusXtDstSm");
  using L = FgStatusLevel;
  ZAMO_CONSTANT(1, std::uint32_t, seqnoUpdateType, L::seqno::code);
  ZAMO_CONSTANT(2, std::uint32_t, templateIdUpdateType, L::templateId::code);
  ZAMO_CONSTANT(3, std::uint32_t, genIdUpdateType, L::genId::code);
  ZAMO_CONSTANT(4, std::uint32_t, hwFgIdAddUpdateType, L::hwFgId::addCode);
  ZAMO_CONSTANT(5, std::uint32_t, hwFgIdDelUpdateType, L::hwFgId::delCode);
  // Only the destination machines publish the range: a source chooses its code from a row, but a
  // receiver gets records of all levels in one type and needs to tell which level a code belongs
  // to.
  ZAMO_CONSTANT(6, std::uint32_t, updateTypeRangeMinFgStatus, L::rangeMin);
  ZAMO_CONSTANT(7, std::uint32_t, updateTypeRangeMaxFgStatus, L::rangeMax);

 public:
  using DstSm::DstSm;
  // Takes no keys and no signalling machine: the entry to write is given directly as `dst`, which
  // is not const, unlike the source's `src`.
  static Pellix::Ptr<FgStatusXtDstSm> FgStatusXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
      Pellix::Ptr<FgStatus> const& dst);
  void handleInitializedFgStatusXtDstSm() {}
};

// Applies the tracker's codes 4001 to 4004 and holds the machines for its groups. A record with
// code 1003 and the keys "t1" and "g1" is for the machine held under "g1" by the tracker machine
// "t1", which sets that group's genId.
class PELLIX_EXPORT FtStatusXtDstSm final : public Mirror::DstSm<FtStatusLevel> {
  ZAMO_ENTITY(FtStatusXtDstSm, "HwFlowTracking::FtStatusXtDstSm");
  using L = FtStatusLevel;
  ZAMO_CONSTANT(1, std::uint32_t, inactiveTimeoutUpdateType, L::inactiveTimeout::code);
  ZAMO_CONSTANT(2, std::uint32_t, activeIntervalUpdateType, L::activeInterval::code);
  ZAMO_CONSTANT(3, std::uint32_t, hwFgStatusAddUpdateType, L::hwFgStatus::addCode);
  ZAMO_CONSTANT(4, std::uint32_t, hwFgStatusDelUpdateType, L::hwFgStatus::delCode);
  ZAMO_CONSTANT(5, std::uint32_t, updateTypeRangeMinFtStatus, L::rangeMin);
  ZAMO_CONSTANT(6, std::uint32_t, updateTypeRangeMaxFtStatus, L::rangeMax);

 public:
  using DstSm::DstSm;
  static Pellix::Ptr<FtStatusXtDstSm> FtStatusXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
      Pellix::Ptr<FtStatus> const& dst);
  // Keyed by group name, the same value that arrives in hwFgStatusKey.
  MIRROR_CHILDREN_(hwFgStatusXtDstSm, L::hwFgStatus, FgStatusXtDstSm, std::string)
  void handleInitializedFtStatusXtDstSm() {}
};

// A leaf that writes the three scalars of one entry. The record type is not among them, so it must
// be right when the entry is made.
class PELLIX_EXPORT IpfixFtTemplateEntryXtDstSm final
    : public Mirror::DstSm<IpfixFtTemplateEntryLevel> {
  ZAMO_ENTITY(IpfixFtTemplateEntryXtDstSm, "HwFlowTracking::IpfixFtTemplateEntryXtDstSm");
  using L = IpfixFtTemplateEntryLevel;
  ZAMO_CONSTANT(1, std::uint32_t, fieldLenUpdateType, L::fieldLen::code);
  ZAMO_CONSTANT(2, std::uint32_t, enterpriseIeUpdateType, L::enterpriseIe::code);
  ZAMO_CONSTANT(3, std::uint32_t, flowKeyUpdateType, L::flowKey::code);
  ZAMO_CONSTANT(4, std::uint32_t, updateTypeRangeMinIpfixFtTemplateEntry, L::rangeMin);
  ZAMO_CONSTANT(5, std::uint32_t, updateTypeRangeMaxIpfixFtTemplateEntry, L::rangeMax);

 public:
  using DstSm::DstSm;
  static Pellix::Ptr<IpfixFtTemplateEntryXtDstSm> IpfixFtTemplateEntryXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
      Pellix::Ptr<Ipfix::FtTemplateEntry> const& dst);
  void handleInitializedIpfixFtTemplateEntryXtDstSm() {}
};

// Applies 3001 to 3005 to one template copy and holds a machine per entry for codes 2002 to 2004.
class PELLIX_EXPORT IpfixTemplateStatusXtDstSm final
    : public Mirror::DstSm<IpfixTemplateStatusLevel> {
  ZAMO_ENTITY(IpfixTemplateStatusXtDstSm, "HwFlowTracking::IpfixTemplateStatusXtDstSm");
  using L = IpfixTemplateStatusLevel;
  ZAMO_CONSTANT(1, std::uint32_t, templateNameUpdateType, L::templateName::code);
  ZAMO_CONSTANT(2, std::uint32_t, lenUpdateType, L::len::code);
  ZAMO_CONSTANT(3, std::uint32_t, genIdUpdateType, L::genId::code);
  ZAMO_CONSTANT(4, std::uint32_t, templateEntryAddUpdateType, L::templateEntry::addCode);
  ZAMO_CONSTANT(5, std::uint32_t, templateEntryDelUpdateType, L::templateEntry::delCode);
  ZAMO_CONSTANT(6, std::uint32_t, updateTypeRangeMinIpfixTemplateStatus, L::rangeMin);
  ZAMO_CONSTANT(7, std::uint32_t, updateTypeRangeMaxIpfixTemplateStatus, L::rangeMax);

 public:
  using DstSm::DstSm;
  static Pellix::Ptr<IpfixTemplateStatusXtDstSm> IpfixTemplateStatusXtDstSmIs(
      Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
      Pellix::Ptr<Ipfix::TemplateStatus> const& dst);
  // Keyed by the entry key, unique only within this template, which is why the machines are held
  // here and not at the root.
  MIRROR_CHILDREN_(templateEntryXtDstSm, L::templateEntry, IpfixFtTemplateEntryXtDstSm,
                   std::uint32_t)
  void handleInitializedIpfixTemplateStatusXtDstSm() {}
};

// The root of the destination side. As records carry keys, one that names a tracker belongs to the
// tracker branch and otherwise a template key may lead to the template branch; the root's own
// scalars need neither.
class PELLIX_EXPORT StatusXtDstSm final : public Mirror::DstSm<StatusLevel> {
  ZAMO_ENTITY(StatusXtDstSm, "HwFlowTracking::StatusXtDstSm");
  using L = StatusLevel;
  ZAMO_CONSTANT(1, std::uint32_t, samplingOnSubInterfaceEgressSupportedUpdateType,
                L::samplingOnSubInterfaceEgressSupported::code);
  ZAMO_CONSTANT(2, std::uint32_t, samplingOnSubInterfaceIngressSupportedUpdateType,
                L::samplingOnSubInterfaceIngressSupported::code);
  ZAMO_CONSTANT(3, std::uint32_t, sampleRateUpdateType, L::sampleRate::code);
  ZAMO_CONSTANT(4, std::uint32_t, hwFtStatusAddUpdateType, L::hwFtStatus::addCode);
  ZAMO_CONSTANT(5, std::uint32_t, hwFtStatusDelUpdateType, L::hwFtStatus::delCode);
  ZAMO_CONSTANT(6, std::uint32_t, templateStatusAddUpdateType, L::templateStatus::addCode);
  ZAMO_CONSTANT(7, std::uint32_t, templateStatusDelUpdateType, L::templateStatus::delCode);
  ZAMO_CONSTANT(8, std::uint32_t, updateTypeRangeMinStatus, L::rangeMin);
  ZAMO_CONSTANT(9, std::uint32_t, updateTypeRangeMaxStatus, L::rangeMax);

 public:
  using DstSm::DstSm;
  // `dst` is the root of the writable copy on the consumer's side; the copies below it are reached
  // through the nested rows.
  static Pellix::Ptr<StatusXtDstSm> StatusXtDstSmIs(Pellix::String const& name,
                                                    Pellix::Ptr<StatusSyncInfoHolder> const& holder,
                                                    Pellix::Ptr<Status> const& dst);
  MIRROR_CHILDREN_(hwFtStatusXtDstSm, L::hwFtStatus, FtStatusXtDstSm, std::string)
  MIRROR_CHILDREN_(templateStatusXtDstSm, L::templateStatus, IpfixTemplateStatusXtDstSm,
                   Ipfix::TemplateId)
  void handleInitializedStatusXtDstSm() {}
};

#undef MIRROR_CHILDREN_

// Declares the transport for the root pair only. The nested machines have none of their own in
// this header; their records use the same record and holder types.
MIRROR_TRANSPORT(Status, StatusSyncInfo, StatusSyncInfoHolder, Status, Status, xtStatusSmFactory);

// From here on, each holder and machine class has a free factory with the same parameters as its
// own creation function, so the two signatures have to be changed together.
PELLIX_EXPORT Pellix::Ptr<StatusSyncInfoHolder> statusSyncInfoHolderFactory();
PELLIX_EXPORT Pellix::Ptr<StatusXtSrcSm> statusXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<StatusSyncInfoHolder> const& holder, Pellix::Ptr<Status const> const& src);
// Below the root, the source factories take the keys as well, outermost first. Swapping the two
// strings of the flow-group factory would still compile but address the wrong entry.
PELLIX_EXPORT Pellix::Ptr<FtStatusXtSrcSm> ftStatusXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<StatusSyncInfoHolder> const& holder, Pellix::Ptr<FtStatus const> const& src,
    std::string const& hwFtStatusKey);
PELLIX_EXPORT Pellix::Ptr<FgStatusXtSrcSm> fgStatusXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<StatusSyncInfoHolder> const& holder, Pellix::Ptr<FgStatus const> const& src,
    std::string const& hwFtStatusKey, std::string const& hwFgStatusKey);
PELLIX_EXPORT Pellix::Ptr<IpfixTemplateStatusXtSrcSm> ipfixTemplateStatusXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<StatusSyncInfoHolder> const& holder,
    Pellix::Ptr<Ipfix::TemplateStatus const> const& src, Ipfix::TemplateId templateStatusKey);
PELLIX_EXPORT Pellix::Ptr<IpfixFtTemplateEntryXtSrcSm> ipfixFtTemplateEntryXtSrcSmFactory(
    Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm,
    Pellix::Ptr<StatusSyncInfoHolder> const& holder,
    Pellix::Ptr<Ipfix::FtTemplateEntry const> const& src, Ipfix::TemplateId templateStatusKey,
    std::uint32_t templateEntryKey);
// The destination factories have one shape at every level: the mirror's name, the holder and the
// entry to write.
PELLIX_EXPORT Pellix::Ptr<StatusXtDstSm> statusXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
    Pellix::Ptr<Status> const& dst);
PELLIX_EXPORT Pellix::Ptr<FtStatusXtDstSm> ftStatusXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
    Pellix::Ptr<FtStatus> const& dst);
PELLIX_EXPORT Pellix::Ptr<FgStatusXtDstSm> fgStatusXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
    Pellix::Ptr<FgStatus> const& dst);
PELLIX_EXPORT Pellix::Ptr<IpfixTemplateStatusXtDstSm> ipfixTemplateStatusXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
    Pellix::Ptr<Ipfix::TemplateStatus> const& dst);
PELLIX_EXPORT Pellix::Ptr<IpfixFtTemplateEntryXtDstSm> ipfixFtTemplateEntryXtDstSmFactory(
    Pellix::String const& name, Pellix::Ptr<StatusSyncInfoHolder> const& holder,
    Pellix::Ptr<Ipfix::FtTemplateEntry> const& dst);

}  // namespace HwFlowTracking
