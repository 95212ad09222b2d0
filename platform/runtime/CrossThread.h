#pragma once

// The bases of the cross-thread mirrors: what copies an entity tree that one thread owns into a
// copy that another thread owns, as a stream of records.
//
// A mirror has a producer thread, which watches the source and turns each change into a record,
// and a consumer thread, which applies the records to its copy. The records travel as
// descriptors through an EventMpmcQueue. The producer pushes without a lock and, once per turn of
// its loop, kicks the queue (KickFifoTask), which makes a FIFO event readable on the consumer's
// loop; the consumer's read task then drains the queue, applying each record completely before it
// takes the next.
//
// The shutdown handshake. The producer cannot simply drop the mirror: the consumer may be inside
// it, and the consumer's pieces (its read task, its reset task, its events) belong to the
// consumer's scheduler and loop. So the producer queues a cleanup descriptor behind the last
// record, under the notifiee's mutex, and withdraws its own pending kick. The consumer, after
// applying every record before it, takes the same mutex (so the producer has finished queueing),
// takes its events off its loop, detaches its read task, and then calls the cleanup callback,
// which releases the consumer's pieces on the consumer's thread and drops the mirror's reference
// to itself. Whichever side lets go last destroys the mirror, and by then nothing of it is left on
// the consumer's scheduler or loop.

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/entity/PtrInterface.h"
#include "platform/runtime/EventMpmcQueue.h"
#include "platform/runtime/TaskImpl.h"

namespace Vumo {

// The producer end of a mirror's queue, seen without its record type.
// Ownership: counted. Thread: the producer's, but for the counters the consumer raises.
class PELLIX_EXPORT CrossThreadNotifyBaseSm : public Zamo::PtrInterface {
 public:
  // Stops (true) or resumes (false) the kicks that wake the consumer; for tests.
  virtual void suspendSchedulingKickFifoTaskForTestIs(bool) {}

  // How often the consumer found the queue empty after a record; raised by the consumer.
  void fifoEmptyTriggerInc(unsigned char n) {
    fifoEmptyTrigger_.fetch_add(n, std::memory_order_relaxed);
  }
  std::uint64_t fifoEmptyTrigger() const {
    return fifoEmptyTrigger_.load(std::memory_order_relaxed);
  }

  // Whether the producer still feeds the queue; cleared when it sends the cleanup.
  bool producing() const { return producing_.load(std::memory_order_relaxed); }
  void producingIs(bool on) { producing_.store(on, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> fifoEmptyTrigger_{0};
  std::atomic<bool> producing_{true};
};

}  // namespace Vumo

namespace Thread {

// When set, the read task calls jitter() before each descriptor: a test aid that varies the
// interleaving of the two threads.
PELLIX_EXPORT extern std::atomic<bool> doJitter;
PELLIX_EXPORT void jitter();

// The record holder of a mirror: keeps one record and publishes it.
class PELLIX_EXPORT XtSyncInfoHolderBase : public Zamo::Entity {};

// A source machine: watches one level of the source on the producer thread.
class PELLIX_EXPORT XtSrcSmBase : public Zamo::PtrInterface {};

// A destination machine: applies records to one level of the copy on the consumer thread.
class PELLIX_EXPORT XtDstSmBase : public Zamo::PtrInterface {
 public:
  explicit XtDstSmBase(Pellix::String name) : name_(std::move(name)) {}
  Pellix::String const& name() const { return name_; }
  // Applies the holder's current record; true when it was applied here or by a nested machine.
  virtual bool handleSyncInfo() = 0;

 private:
  Pellix::String name_;
};

// The top object of one mirror.
class PELLIX_EXPORT XtContainerSmBase : public Zamo::PtrInterface {
 public:
  // The producer's half of the shutdown handshake, in this order, on the producer thread.
  virtual void prepareNotifyConsumerToCleanup() = 0;
  virtual void notifyConsumerToCleanupInternal() = 0;
};

// The producer end of a mirror's queue for records of type R.
template <class R>
class CrossThreadNotifyBaseBase : public Vumo::CrossThreadNotifyBaseSm {
 public:
  virtual bool fifoEmpty() const = 0;
  virtual bool usingKickFifoTask() const = 0;
  // Queues a copy of `record` and arranges the consumer's wake-up.
  virtual void push(R const& record) = 0;
  // Queues `desc` and arranges the consumer's wake-up.
  virtual void push(Pellix::Ptr<Vumo::NotifyDesc<R>> const& desc) = 0;
};

}  // namespace Thread

namespace Vumo::CrossThread {

// The consumer's task that drains a mirror's queue into its destination holder.
//
// N is the notifiee: it gives the queue and handles one descriptor (process). The task reaches it
// by a plain pointer, which the notifiee clears when it detaches the task; a detached task does
// nothing. A run applies descriptors in queue order until the queue is empty, the task is
// detached, or its quantum is used (then it schedules itself again).
// Ownership: counted, held by its notifiee. Thread: the consumer's.
template <class N, class R>
class ReadFifoTask : public Pellix::TaskImpl {
 public:
  ReadFifoTask(Pellix::Ptr<TaskScheduler> scheduler, TaskPriority priority, Pellix::String name,
               N* notifiee)
      : Pellix::TaskImpl(std::move(scheduler), priority, std::move(name)), notifiee_(notifiee) {}

  N* notifiee() const { return notifiee_; }
  void notifieeDel() { notifiee_ = nullptr; }

 protected:
  void taskExecute() override {
    if (!notifiee_) return;
    std::uint64_t n = 0;
    // The queue is the notifiee's, which a cleanup may destroy: keep it for the run.
    Pellix::Ptr<EventMpmcQueue> queue = notifiee_->queue();
    while (!queue->empty()) {
      auto d = queue->descPop();
      if (!d) break;
      if (Thread::doJitter.load(std::memory_order_relaxed)) Thread::jitter();
      notifiee_->process(static_cast<NotifyDesc<R>*>(d.get()));
      ++n;
      if (!notifiee_) break;
      if (taskShouldYield()) {
        scheduleTask();
        break;
      }
    }
    taskWorkCountInc(n);
  }

 private:
  N* notifiee_;
};

}  // namespace Vumo::CrossThread
