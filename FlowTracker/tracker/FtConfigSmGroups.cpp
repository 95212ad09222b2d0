#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/tracker/FtConfigSm.h"

namespace FlowTracking {

bool FtConfigSm::flowGroupsSupported() const {
  return capabilities_ && capabilities_->flowGroupConfigSupported();
}

bool FtConfigSm::resequencing() const {
  return ftConfig_ && ftConfig_->groupResequencingInProgress();
}

void FtConfigSm::handleFgConfig(Pellix::String const& name) {
  FT_TRACE(4, "FtConfigSm::handleFgConfig %s %s", ftName_, name);
  // The root's hooks, reached below, may remove this machine.
  Zamo::Pin pin(this);
  if (!flowGroupsSupported()) {
    FT_TRACE(3, "Returning because flowGroupConfigSupported is not set");
    return;
  }
  Pellix::Ptr<FlowGroup const> const fg = ftConfig_ ? ftConfig_->fgConfig(name) : nullptr;
  if (resequencing()) {
    // Ordinary groups are rebuilt from the configuration when the resequencing ends; a reserved
    // group that left must be remembered, since nothing else would reset its hardware group.
    if (!fg && ConfigSmBase::isReservedGroup(name)) reservedGroupsDeletedDuringResequencingIs(name);
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (!fg) {
    removeFlowGroup(name);
    return;
  }
  if (!hwFtConfig_) return;
  Pellix::Ptr<FgConfigSm> const present = fgConfigSm(name);
  if (present &&
      !present->zamoInputsEqual(ftName_, fg, ftConfig_.ptr(), hwFtConfig_, capabilities_.ptr(),
                                configSm_, groupTypeOffsetAndSuffix_)) {
    // The entry now holds another flow group of the same name, replaced while this machine was
    // not listening: the old one leaves before the new one joins.
    FT_TRACE(3, "FtConfigSm::handleFgConfig %s %s replaced", ftName_, name);
    removeFlowGroup(name);
    if (zamoMarkedForDeletion()) return;
  }
  // The record exists before the machine, which fills it while it is built.
  hwFtConfig_->hwFgConfigMapIs(name, fg->seqno());
  throughHook([&] {
    fgConfigSmIs(ftName_, fg, ftConfig_.ptr(), hwFtConfig_, capabilities_.ptr(), configSm_,
                 groupTypeOffsetAndSuffix_);
  });
}

void FtConfigSm::resetReservedHwFgConfig(HwFlowTracking::FgConfig& group) {
  group.expNameDelAll();
  group.mirrorConfigIs(MirrorConfig());
}

void FtConfigSm::removeFlowGroup(Pellix::String const& name) {
  FT_TRACE(3, "FtConfigSm::removeFlowGroup %s %s", ftName_, name);
  fgConfigSmDel(name);
  if (!hwFtConfig_) return;
  bool const reserved = ConfigSmBase::isReservedGroup(name);
  std::uint32_t lastSeqno = 0;
  if (Pellix::Ptr<HwFlowTracking::HwFgConfigMap> const record = hwFtConfig_->hwFgConfigMap(name)) {
    for (auto const& entry : record->hwFgNameAndSeqnoAll()) {
      HwFlowTracking::FgNameAndSeqno const made = entry.value;
      lastSeqno = made.hwFgSeqno();
      hwFtConfig_->hwFgConfigGenIdUpdateNeededIs(true);
      Pellix::Ptr<HwFlowTracking::FgConfig> const group = hwFtConfig_->hwFgConfig(made.hwFgSeqno());
      if (!group) continue;
      // A record can outlive its hardware group: another flow group may have taken the number
      // over since. Only a group that still bears this flow group's hardware name is touched.
      if (group->name() != made.hwFgName()) {
        FT_TRACE(3, "FtConfigSm::removeFlowGroup %s %s leaves %s %s to %s", ftName_, name,
                 made.hwFgName(), made.hwFgSeqno(), group->name());
        continue;
      }
      if (reserved) {
        resetReservedHwFgConfig(*group);
      } else {
        hwFtConfig_->hwFgConfigDel(made.hwFgSeqno());
      }
    }
  }
  hwFtConfig_->hwFgConfigMapDel(name);
  if (reserved) throughHook([&] { configSm_->resetReservedGroup(lastSeqno, name, hwFtConfig_); });
}

void FtConfigSm::handleFgConfig() {
  FT_TRACE(4, "FtConfigSm::handleFgConfig %s", ftName_);
  if (!flowGroupsSupported() || !ftConfig_) return;
  Zamo::Pin pin(this);
  for (auto const& entry : ftConfig_->fgConfigAll()) {
    handleFgConfig(entry.key);
    if (zamoMarkedForDeletion()) return;
  }
}

Pellix::Ptr<FgConfigSm> FtConfigSm::fgConfigSmIs(
    Pellix::String const& ftName, Pellix::Ptr<FlowGroup const> const& fgConfig,
    Pellix::Ptr<FlowTrackerConfig const> const& ftConfig,
    Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities, ConfigSmBase* configSm,
    Pellix::Ptr<GroupTypeOffsetAndSuffix const> const& groupTypeOffsetAndSuffix) {
  requireInput(fgConfig, "fgConfig");
  return Zamo::childIs(
      fgConfigSm_, fgConfig->name(),
      [&]() -> Pellix::Ptr<FgConfigSm> {
        auto made = FgConfigSm::FgConfigSmIs(ftName, fgConfig, ftConfig, hwFtConfig, capabilities,
                                             configSm, groupTypeOffsetAndSuffix);
        // A machine whose flow group or tracker went while it was built is not entered.
        return made->zamoMarkedForDeletion() ? nullptr : made;
      },
      ftName, fgConfig, ftConfig, hwFtConfig, capabilities, configSm, groupTypeOffsetAndSuffix);
}

void FtConfigSm::handleFlowGroupConfigSupported() {
  FT_TRACE(4, "FtConfigSm::handleFlowGroupConfigSupported %s", ftName_);
  Zamo::Pin pin(this);
  if (flowGroupsSupported()) {
    handleFgConfig();
    if (zamoMarkedForDeletion()) return;
    handleGroupsCommitted();
    return;
  }
  FT_TRACE(3, "FtConfigSm::handleFlowGroupConfigSupported %s tearing down", ftName_);
  fgConfigSmDelAll();
  if (!hwFtConfig_) return;
  // The reserved groups' hardware groups stay, emptied, for derived agents to program.
  for (auto entry : hwFtConfig_->hwFgConfigAll()) {
    std::uint32_t const seqno = entry.key;
    Pellix::Ptr<HwFlowTracking::FgConfig> const group = entry.value;
    if (ConfigSmBase::isReservedGroup(group->name())) {
      resetReservedHwFgConfig(*group);
    } else {
      hwFtConfig_->hwFgConfigDel(seqno);
    }
  }
  hwFtConfig_->hwFgConfigMapDelAll();
  configSm_->initializeReservedGroups(hwFtConfig_);
}

void FtConfigSm::handleMirroringSupported() {
  FT_TRACE(4, "FtConfigSm::handleMirroringSupported %s", ftName_);
  for (auto const& entry : fgConfigSm_) {
    Pellix::Ptr<FgConfigSm> const machine = entry.value;
    machine->handleMirroringSupported();
  }
  handleGroupsCommitted();
}

void FtConfigSm::handleGroupResequencing() {
  FT_TRACE(4, "FtConfigSm::handleGroupResequencing %s", ftName_);
  if (!flowGroupsSupported()) {
    FT_TRACE(3, "Returning because flowGroupConfigSupported is not set");
    return;
  }
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  FT_TRACE(3, "FtConfigSm::handleGroupResequencing %s rebuilding flow groups", ftName_);
  Zamo::Pin pin(this);
  fgConfigSmDelAll();
  if (!hwFtConfig_) return;
  for (auto entry : hwFtConfig_->hwFgConfigAll()) {
    std::uint32_t const seqno = entry.key;
    Pellix::Ptr<HwFlowTracking::FgConfig> const group = entry.value;
    if (ConfigSmBase::isReservedGroup(group->name())) continue;
    hwFtConfig_->hwFgConfigDel(seqno);
    hwFtConfig_->hwFgConfigGenIdUpdateNeededIs(true);
  }
  for (auto const& entry : hwFtConfig_->hwFgConfigMapAll()) {
    if (!ConfigSmBase::isReservedGroup(entry.key)) hwFtConfig_->hwFgConfigMapDel(entry.key);
  }
  handleFgConfig();
  if (zamoMarkedForDeletion()) return;
  for (auto const& name : reservedGroupsDeletedDuringResequencing_) {
    handleFgConfig(name);
    if (zamoMarkedForDeletion()) return;
  }
  reservedGroupsDeletedDuringResequencingDelAll();
  handleGroupsCommitted();
}

void FtConfigSm::handleGroupsCommitted() {
  FT_TRACE(4, "FtConfigSm::handleGroupsCommitted %s", ftName_);
  if (!flowGroupsSupported()) {
    FT_TRACE(3, "Returning because flowGroupConfigSupported is not set");
    return;
  }
  if (resequencing()) {
    FT_TRACE(3, "Returning because groupResequencingInProgress");
    return;
  }
  if (!ftConfig_ || !ftConfig_->groupsCommitted()) {
    FT_TRACE(3, "Returning because groups not committed");
    return;
  }
  if (!hwFtConfig_) return;
  if (!hwFtConfig_->hwFgConfigGenIdUpdateNeeded()) {
    FT_TRACE(3, "No group modified for %s", ftName_);
    return;
  }
  FT_TRACE(3, "FtConfigSm::handleGroupsCommitted %s raising hwFgConfigGenId", ftName_);
  hwFtConfig_->hwFgConfigGenIdInc(1);
  hwFtConfig_->hwFgConfigGenIdUpdateNeededIs(false);
}

}  // namespace FlowTracking
