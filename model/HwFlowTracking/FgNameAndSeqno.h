#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/entity/Value.h"

namespace HwFlowTracking {

// One hardware flow group made from a flow group: its name and its hardware sequence number.
class FgNameAndSeqno {
  ZAMO_VALUE(FgNameAndSeqno, "HwFlowTracking::FgNameAndSeqno");
  ZAMO_FIELD(std::string, hwFgName);
  ZAMO_FIELD(std::uint32_t, hwFgSeqno, 0);

 public:
  FgNameAndSeqno() = default;
  FgNameAndSeqno(std::string hwFgName, std::uint32_t hwFgSeqno)
      : hwFgName_(std::move(hwFgName)), hwFgSeqno_(hwFgSeqno) {}
};

}  // namespace HwFlowTracking
