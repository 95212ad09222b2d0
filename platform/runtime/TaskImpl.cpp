#include "platform/runtime/TaskImpl.h"

#include <utility>

#include "platform/entity/Errors.h"
#include "platform/runtime/TaskScheduler.h"

namespace Pellix {

namespace {

Pellix::Ptr<Vumo::TaskScheduler> checked(Pellix::Ptr<Vumo::TaskScheduler> s) {
  if (!s) Zamo::throwMutatorArgNullPointerException("scheduler");
  return s;
}

}  // namespace

TaskImpl::TaskImpl(Pellix::Ptr<Vumo::TaskScheduler> scheduler, Vumo::TaskPriority priority,
                   Pellix::String name)
    : scheduler_(checked(std::move(scheduler))),
      name_(std::move(name)),
      priority_(priority),
      quantumMs_(std::uint32_t(scheduler_->defaultTaskQuantum() * 1000)) {}

TaskImpl::~TaskImpl() {
  if (scheduled_) scheduler_->unlink(this);
  if (running_) scheduler_->running_ = nullptr;
}

void TaskImpl::taskPriorityIs(Vumo::TaskPriority priority) {
  if (priority == priority_) return;
  if (scheduled_) {
    scheduler_->unlink(this);
    priority_ = priority;
    scheduler_->enqueue(this);
  } else {
    priority_ = priority;
  }
}

void TaskImpl::scheduleTask() {
  if (!scheduled_) scheduler_->enqueue(this);
}

bool TaskImpl::taskShouldYield() const {
  return running_ && scheduler_->now() - runStart_ >= std::chrono::milliseconds(quantumMs_);
}

}  // namespace Pellix
