/*
 * Keeps waiting tasks in one linked list per priority, with a bit map of the lists that hold
 * something. Scheduling appends at a list's tail; a pass takes the head of the highest non-empty
 * list and runs it, again and again, until nothing waits or a limit is met. The links live in the
 * tasks, so a task is in at most one list at a time.
 */
#include "platform/runtime/TaskScheduler.h"

#include <bit>

#include "platform/entity/Errors.h"
#include "platform/runtime/TaskImpl.h"

namespace Vumo {

TaskScheduler::TaskScheduler() : owner_(std::this_thread::get_id()) {}

TaskScheduler::~TaskScheduler() { assertOwnerThread(); }

void TaskScheduler::assertOwnerThread() const {
#ifndef NDEBUG
  ZAMO_ASSERT(std::this_thread::get_id() == owner_, "a scheduler is used only by its own thread");
#endif
}

bool TaskScheduler::pending() const {
  return (nonEmpty_[0] | nonEmpty_[1] | nonEmpty_[2] | nonEmpty_[3]) != 0;
}

void TaskScheduler::enqueue(Pellix::TaskImpl* t) {
  assertOwnerThread();
  // Read before the bit is set below, or the change from idle to busy would go unnoticed.
  bool const wasIdle = !pending();
  Level& l = levels_[t->priority_];
  t->prev_ = l.tail;
  t->next_ = nullptr;
  if (l.tail)
    l.tail->next_ = t;
  else
    l.head = t;
  l.tail = t;
  nonEmpty_[t->priority_ / 64] |= std::uint64_t(1) << (t->priority_ % 64);
  t->scheduled_ = true;
  if (wasIdle && wakeup_) wakeup_();
}

void TaskScheduler::unlink(Pellix::TaskImpl* t) {
  assertOwnerThread();
  // The priority must still be the one the task was queued under, since it selects both list and
  // bit.
  Level& l = levels_[t->priority_];
  if (t->prev_)
    t->prev_->next_ = t->next_;
  else
    l.head = t->next_;
  if (t->next_)
    t->next_->prev_ = t->prev_;
  else
    l.tail = t->prev_;
  if (!l.head) nonEmpty_[t->priority_ / 64] &= ~(std::uint64_t(1) << (t->priority_ % 64));
  t->prev_ = t->next_ = nullptr;
  t->scheduled_ = false;
}

Pellix::TaskImpl* TaskScheduler::popHighest() {
  for (unsigned w = nonEmpty_.size(); w-- > 0;) {
    if (!nonEmpty_[w]) continue;
    // For priority 200, bit 8 of word 3 is the top one: bit_width gives 9, and 3 * 64 + 9 - 1 =
    // 200.
    unsigned const priority = w * 64 + unsigned(std::bit_width(nonEmpty_[w])) - 1;
    Pellix::TaskImpl* t = levels_[priority].head;
    // Unlinking clears scheduled_ before the body starts, so a request made during the run queues
    // the task again.
    unlink(t);
    return t;
  }
  return nullptr;
}

void TaskScheduler::runOne(Pellix::TaskImpl* t) {
  // The pin outlives the guard: a body that drops the last reference to its task has it
  // destroyed only after the run is over.
  Zamo::Pin pin(t);
  struct Running {
    TaskScheduler& s;
    ~Running() {
      if (s.running_) s.running_->running_ = false;
      s.running_ = nullptr;
    }
  } guard{*this};
  running_ = t;
  t->running_ = true;
  t->runStart_ = now();
  t->taskExecute();
}

std::size_t TaskScheduler::runReady(std::size_t maxRuns) {
  assertOwnerThread();
  ZAMO_ASSERT(!running_, "a task body does not run its scheduler");
  Clock::time_point const start = now();
  auto const budget = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(defaultTaskQuantum()));
  std::size_t runs = 0;
  while (runs < maxRuns) {
    Pellix::TaskImpl* t = popHighest();
    if (!t) break;
    ++runs;
    runOne(t);
    // Checked after a run, so even a slow task leaves drain() one run further on.
    if (now() - start >= budget) break;
  }
  return runs;
}

bool TaskScheduler::drain(std::size_t maxRuns) {
  std::size_t runs = 0;
  while (pending() && runs < maxRuns) runs += runReady(maxRuns - runs);
  return !pending();
}

}  // namespace Vumo
