#pragma once

#include <mutex>

#include "platform/core/Export.h"

namespace Pellix {

// Whether the caller runs on the process's main thread (the one the process started with).
PELLIX_EXPORT bool isMainThread();

}  // namespace Pellix

namespace Zamo {

// Holds the framework's activity lock for its lifetime: the lock under which a thread other than
// the main one makes or releases objects that belong to the framework's own event loop. The lock
// is recursive, so a holder may take it again. `flags` is kept for the callers that pass it.
class PELLIX_EXPORT ActivityLockAnchor {
 public:
  explicit ActivityLockAnchor(unsigned flags = 0);
  ~ActivityLockAnchor();
  ActivityLockAnchor(ActivityLockAnchor const&) = delete;
  ActivityLockAnchor& operator=(ActivityLockAnchor const&) = delete;
};

}  // namespace Zamo
