/*
 * Holds a DSCP to at most 63, both on construction from a number and in the check after a parse.
 */
#include "platform/net/DscpValue.h"

#include "platform/entity/Errors.h"

namespace Pakto {

namespace {

[[noreturn]] void throwDscpRange() {
  Zamo::throwRangeException(
      "Pakto::DscpValue::value < Pakto::DscpValue::minDscp or > Pakto::DscpValue::maxDscp not "
      "allowed");
}

}  // namespace

DscpValue::DscpValue(unsigned v) {
  // Tested before the narrowing, which would turn 256 into 0.
  if (v > maxDscp) throwDscpRange();
  value_ = std::uint8_t(v);
}

void DscpValue::zamoValidate() const {
  if (value_ > maxDscp) throwDscpRange();
}

}  // namespace Pakto
