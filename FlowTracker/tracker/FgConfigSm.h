#pragma once

#include <cstdint>
#include <utility>

#include "FlowTracker/root/GroupTypeOffsetAndSuffix.h"
#include "model/Acl/AclType.h"
#include "model/FlowTracking/FlowGroup.h"
#include "model/FlowTracking/FlowTrackerConfig.h"
#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/Capabilities.h"
#include "model/HwFlowTracking/FgConfig.h"
#include "model/HwFlowTracking/FtConfig.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/entity/HashMap2018.h"
#include "platform/entity/Input.h"
#include "platform/entity/Inputs.h"
#include "platform/entity/PtrInterface.h"

namespace FlowTracking {

class ConfigSmBase;
class FtConfigSm;

// The flow-group machine: turns one flow group of an admitted tracker into the tracker's
// hardware flow groups and keeps them in step with it.
//
// An ordinary flow group named g with sequence number s gets one hardware flow group per
// configured (access-list family, encapsulation) pair of the group-type table, named g plus the
// pair's suffix and numbered s * 10 + the pair's offset. A reserved group ("IPv4", "IPv6",
// "VxlanIPv4", "VxlanIPv6") gets exactly one, under its own name and number, and refuses later
// changes of its number, encapsulations and access lists. Every hardware flow group made is
// recorded in the tracker's `hwFgConfigMap` entry of the flow group, which the tracker machine
// creates before this machine and removes after it.
//
// Each write to a hardware flow group updates its change bit map and is remembered until the
// group commit, which raises the generation id of every hardware flow group changed since the
// previous one. A deletion marks the tracker's generation id for update. A flow group deletes
// only hardware flow groups that bear its own hardware names; the one exception is taking over a
// number held by another group when an access list is set. Two flow groups may ask for one
// number: when one of them leaves it, the other gets the hardware flow group that it would have
// there alone. Nothing is written while the tracker's flow groups are being resequenced.
//
// Owned by the tracker machine (FtConfigSm), keyed by flow-group name. Event-loop thread only;
// no operation reports an error. Destruction writes nothing to the hardware configuration.
class PELLIX_EXPORT FgConfigSm : public Zamo::PtrInterface {
  ZAMO_ENTITY(FgConfigSm, "FlowTracking::FgConfigSm");
  ZAMO_STATE(bool, initialized, false);

 public:
  // What the machine is built from.
  struct Inputs {
    Pellix::String ftName;
    Pellix::Ptr<FlowGroup const> fgConfig;
    Pellix::Ptr<FlowTrackerConfig const> ftConfig;
    Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig;
    Pellix::Ptr<HwFlowTracking::Capabilities const> capabilities;
    ConfigSmBase* configSm = nullptr;
    Pellix::Ptr<GroupTypeOffsetAndSuffix const> groupTypeOffsetAndSuffix;
    bool operator==(Inputs const&) const = default;
  };

  // Builds the machine, which makes the flow group's hardware flow groups and runs its group
  // commit, then switches its notifications on. `configSm` is not counted and must outlive the
  // machine. Raises the null-argument error for a null `groupTypeOffsetAndSuffix`, before
  // anything is written. An exception from the initial pass leaves no subscription behind.
  static Pellix::Ptr<FgConfigSm> FgConfigSmIs(Inputs const& in);

  // Use FgConfigSmIs, which also switches the notifications on; the constructor runs the
  // initial pass. Both also take the inputs one by one; whether the machine was built from them
  // (the tracker name by value, the rest by identity) is zamoInputsEqual, and the tracker
  // machine's find-or-create refuses a machine that was not.
  explicit FgConfigSm(Inputs const& in);
  ZAMO_COMPARED_INPUTS(FgConfigSm, FgConfigSmIs);

  // The way from a flow-group machine back to the tracker machine that built it, which tells
  // the tracker machine what numbers the flow group takes and leaves. The tracker machine
  // clears it when it goes, so that a flow-group machine that outlives it finds none.
  class TrackerLink : public Zamo::PtrInterface {
   public:
    FtConfigSm* tracker = nullptr;
  };
  // The tracker machine's constructor: as above, with the link to the tracker machine.
  FgConfigSm(Inputs const& in, Pellix::Ptr<TrackerLink> tracker);

 public:
  ~FgConfigSm() override;

  Inputs const& inputs() const { return in_; }
  Pellix::String const& ftName() const { return in_.ftName; }
  Pellix::Ptr<FlowGroup const> const& fgConfig() const { return fgConfig_.ptr(); }
  Pellix::Ptr<FlowTrackerConfig const> const& ftConfig() const { return in_.ftConfig; }
  Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig() const { return in_.hwFtConfig; }
  Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities() const {
    return in_.capabilities;
  }
  ConfigSmBase* configSm() const { return in_.configSm; }
  Pellix::Ptr<GroupTypeOffsetAndSuffix const> const& groupTypeOffsetAndSuffix() const {
    return in_.groupTypeOffsetAndSuffix;
  }
  // The flow group's name; empty without a flow group.
  Pellix::String fgName() const;

  void hasNotificationActiveIs(bool on) override;

  // The group commit: when the flow group is committed and no resequencing runs, raises by 1
  // the generation id of every hardware flow group changed since the previous commit and marks
  // the tracker's generation id for update, then forgets the changes. Called on the flow
  // group's `groupCommitted`, at construction and by the tracker machine.
  void handleGroupCommitted();
  // The hardware's mirroring support changed: re-writes the mirror settings of the flow group's
  // hardware flow groups, then runs the group commit. Called by the tracker machine.
  void handleMirroringSupported();
  // Another flow group that asked for `hwFgSeqno` too has left it: the hardware flow group under
  // it becomes the one this flow group alone would have there, with its own settings, and the
  // group commit follows. Called by the tracker machine.
  void reclaimHwFgConfig(std::uint32_t hwFgSeqno);

 private:
  // Flow-group handlers.
  void handleFgSeqno();
  void handleIpAccessList();
  void handleIp6AccessList();
  void handleEncapType(EncapType encap);
  void handleMirrorConfig();
  void handleExpName(Pellix::String const& name);

  using fgConfigDispatch =
      Zamo::Dispatch<Zamo::On<FlowGroup::seqnoAttr, &FgConfigSm::handleFgSeqno>,
                     Zamo::On<FlowGroup::ipAccessListAttr, &FgConfigSm::handleIpAccessList>,
                     Zamo::On<FlowGroup::ip6AccessListAttr, &FgConfigSm::handleIp6AccessList>,
                     Zamo::On<FlowGroup::encapTypeAttr, &FgConfigSm::handleEncapType>,
                     Zamo::On<FlowGroup::mirrorConfigAttr, &FgConfigSm::handleMirrorConfig>,
                     Zamo::On<FlowGroup::expNameAttr, &FgConfigSm::handleExpName>,
                     Zamo::On<FlowGroup::groupCommittedAttr, &FgConfigSm::handleGroupCommitted>>;

  // Building and removing hardware flow groups.
  void handleInitialized();
  void createHwGroups();
  void createReservedGroups();
  void handleAccessList(Acl::AclType aclType);
  void handleEncapTypeOfFamily(Acl::AclType aclType, EncapType encap);
  void createHwFgConfig(Pellix::String const& hwFgName, std::uint32_t hwFgSeqno,
                        Acl::AclType aclType, EncapType encap);
  void setHwFgConfigAttrs(std::uint32_t hwFgSeqno, Pellix::String const& hwFgName,
                          Acl::AclType aclType, EncapType encap);
  // Deletes the hardware flow group under `hwFgSeqno` when it bears `hwFgName` (or whatever
  // name, for a takeover), and forgets it in the flow group's record either way.
  enum class Takeover : bool { no, yes };
  void deleteHwFgConfig(Pellix::String const& hwFgName, std::uint32_t hwFgSeqno,
                        Takeover takeover = Takeover::no);

  // Hardware flow-group identity, from the group-type table.
  std::uint32_t getSeqnoOffset(Acl::AclType aclType, EncapType encap) const;
  std::uint32_t getHwFgSeqno(std::uint32_t seqno, std::uint32_t offset) const;
  Pellix::String getHwFgName(Acl::AclType aclType, EncapType encap) const;

  // Writers: each writes only a real change, then records it.
  void setHwFgConfigAccessList(std::uint32_t hwFgSeqno, Acl::AclType aclType);
  void setHwFgConfigEncapFlags(std::uint32_t hwFgSeqno, Acl::AclType aclType, EncapType encap);
  void setHwFgConfigMirrorConfig(std::uint32_t hwFgSeqno);
  void setHwFgConfigExpName(std::uint32_t hwFgSeqno, Pellix::String const& name, bool add);
  void updateFgConfigChangeBitMap(std::uint32_t hwFgSeqno, bool encapChanged, bool aclChanged,
                                  bool exporterChanged, bool mirroringChanged);

  void modifiedHwFgConfigIs(std::uint32_t hwFgSeqno) { modifiedHwFgConfig_.set(hwFgSeqno); }
  void modifiedHwFgConfigDel(std::uint32_t hwFgSeqno) { modifiedHwFgConfig_.erase(hwFgSeqno); }
  void modifiedHwFgConfigDelAll() { modifiedHwFgConfig_.clear(); }

  bool resequencing() const;
  bool reserved() const;
  // The tracker machine while it lives.
  FtConfigSm* tracker() const { return tracker_ ? tracker_->tracker : nullptr; }
  // The family and encapsulation from which the flow group as it is now makes `hwFgName` under
  // `hwFgSeqno`; false when it makes no such hardware flow group.
  bool hwFgType(std::uint32_t hwFgSeqno, Pellix::String const& hwFgName, Acl::AclType& aclType,
                EncapType& encap) const;
  // What the machine works on: its flow group's record in the tracker's hardware configuration
  // and the root's hardware entry of the tracker. A hook of the root that changes either has
  // removed the flow group or its tracker, or rebuilt them without this machine.
  std::pair<Pellix::Ptr<HwFlowTracking::HwFgConfigMap>, Pellix::Ptr<HwFlowTracking::FtConfig>>
  subject() const;
  Pellix::Ptr<HwFlowTracking::FgConfig> hwFgConfig(std::uint32_t hwFgSeqno) const;
  Pellix::Ptr<HwFlowTracking::HwFgConfigMap> hwFgConfigMap() const;

  // Refuses a null required input; the constructor's first step.
  static Inputs const& checked(Inputs const& in);

  Inputs const in_;
  Zamo::Input<FlowGroup const, fgConfigDispatch> fgConfig_;
  Zamo::HashMap2018<std::uint32_t> modifiedHwFgConfig_;
  Pellix::Ptr<TrackerLink> const tracker_;
};

// The exported creator for agents outside the library; the same as FgConfigSm::FgConfigSmIs.
PELLIX_EXPORT Pellix::Ptr<FgConfigSm> fgConfigSmFactory(
    Pellix::String const& ftName, Pellix::Ptr<FlowGroup const> const& fgConfig,
    Pellix::Ptr<FlowTrackerConfig const> const& ftConfig,
    Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities, ConfigSmBase* configSm,
    Pellix::Ptr<GroupTypeOffsetAndSuffix const> const& groupTypeOffsetAndSuffix);

}  // namespace FlowTracking
