#include "platform/runtime/ActivityLock.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Pellix {

bool isMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

}  // namespace Pellix

namespace Zamo {

namespace {

std::recursive_mutex& activityLock() {
  static auto* lock = new std::recursive_mutex;  // lives until the process ends
  return *lock;
}

}  // namespace

ActivityLockAnchor::ActivityLockAnchor(unsigned) { activityLock().lock(); }

ActivityLockAnchor::~ActivityLockAnchor() { activityLock().unlock(); }

}  // namespace Zamo
