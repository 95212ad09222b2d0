#include "platform/runtime/EventMpmcQueue.h"

#include <new>

namespace Vumo {

EventMpmcQueue::EventMpmcQueue(unsigned, Pellix::Ptr<FifoEvent> const& event,
                               Pellix::Ptr<FifoEvent> const& eventHiPri, bool)
    : event_(event), eventHiPri_(eventHiPri), queue_(64) {
  Zamo::VFPtrInterface::threadSafePointersIs(true);
}

EventMpmcQueue::~EventMpmcQueue() {
  CrossThreadDesc* d = nullptr;
  while (queue_.pop(d)) intrusive_ptr_release(d);
}

bool EventMpmcQueue::descPush(Pellix::Ptr<CrossThreadDesc> d) {
  CrossThreadDesc* raw = d.detach();
  if (!queue_.push(raw)) {
    intrusive_ptr_release(raw);
    throw std::bad_alloc();
  }
  return true;
}

Pellix::Ptr<CrossThreadDesc> EventMpmcQueue::descPop() {
  CrossThreadDesc* raw = nullptr;
  if (!queue_.pop(raw)) return nullptr;
  return Pellix::Ptr<CrossThreadDesc>(raw, false);
}

void EventMpmcQueue::signal() {
  if (event_) event_->signal();
}

}  // namespace Vumo
