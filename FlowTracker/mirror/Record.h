#pragma once

// What every mirror record adds to its field list: equality by every field, the test against
// the default record, the text form and its parser, and printing.

#include <ostream>
#include <string>

#include "platform/entity/Text.h"
#include "platform/entity/Value.h"

#define MIRROR_RECORD(R)                                      \
 public:                                                      \
  R() = default;                                              \
  ZAMO_VALUE_TEXT(R)                                          \
  static bool isEq(R const& a, R const& b) { return a == b; } \
  friend std::ostream& operator<<(std::ostream& os, R const& v) { return os << ::Zamo::toStrep(v); }
