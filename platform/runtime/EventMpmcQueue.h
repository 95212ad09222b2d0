#pragma once

#include <boost/lockfree/queue.hpp>
#include <cstdint>
#include <utility>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/PtrInterface.h"
#include "platform/runtime/FifoEvent.h"

namespace Vumo {

// What a queued descriptor asks of its consumer.
enum class NotifyAction : std::uint8_t { apply = 1, cleanup = 2 };

// A counted item of a cross-thread queue.
class PELLIX_EXPORT CrossThreadDesc : public Zamo::PtrInterface {};

// One record travelling from a producer thread to a consumer thread, and what to do with it.
// Ownership: counted; the queue holds it while it waits. Thread: built by the producer, read by
// the consumer after it has been popped.
template <class R>
class NotifyDesc : public CrossThreadDesc {
 public:
  NotifyDesc(R const& record, NotifyAction action) : record_(record), action_(action) {}
  NotifyDesc(R&& record, NotifyAction action) : record_(std::move(record)), action_(action) {}

  // A new descriptor that takes `record` over (leaving it empty), notifications on.
  static Pellix::Ptr<NotifyDesc> NotifyDescIs(R&& record, NotifyAction action) {
    return Zamo::create<NotifyDesc>(std::move(record), action);
  }

  R const& record() const { return record_; }
  NotifyAction action() const { return action_; }

 private:
  R record_;
  NotifyAction action_;
};

// An unbounded queue of descriptors between threads, with the two FIFO events through which its
// consumer is woken.
//
// Push and pop take no lock; a push never fails (it allocates when the queue's free nodes are
// used up). Descriptors come out in the order they went in. The queue never signals by itself:
// its producer calls signal() once it has pushed what belongs together, so that the consumer
// never starts on a batch that is still being built.
//
// Making a queue turns the framework's thread-safe-pointer switch on: whatever passes through it
// is counted from two threads.
//
// Ownership: counted; holds its events and every descriptor that waits. Thread: any number of
// producers and consumers.
class PELLIX_EXPORT EventMpmcQueue : public Zamo::PtrInterface {
 public:
  // `consumers` and `kickedByProducer` are kept for the callers that pass them (1 and true).
  EventMpmcQueue(unsigned consumers, Pellix::Ptr<FifoEvent> const& event,
                 Pellix::Ptr<FifoEvent> const& eventHiPri, bool kickedByProducer);
  ~EventMpmcQueue() override;

  // Appends `d`, whose reference the queue takes over; always true.
  bool descPush(Pellix::Ptr<CrossThreadDesc> d);
  // The oldest descriptor, or null when the queue is empty.
  Pellix::Ptr<CrossThreadDesc> descPop();
  bool empty() const { return queue_.empty(); }

  // Wakes the consumer: makes `event` readable on its loop. Harmless when the loop is stopped.
  void signal();
  // Whether the queue signals its consumer by itself; never.
  bool signalsItself() const { return false; }

  Pellix::Ptr<FifoEvent> const& event() const { return event_; }
  Pellix::Ptr<FifoEvent> const& eventHiPri() const { return eventHiPri_; }

 private:
  Pellix::Ptr<FifoEvent> event_;
  Pellix::Ptr<FifoEvent> eventHiPri_;
  mutable boost::lockfree::queue<CrossThreadDesc*> queue_;
};

}  // namespace Vumo
