#include "platform/runtime/FifoEvent.h"

#include <event2/event.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/entity/Errors.h"

namespace Vumo {

FifoEvent::FifoEvent(Pellix::Ptr<EventLoop> loop) : loop_(std::move(loop)) {
  if (!loop_) Zamo::throwMutatorArgNullPointerException("evLoop");
  fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  ev_ = event_new(loop_->eventBase(), fd_, EV_READ | EV_PERSIST, &FifoEvent::onReadable, this);
  if (!ev_ || event_add(ev_, nullptr) != 0) {
    if (ev_) event_free(ev_);
    ::close(fd_);
    throw std::system_error(ENOMEM, std::generic_category(), "fifo event");
  }
}

FifoEvent::~FifoEvent() {
  if (ev_) event_free(ev_);  // waits for a notification that runs on the loop's thread
  ::close(fd_);
}

void FifoEvent::signal() {
  signals_.fetch_add(1, std::memory_order_release);
  std::uint64_t const one = 1;
  // A full counter (EAGAIN) is readable already; nothing else can fail here.
  [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
}

void FifoEvent::detachFromLoop() {
  if (!ev_) return;
  event_free(ev_);
  ev_ = nullptr;
}

void FifoEvent::onReadable(int fd, short, void* self) {
  auto* e = static_cast<FifoEvent*>(self);
  std::uint64_t count;
  [[maybe_unused]] auto n = ::read(fd, &count, sizeof count);
  e->signals_.load(std::memory_order_acquire);
  Zamo::Pin pin(e);
  e->publisher_.publish(readableAttr::id);
}

Pellix::Ptr<FifoEventHighPriority> FifoEventHighPriority::FifoEventHighPriorityIs(
    Pellix::Ptr<EventLoop> const& loop) {
  return Zamo::create<FifoEventHighPriority>(loop);
}

namespace {

std::mutex& zamoLoopMutex() {
  static auto* m = new std::mutex;  // lives until the process ends
  return *m;
}
Pellix::Ptr<EventLoop>& zamoLoopSlot() {
  static auto* slot = new Pellix::Ptr<EventLoop>;
  return *slot;
}

}  // namespace

Pellix::Ptr<EventLoop> zamoEventLoop() {
  {
    std::lock_guard<std::mutex> lock(zamoLoopMutex());
    if (zamoLoopSlot()) return zamoLoopSlot();
  }
  return Pellix::Ptr<EventLoop>(EventLoop::current());
}

void zamoEventLoopIs(Pellix::Ptr<EventLoop> const& loop) {
  std::lock_guard<std::mutex> lock(zamoLoopMutex());
  zamoLoopSlot() = loop;
}

Pellix::Ptr<FifoZamoEvent> FifoZamoEvent::FifoZamoEventIs(Pellix::Ptr<EventLoop> const& loop) {
  return Zamo::create<FifoZamoEvent>(loop ? loop : zamoEventLoop());
}

}  // namespace Vumo
