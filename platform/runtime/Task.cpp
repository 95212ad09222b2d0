#include "platform/runtime/Task.h"

#include <utility>

#include "platform/entity/PtrInterface.h"
#include "platform/runtime/TaskScheduler.h"

namespace Vumo {

Task::Task(Pellix::Ptr<TaskScheduler> scheduler, TaskPriority priority, Pellix::String name)
    : Pellix::TaskImpl(std::move(scheduler), priority, std::move(name)) {}

void Task::taskExecute() { publisher_.publish(runAttr::id); }

Pellix::Ptr<Task> taskFactory(Pellix::Ptr<TaskScheduler> const& scheduler, TaskPriority priority,
                              Pellix::String const& name) {
  return Zamo::create<Task>(scheduler, priority, name);
}

}  // namespace Vumo
