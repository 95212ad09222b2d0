#pragma once

#include "platform/entity/Input.h"
#include "platform/runtime/Task.h"

namespace Vumo {

// The find-or-create of a machine's task member. Keeps the present task when its scheduler and
// name are equal, setting the given priority on it; otherwise makes a new task, points the input
// at it (the old one's subscription goes) and returns true, so that the caller can run its
// handler once as the machines do after a new task.
template <class D>
bool taskIs(Zamo::Input<Task, D>& task, Pellix::Ptr<TaskScheduler> const& scheduler,
            TaskPriority priority, Pellix::String const& name) {
  if (task && task->taskScheduler() == scheduler && task->taskName() == name) {
    task->taskPriorityIs(priority);
    return false;
  }
  task = taskFactory(scheduler, priority, name);
  return true;
}

}  // namespace Vumo
