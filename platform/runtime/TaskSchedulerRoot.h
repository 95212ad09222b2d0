#pragma once

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/runtime/TaskScheduler.h"

namespace Vumo {

// The scheduler of one thread.
//
// Ownership: it lives while anything holds it (an event loop, a task, an agent); the thread only
// remembers it, so after the last holder lets go the next findOrCreateScheduler() makes a new one.
// Thread: that of Vumo::TaskScheduler.
class PELLIX_EXPORT TaskSchedulerRoot : public TaskScheduler {
 public:
  // The calling thread's scheduler, made on first use.
  static Pellix::Ptr<TaskSchedulerRoot> findOrCreateScheduler();

  ~TaskSchedulerRoot() override;

 private:
  TaskSchedulerRoot() = default;
};

}  // namespace Vumo
