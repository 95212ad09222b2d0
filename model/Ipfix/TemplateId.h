#pragma once

#include <cstdint>

#include "platform/entity/Value.h"

namespace Ipfix {

// The id of an IPFIX template: a 16-bit number. Ids below minTemplateId name set types, not
// templates, and invalidTemplateId (the value an id starts with) stands for no template at all;
// both are held as they are and only fail the validity test. A plain value: copy freely, any
// thread.
class TemplateId {
  ZAMO_VALUE(TemplateId, "Ipfix::TemplateId");
  ZAMO_FIELD(std::uint16_t, value, invalidTemplateId);

 public:
  static constexpr std::uint16_t minTemplateId = 256;
  static constexpr std::uint16_t invalidTemplateId = 0xFFFF;

  constexpr TemplateId() = default;
  constexpr explicit TemplateId(std::uint16_t value) : value_(value) {}

  // Whether the id names a template.
  constexpr explicit operator bool() const {
    return value_ >= minTemplateId && value_ != invalidTemplateId;
  }
  constexpr bool operator<(TemplateId const& other) const { return value_ < other.value_; }
};

}  // namespace Ipfix
