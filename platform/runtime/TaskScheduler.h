#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/PtrInterface.h"
#include "platform/runtime/TaskPriority.h"

namespace Pellix {
class TaskImpl;
}

namespace Vumo {

// Runs the tasks of one thread, highest priority first, each waiting task once.
//
// An event loop drives it (Vumo::EventLoop); without a loop, runReady() and drain() run what
// waits, which is how tests step an agent without sleeping. Time, for quanta and for the loop's
// share of each pass, comes from the clock, which a test may replace.
//
// Thread: made, used and destroyed only on its own thread (Vumo::TaskSchedulerRoot gives each
// thread one); debug builds assert it.
class PELLIX_EXPORT TaskScheduler : public Zamo::PtrInterface {
 public:
  using Clock = std::chrono::steady_clock;
  using ClockFn = std::function<Clock::time_point()>;

  ~TaskScheduler() override;

  // The quantum a task starts with, in seconds.
  double defaultTaskQuantum() const { return 0.01; }

  Clock::time_point now() const { return clock_ ? clock_() : Clock::now(); }
  // Replaces the clock; an empty function restores the steady clock.
  void clockIs(ClockFn clock) { clock_ = std::move(clock); }

  // Whether some task waits to run.
  bool pending() const;

  // Runs waiting tasks until none waits, `maxRuns` have run or the runs together have taken
  // defaultTaskQuantum(); returns how many ran. An exception that escapes a body passes on; the
  // task counts as run. Not to be called from a task's body.
  std::size_t runReady(std::size_t maxRuns);

  // Runs tasks until none waits. Returns false when tasks still wait after `maxRuns` runs: work
  // that keeps scheduling itself without end.
  [[nodiscard]] bool drain(std::size_t maxRuns = 1000000);

  // Called whenever a task starts to wait while none did: how an event loop learns that it has
  // work. One hook at a time; an empty function removes it.
  void wakeupIs(std::function<void()> wakeup) { wakeup_ = std::move(wakeup); }
  bool hasWakeup() const { return bool(wakeup_); }

 protected:
  TaskScheduler();
  void assertOwnerThread() const;

 private:
  friend class Pellix::TaskImpl;
  struct Level {
    Pellix::TaskImpl* head = nullptr;
    Pellix::TaskImpl* tail = nullptr;
  };

  void enqueue(Pellix::TaskImpl* t);
  void unlink(Pellix::TaskImpl* t);
  Pellix::TaskImpl* popHighest();
  void runOne(Pellix::TaskImpl* t);

  std::array<Level, 256> levels_{};
  std::array<std::uint64_t, 4> nonEmpty_{};  // one bit per priority with a waiting task
  Pellix::TaskImpl* running_ = nullptr;      // cleared if the running task is destroyed
  ClockFn clock_;
  std::function<void()> wakeup_;
  std::thread::id owner_;
};

}  // namespace Vumo
