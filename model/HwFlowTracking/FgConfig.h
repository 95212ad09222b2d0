#pragma once

#include <cstdint>
#include <string>

#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/FgConfigChangeBitMap.h"
#include "platform/entity/Entity.h"

namespace HwFlowTracking {

// One hardware flow group of a tracker, keyed in the tracker by its hardware sequence number:
// what it matches (access lists, encapsulation flags), its mirroring and the exporters it feeds.
// The generation id and the change bit map tell consumers what changed at each group commit.
// The name and the sequence number are its identity, given at creation.
class PELLIX_EXPORT FgConfig : public Zamo::Entity {
  ZAMO_ENTITY(FgConfig, "HwFlowTracking::FgConfig");
  ZAMO_CONSTANT(258, std::uint32_t, hwFgSeqno);
  ZAMO_COUNTER(259, std::uint32_t, genId);
  ZAMO_SET(260, std::string, expName);
  ZAMO_COLLECTION(261, std::uint32_t, FlowTracking::AccessList, accessList);
  ZAMO_ATTRIBUTE(262, FlowTracking::EncapFlags, encapFlags);
  ZAMO_ATTRIBUTE(263, FlowTracking::MirrorConfig, mirrorConfig);
  ZAMO_ATTRIBUTE(264, FgConfigChangeBitMap, fgConfigChangeBitMap);

 public:
  // A detached group that holds only its name, as reflection and entity-pointer text make it.
  explicit FgConfig(std::string const& name) : Zamo::Entity(name) {}
  // The member of a tracker's collection: sequence number (the key) and name.
  FgConfig(std::uint32_t seqno, std::string const& name) : Zamo::Entity(name), hwFgSeqno_(seqno) {}

  // Another name under a present sequence number is another group: find-or-create refuses it.
  bool zamoInputsEqual(std::string const& name) const { return name == this->name(); }

  // Adds `accessList` under its own key.
  void accessListIs(FlowTracking::AccessList const& accessList) {
    accessListIs(accessList.key(), accessList);
  }

  // Records one change of the group: the first change since the last group commit (`first`)
  // replaces the bit map with the kinds given, every later one adds them. Publishes the bit map
  // when it changes.
  void updateFgConfigChangeBitMap(bool first, bool encapChanged, bool aclChanged,
                                  bool exporterChanged, bool mirroringChanged) {
    std::uint32_t bits = (encapChanged ? FgConfigChangeBitMap::encapChangedBit : 0u) |
                         (aclChanged ? FgConfigChangeBitMap::aclChangedBit : 0u) |
                         (exporterChanged ? FgConfigChangeBitMap::exporterChangedBit : 0u) |
                         (mirroringChanged ? FgConfigChangeBitMap::mirroringChangedBit : 0u);
    if (!first) bits |= fgConfigChangeBitMap_.bits();
    fgConfigChangeBitMapIs(FgConfigChangeBitMap(bits));
  }
};

}  // namespace HwFlowTracking
