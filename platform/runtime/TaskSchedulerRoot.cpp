#include "platform/runtime/TaskSchedulerRoot.h"

namespace Vumo {

namespace {

// The thread only remembers its scheduler: the holders keep it alive.
thread_local TaskSchedulerRoot* threadScheduler = nullptr;

}  // namespace

Pellix::Ptr<TaskSchedulerRoot> TaskSchedulerRoot::findOrCreateScheduler() {
  if (threadScheduler) return Pellix::Ptr<TaskSchedulerRoot>(threadScheduler);
  Pellix::Ptr<TaskSchedulerRoot> s(new TaskSchedulerRoot);
  s->allocTrackIs(&Zamo::allocTrackTypeInfo<TaskSchedulerRoot>());
  threadScheduler = s.get();
  return s;
}

TaskSchedulerRoot::~TaskSchedulerRoot() {
  assertOwnerThread();
  if (threadScheduler == this) threadScheduler = nullptr;
}

}  // namespace Vumo
