#pragma once

#include <cstdint>

#include "platform/core/Export.h"
#include "platform/entity/Value.h"

namespace Vumo {

// Thirty-two flags, each switched on, switched off or left at its default: the bits of `mask`
// are decided, as the same bits of `value` give them; the other bits keep whatever the user of
// the flags starts from. A plain value: copy freely, any thread.
class PELLIX_EXPORT TristateU32 {
  ZAMO_VALUE(TristateU32, "Vumo::TristateU32");
  ZAMO_FIELD(std::uint32_t, value);
  ZAMO_FIELD(std::uint32_t, mask);

 public:
  constexpr TristateU32() = default;
  constexpr TristateU32(std::uint32_t value, std::uint32_t mask) : value_(value), mask_(mask) {}

  // `defaults` with the decided bits applied.
  constexpr std::uint32_t applied(std::uint32_t defaults) const {
    return (defaults & ~mask_) | (value_ & mask_);
  }
};

}  // namespace Vumo
