#pragma once

#include <compare>
#include <cstdint>

#include "platform/core/Export.h"
#include "platform/entity/Value.h"

namespace Pakto {

// The DSCP of exported packets: the six upper bits of the IPv4 TOS or IPv6 traffic-class byte,
// 0 to 63. Text form Value('Pakto::DscpValue', ** {'value': 46}). A plain value: copy freely, any
// thread.
class PELLIX_EXPORT DscpValue {
  ZAMO_VALUE(DscpValue, "Pakto::DscpValue");
  ZAMO_FIELD(std::uint8_t, value);

 public:
  static constexpr std::uint8_t minDscp = 0;
  static constexpr std::uint8_t maxDscp = 63;

  constexpr DscpValue() = default;
  // Raises Zamo::RangeException when v is above maxDscp.
  explicit DscpValue(unsigned v);

  std::strong_ordering operator<=>(DscpValue const& o) const { return value_ <=> o.value_; }

  // Raises Zamo::RangeException when the value lies outside minDscp..maxDscp; runs after every
  // parse.
  void zamoValidate() const;
};

inline std::string zamoDisplay(DscpValue const& v) { return std::to_string(v.value()); }

}  // namespace Pakto
