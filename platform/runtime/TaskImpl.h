#pragma once

#include <chrono>
#include <cstdint>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/PtrInterface.h"
#include "platform/runtime/TaskPriority.h"

namespace Vumo {
class TaskScheduler;
}

namespace Pellix {

// A unit of deferred work on one thread's scheduler. scheduleTask() asks for one run of
// taskExecute(); any number of requests before that run give one run, and a request made during
// the run gives another run after it. A long body divides its work: it checks taskShouldYield()
// and, once its quantum is used, schedules itself again and returns, so that other tasks and the
// event loop get their turn.
//
// Ownership: a task is a counted object, held through Pellix::Ptr; it holds its scheduler. The
// scheduler holds no reference to a waiting task: a task destroyed while it waits is taken out
// and never runs. A run keeps its task alive, so a body may drop the last reference to it.
//
// Thread: a task is scheduled, run and (while it waits) destroyed on its scheduler's thread.
class PELLIX_EXPORT TaskImpl : public Zamo::PtrInterface {
 public:
  ~TaskImpl() override;

  Pellix::Ptr<Vumo::TaskScheduler> const& taskScheduler() const { return scheduler_; }
  Pellix::String const& taskName() const { return name_; }

  Vumo::TaskPriority taskPriority() const { return priority_; }
  // A waiting task moves behind the tasks already waiting at its new priority.
  void taskPriorityIs(Vumo::TaskPriority priority);

  // How long one run may go on before taskShouldYield() says so, in milliseconds. It starts as
  // the scheduler's defaultTaskQuantum().
  std::uint32_t taskQuantum() const { return quantumMs_; }
  void taskQuantumIs(std::uint32_t milliseconds) { quantumMs_ = milliseconds; }

  // Requests one run; nothing more when a run is already requested.
  void scheduleTask();
  bool taskScheduled() const { return scheduled_; }

  // True only during a run that the scheduler started.
  bool taskCurrentlyRunning() const { return running_; }

  // True during a run once the run has used its quantum, by the scheduler's clock.
  bool taskShouldYield() const;

  // Units of work the body has done over all its runs, as it reports them.
  std::uint64_t taskWorkCount() const { return workCount_; }
  void taskWorkCountInc(std::uint64_t n) { workCount_ += n; }

 protected:
  // Raises Zamo::NullPointerException when `scheduler` is null.
  TaskImpl(Pellix::Ptr<Vumo::TaskScheduler> scheduler, Vumo::TaskPriority priority,
           Pellix::String name);

  // The body of one run.
  virtual void taskExecute() = 0;

 private:
  friend class Vumo::TaskScheduler;

  Pellix::Ptr<Vumo::TaskScheduler> scheduler_;
  Pellix::String name_;
  Vumo::TaskPriority priority_;
  bool scheduled_ = false;
  bool running_ = false;
  std::uint32_t quantumMs_;
  std::uint64_t workCount_ = 0;
  std::chrono::steady_clock::time_point runStart_{};
  // Links of the scheduler's waiting list of this task's priority.
  TaskImpl* prev_ = nullptr;
  TaskImpl* next_ = nullptr;
};

// The base of a task whose body is its own taskExecute().
using Task = TaskImpl;

}  // namespace Pellix
