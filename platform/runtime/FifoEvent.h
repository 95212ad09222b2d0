#pragma once

#include <atomic>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/core/Publisher.h"
#include "platform/entity/PtrInterface.h"
#include "platform/runtime/EventLoop.h"

struct event;

namespace Vumo {

// A wake-up that one thread raises for another thread's event loop.
//
// signal() makes the event readable; the loop that the event belongs to then clears it and
// publishes readableAttr to its subscribers, on the loop's thread. Any number of signals before
// the loop gets round to it give one notification, and a signal raised after the readability was
// cleared gives another, so none is lost. Everything the signalling thread did before signal() is
// visible to the subscribers.
//
// Ownership: counted; holds its loop. Thread: made on any thread (the loop's base is locked);
// signal() from any thread; subscribers are added before the event is first signalled and
// notified on the loop's thread; detachFromLoop() on the loop's thread. Construction raises
// std::system_error when the system refuses the wake-up descriptor.
class PELLIX_EXPORT FifoEvent : public Zamo::PtrInterface {
 public:
  // The notification of a readable event.
  struct readableAttr {
    static constexpr Pellix::AttrId id = 135;
    static constexpr char const* attrName = "readable";
    using Key = void;
  };

  ~FifoEvent() override;

  // Makes the event readable. Harmless when the loop is stopped or the event is detached.
  void signal();

  // Takes the event off its loop: no notification follows, and nothing of it is left on the loop.
  // Later signals are harmless. Idempotent.
  virtual void detachFromLoop();
  bool attached() const { return ev_ != nullptr; }

  Pellix::Ptr<EventLoop> const& eventLoop() const { return loop_; }

  void subscriberAdd(Pellix::Subscriber& s, bool flag = false) const {
    publisher_.subscriberAdd(s, flag);
  }
  void subscriberRemove(Pellix::Subscriber& s) const { publisher_.subscriberRemove(s); }

 protected:
  // Raises Zamo::NullPointerException when `loop` is null.
  explicit FifoEvent(Pellix::Ptr<EventLoop> loop);

 private:
  static void onReadable(int fd, short, void* self);

  Pellix::Ptr<EventLoop> loop_;
  int fd_ = -1;
  event* ev_ = nullptr;
  // Carries what the signalling thread did to the loop's thread: the descriptor's readiness says
  // the same to the kernel, but not to a race detector.
  std::atomic<std::uint64_t> signals_{0};
  mutable Pellix::Publisher publisher_;
};

// A FIFO event on a loop that the agent runs itself.
class PELLIX_EXPORT FifoEventHighPriority : public FifoEvent {
 public:
  // A new event on `loop`, notifications on. Raises Zamo::NullPointerException for a null loop.
  static Pellix::Ptr<FifoEventHighPriority> FifoEventHighPriorityIs(
      Pellix::Ptr<EventLoop> const& loop);
  explicit FifoEventHighPriority(Pellix::Ptr<EventLoop> loop) : FifoEvent(std::move(loop)) {}
};

// A FIFO event on the framework's own event loop.
class PELLIX_EXPORT FifoZamoEvent : public FifoEvent {
 public:
  // A new event on `loop`, or on the framework's loop (zamoEventLoop()) when `loop` is null,
  // notifications on. Raises Zamo::NullPointerException when there is no loop either way.
  static Pellix::Ptr<FifoZamoEvent> FifoZamoEventIs(Pellix::Ptr<EventLoop> const& loop);
  explicit FifoZamoEvent(Pellix::Ptr<EventLoop> loop) : FifoEvent(std::move(loop)) {}
};

// The framework's event loop: the loop that the agent named with zamoEventLoopIs, or else the
// calling thread's own loop (EventLoop::current()), or null. Any thread.
PELLIX_EXPORT Pellix::Ptr<EventLoop> zamoEventLoop();
// Names the framework's event loop; null forgets it. Any thread.
PELLIX_EXPORT void zamoEventLoopIs(Pellix::Ptr<EventLoop> const& loop);

}  // namespace Vumo
