#pragma once

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/PtrInterface.h"
#include "platform/runtime/TaskScheduler.h"

struct event_base;
struct event;

namespace Vumo {

// The event loop of one thread: it waits for its events and runs its thread's scheduler.
//
// Whenever tasks wait, the loop runs them in passes of at most the scheduler's default quantum
// (or a bounded number of tasks), polling its events between passes, so that a task that keeps
// rescheduling itself cannot starve them. Other parts of the run-time make their events on
// eventBase(); the base is locked, so an event may be made or activated from another thread.
//
// Ownership: holds its scheduler. Thread: made, run and destroyed on one thread, whose scheduler
// it takes (Vumo::TaskSchedulerRoot), and at most one loop per thread at a time; stop() and
// breakLoop() may be called from any thread. Construction raises std::runtime_error when the
// system refuses an event base.
class PELLIX_EXPORT EventLoop : public Zamo::PtrInterface {
 public:
  // `zamoEventLoop`: this loop is the framework's own event loop.
  explicit EventLoop(bool zamoEventLoop = false);
  ~EventLoop() override;

  // The loop made on the calling thread and still alive, or null: services that run on "the
  // agent's loop" find it here when they are not handed one.
  static EventLoop* current();

  // Runs until stop() or breakLoop(), also when nothing is left to wait for.
  void run();
  // Waits until something is ready (a waiting task counts), handles it, and returns; returns at
  // once when the loop has nothing to wait for.
  void runOnce();
  // Ends run() once the callbacks that are ready have run. A stop requested while the loop is
  // not running ends its next run() at once.
  void stop();
  // Ends run() after the callback that runs now. Has effect only while the loop runs.
  void breakLoop();

  bool useZamoEventLoop() const { return zamoEventLoop_; }
  Pellix::Ptr<TaskScheduler> const& scheduler() const { return scheduler_; }
  event_base* eventBase() const { return base_; }

 private:
  static void onTasks(int, short, void* self);
  void armTasks();

  Pellix::Ptr<TaskScheduler> scheduler_;
  event_base* base_ = nullptr;
  event* tasks_ = nullptr;
  bool zamoEventLoop_;
};

}  // namespace Vumo
