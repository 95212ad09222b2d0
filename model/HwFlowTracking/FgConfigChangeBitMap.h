#pragma once

#include <cstdint>

#include "platform/entity/Errors.h"
#include "platform/entity/Value.h"

namespace HwFlowTracking {

// What changed in a hardware flow group since its last group commit: its encapsulation flags,
// its access lists, its exporter names, its mirroring. Consumers read it together with the
// group's generation id. Its text names each bit with True or False.
class FgConfigChangeBitMap {
  ZAMO_VALUE(FgConfigChangeBitMap, "HwFlowTracking::FgConfigChangeBitMap");
  ZAMO_FIELD(bool, encapChanged, false);
  ZAMO_FIELD(bool, aclChanged, false);
  ZAMO_FIELD(bool, exporterChanged, false);
  ZAMO_FIELD(bool, mirroringChanged, false);

 public:
  static constexpr std::uint32_t encapChangedBit = 0x1;
  static constexpr std::uint32_t aclChangedBit = 0x2;
  static constexpr std::uint32_t exporterChangedBit = 0x4;
  static constexpr std::uint32_t mirroringChangedBit = 0x8;
  static constexpr std::uint32_t allBits = 0xf;

  FgConfigChangeBitMap() = default;
  // Raises Zamo::RangeException for a bit that has no meaning, so that none is lost.
  explicit FgConfigChangeBitMap(std::uint32_t bits)
      : encapChanged_((bits & encapChangedBit) != 0),
        aclChanged_((bits & aclChangedBit) != 0),
        exporterChanged_((bits & exporterChangedBit) != 0),
        mirroringChanged_((bits & mirroringChangedBit) != 0) {
    if (bits & ~allBits)
      Zamo::throwRangeException(
          "HwFlowTracking::FgConfigChangeBitMap::value outside "
          "HwFlowTracking::FgConfigChangeBitMap::allBits not allowed");
  }

  std::uint32_t bits() const {
    return (encapChanged_ ? encapChangedBit : 0u) | (aclChanged_ ? aclChangedBit : 0u) |
           (exporterChanged_ ? exporterChangedBit : 0u) |
           (mirroringChanged_ ? mirroringChangedBit : 0u);
  }
};

}  // namespace HwFlowTracking
