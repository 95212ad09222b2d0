#include "platform/runtime/EventLoop.h"

#include <event2/event.h>
#include <event2/thread.h>

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/entity/Errors.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace Vumo {

namespace {

// Enough to keep the cost of a pass small against its polling, few enough that a pass never
// outlasts its share by much when the clock stands still in a test.
constexpr std::size_t kRunsPerPass = 256;

void useLocking() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (evthread_use_pthreads() != 0) throw std::runtime_error("event loop: no thread locking");
  });
}

}  // namespace

namespace {
thread_local EventLoop* currentLoop = nullptr;
}  // namespace

EventLoop* EventLoop::current() { return currentLoop; }

EventLoop::EventLoop(bool zamoEventLoop)
    : scheduler_(TaskSchedulerRoot::findOrCreateScheduler()), zamoEventLoop_(zamoEventLoop) {
  ZAMO_ASSERT(!scheduler_->hasWakeup(), "one event loop per thread");
  useLocking();
  base_ = event_base_new();
  if (!base_) throw std::runtime_error("event loop: cannot make an event base");
  tasks_ = evtimer_new(base_, &EventLoop::onTasks, this);
  currentLoop = this;
  if (!tasks_) {
    event_base_free(base_);
    throw std::runtime_error("event loop: cannot make its task event");
  }
  scheduler_->wakeupIs([this] { armTasks(); });
  if (scheduler_->pending()) armTasks();
}

EventLoop::~EventLoop() {
  if (currentLoop == this) currentLoop = nullptr;
  scheduler_->wakeupIs({});
  event_free(tasks_);
  event_base_free(base_);
}

// A zero timeout rather than activating at once: timers are handled after the poll, so each pass
// of tasks lets the loop's other events in first.
void EventLoop::armTasks() {
  timeval const zero{0, 0};
  event_add(tasks_, &zero);
}

void EventLoop::onTasks(int, short, void* self) {
  auto* loop = static_cast<EventLoop*>(self);
  try {
    loop->scheduler_->runReady(kRunsPerPass);
  } catch (std::exception const& e) {
    Zamo::fatal(std::string("exception escaped a task: ") + e.what());
  } catch (...) {
    Zamo::fatal("unknown exception escaped a task");
  }
  if (loop->scheduler_->pending()) loop->armTasks();
}

void EventLoop::run() { event_base_loop(base_, EVLOOP_NO_EXIT_ON_EMPTY); }

void EventLoop::runOnce() { event_base_loop(base_, EVLOOP_ONCE); }

void EventLoop::stop() { event_base_loopexit(base_, nullptr); }

void EventLoop::breakLoop() { event_base_loopbreak(base_); }

}  // namespace Vumo
