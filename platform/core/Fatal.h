#pragma once

#include "platform/core/Export.h"

namespace Pellix {

// Writes the reason to standard error and ends the process. Used where going on would corrupt
// state: a broken invariant, or an exception that escaped a handler.
[[noreturn]] PELLIX_EXPORT void fatal(char const* what);

}  // namespace Pellix
