#pragma once

#include <cstdint>

#include "platform/entity/Value.h"

namespace Ipfix {

// The kind of template a template entry belongs to: a template for data records or one for
// options records.
enum RecordType : std::uint8_t {
  recordTypeUnknown = 0,
  recordTypeTemplate = 1,
  recordTypeOptionsTemplate = 2,
};
ZAMO_ENUM_NAMES(RecordType, recordTypeUnknown, recordTypeTemplate, recordTypeOptionsTemplate)

}  // namespace Ipfix
