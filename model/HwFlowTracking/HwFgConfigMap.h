#pragma once

#include <cstdint>
#include <string>

#include "model/HwFlowTracking/FgNameAndSeqno.h"
#include "platform/entity/Entity.h"

namespace HwFlowTracking {

// The hardware flow groups made from one flow group of a tracker, keyed in the tracker by the
// flow group's name; `seqno` is the flow group's sequence number when the record was made.
class PELLIX_EXPORT HwFgConfigMap : public Zamo::Entity {
  ZAMO_ENTITY(HwFgConfigMap, "HwFlowTracking::HwFgConfigMap");
  ZAMO_CONSTANT(258, std::uint32_t, seqno);
  ZAMO_COLLECTION(259, std::uint32_t, FgNameAndSeqno, hwFgNameAndSeqno);

 public:
  explicit HwFgConfigMap(std::string const& name, std::uint32_t seqno = 0)
      : Zamo::Entity(name), seqno_(seqno) {}

  // The record of a flow group outlives renumbering: find-or-create returns the present record,
  // with its hardware flow groups, whatever sequence number it is given.
  bool zamoInputsEqual(std::uint32_t) const { return true; }

  // Adds `entry` under its own hardware sequence number.
  void hwFgNameAndSeqnoIs(FgNameAndSeqno const& entry) {
    hwFgNameAndSeqnoIs(entry.hwFgSeqno(), entry);
  }
};

}  // namespace HwFlowTracking
