#include "platform/runtime/KickFifoTask.h"

#include <algorithm>

#include "platform/runtime/TaskSchedulerRoot.h"

namespace Vumo::CrossThread {

KickFifoTask::KickFifoTask(Pellix::Ptr<TaskScheduler> scheduler, TaskPriority priority,
                           Pellix::String name)
    : Pellix::TaskImpl(std::move(scheduler), priority, std::move(name)) {}

bool KickFifoTask::kickPresent(void const* key) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [key](auto const& p) { return p.first == key; });
}

void KickFifoTask::kickIs(void const* key, std::function<void()> action) {
  pending_.emplace_back(key, std::move(action));
}

void KickFifoTask::beingDeleted(void const* key) {
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [key](auto const& p) { return p.first == key; }),
                 pending_.end());
}

void KickFifoTask::taskExecute() {
  // Each action is taken out before it runs, so one that withdraws or registers kicks finds the
  // list consistent.
  while (!pending_.empty()) {
    auto action = std::move(pending_.front().second);
    pending_.erase(pending_.begin());
    action();
  }
}

}  // namespace Vumo::CrossThread

namespace Thread {

namespace {
thread_local Pellix::Ptr<Vumo::CrossThread::KickFifoTask> threadKickTask;
}  // namespace

Vumo::CrossThread::KickFifoTask* XtThreadSpecificGlobals::kickFifoTaskIfAny() {
  return threadKickTask.get();
}

Vumo::CrossThread::KickFifoTask* XtThreadSpecificGlobals::getKickFifoTask() {
  auto& task = threadKickTask;
  if (!task) {
    task = Zamo::make<Vumo::CrossThread::KickFifoTask>(
        Vumo::TaskSchedulerRoot::findOrCreateScheduler(), Vumo::zamoPri2taskPri(2), "KickFifoTask");
  }
  return task.get();
}

}  // namespace Thread
