#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>

#include "platform/core/Export.h"
#include "platform/entity/Errors.h"
#include "platform/entity/Value.h"

namespace L3 {

// The name of a VRF: at most maxLength bytes. "default" names the default VRF; the empty name
// stands for no VRF at all (the value a VrfName starts with).
//
// Building or parsing a longer name raises Zamo::RangeException and builds nothing.
class PELLIX_EXPORT VrfName {
  ZAMO_VALUE(VrfName, "L3::VrfName");
  ZAMO_FIELD(std::string, value);

 public:
  static constexpr std::size_t maxLength = 100;
  static constexpr char const* defaultVrfName = "default";

  VrfName() = default;
  explicit VrfName(std::string value) : value_(std::move(value)) { zamoValidate(); }
  explicit VrfName(char const* value) : VrfName(std::string(value)) {}

  bool empty() const { return value_.empty(); }
  bool isDefault() const { return value_ == defaultVrfName; }
  bool operator<(VrfName const& other) const { return value_ < other.value_; }

  void zamoValidate() const {
    if (value_.size() > maxLength)
      Zamo::throwRangeException("L3::VrfName::value > L3::VrfName::maxLength not allowed");
  }
};

// Log messages and traces show the bare name.
inline std::string zamoDisplay(VrfName const& v) { return v.value(); }
inline std::ostream& operator<<(std::ostream& os, VrfName const& v) { return os << v.value(); }

}  // namespace L3
