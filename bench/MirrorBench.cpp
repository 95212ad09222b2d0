// The cross-thread figures, with the consumer on a thread of its own:
//   mirror_vs_queue    one scalar change through the hardware configuration mirror, against a
//                      heap descriptor of the same size through the bare queue. A burst of
//                      changes is made on the producer, then the consumer takes them all; the
//                      figure is the time per change until the last is applied.
//   wakeup_vs_eventfd  one source write until the destination's change notification runs on a
//                      consumer that was asleep in its loop, against a write to a bare eventfd
//                      until a thread asleep in epoll_wait on it has woken.

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <boost/lockfree/queue.hpp>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "FlowTracker/mirror/HwConfigMirror.h"
#include "bench/Harness.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace {

using namespace FlowTrackingBench;

std::int64_t nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Waits for `done`, yielding; gives up loudly after ten seconds, as a lost wake-up would.
template <class F>
void await(F done) {
  auto const end = Clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (Clock::now() > end) {
      std::fprintf(stderr, "the consumer never answered\n");
      std::exit(1);
    }
    std::this_thread::yield();
  }
}

// Lets a consumer that has answered fall asleep again before the next sample.
void settle() {
  auto const end = Clock::now() + std::chrono::microseconds(200);
  while (Clock::now() < end) {
  }
}

// A consumer thread that runs its own event loop until stopped.
class ConsumerLoop {
 public:
  ConsumerLoop() {
    std::promise<Pellix::Ptr<Vumo::EventLoop>> made;
    auto future = made.get_future();
    thread_ = std::thread([this, &made] {
      auto loop = Zamo::make<Vumo::EventLoop>();
      made.set_value(loop);
      loop->run();
      (void)loop->scheduler()->drain();
      std::unique_lock<std::mutex> lock(mutex_);
      stopped_ = true;
      cv_.notify_all();
      cv_.wait(lock, [this] { return exit_; });
    });
    loop_ = future.get();
  }
  ~ConsumerLoop() {
    stop();
    loop_ = nullptr;  // the loop goes on its own thread
    {
      std::lock_guard<std::mutex> lock(mutex_);
      exit_ = true;
      cv_.notify_all();
    }
    thread_.join();
  }
  void stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return;
    loop_->stop();
    cv_.wait(lock, [this] { return stopped_; });
  }
  Pellix::Ptr<Vumo::EventLoop> const& loop() const { return loop_; }

 private:
  std::thread thread_;
  Pellix::Ptr<Vumo::EventLoop> loop_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopped_ = false;
  bool exit_ = false;
};

// Watches the copy's sample rate on the consumer thread: when it reaches `target`, records the
// time since `start` and raises `seen`.
class RateWatcher : public Pellix::Subscriber {
 public:
  explicit RateWatcher(HwFlowTracking::Config const& copy)
      : Pellix::Subscriber(&RateWatcher::onChange, nullptr), copy_(copy) {
    copy.subscriberAdd(*this);
  }
  ~RateWatcher() { copy_.subscriberRemove(*this); }
  std::atomic<std::uint32_t> target{0};
  std::atomic<std::int64_t> start{0};
  std::atomic<std::int64_t> latency{0};
  std::atomic<std::uint32_t> seen{0};

 private:
  static void onChange(Pellix::Subscriber& s, Pellix::Change const& c) {
    auto& w = static_cast<RateWatcher&>(s);
    if (c.attr != HwFlowTracking::Config::sampleRateAttr::id) return;
    std::uint32_t const rate = w.copy_.sampleRate();
    if (rate != w.target.load(std::memory_order_acquire)) return;
    w.latency.store(nowNanos() - w.start.load(std::memory_order_relaxed),
                    std::memory_order_relaxed);
    w.seen.store(rate, std::memory_order_release);
  }
  HwFlowTracking::Config const& copy_;
};

// What a mirror record travels in, so that the bare queue carries descriptors of the same size.
using RecordDesc = Vumo::NotifyDesc<HwFlowTracking::ConfigSyncInfo>;
struct alignas(RecordDesc) SameSize {
  unsigned char bytes[sizeof(RecordDesc)];
};

// The bare queue with a consumer thread that takes a burst once it is told to, and a sleeper
// on an eventfd.
class BareConsumer {
 public:
  BareConsumer()
      : queue_(1024), efd_(eventfd(0, EFD_CLOEXEC)), epfd_(epoll_create1(EPOLL_CLOEXEC)) {
    if (efd_ < 0 || epfd_ < 0) {
      std::perror("eventfd/epoll");
      std::exit(1);
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = efd_;
    epoll_ctl(epfd_, EPOLL_CTL_ADD, efd_, &ev);
    thread_ = std::thread([this] { run(); });
  }
  ~BareConsumer() {
    quit_.store(true);
    wake(nowNanos());
    thread_.join();
    close(epfd_);
    close(efd_);
  }

  // Burst: the producer pushes, then posts how many it pushed; the consumer pops them all.
  void push(SameSize* d) { queue_.push(d); }
  void drainBurst(std::uint64_t n) {
    taken_.store(0);
    burst_.store(n, std::memory_order_release);
    wake(0);
    await([&] { return taken_.load(std::memory_order_acquire) == n; });
  }

  // Wake-up: the time from the write until the consumer is back from epoll_wait.
  double wakeLatency() {
    std::uint64_t const before = wakes_.load(std::memory_order_acquire);
    wake(nowNanos());
    await([&] { return wakes_.load(std::memory_order_acquire) != before; });
    return static_cast<double>(latency_.load(std::memory_order_relaxed));
  }

 private:
  void wake(std::int64_t start) {
    start_.store(start, std::memory_order_relaxed);
    std::uint64_t one = 1;
    if (write(efd_, &one, sizeof one) != sizeof one) std::exit(1);
  }
  void run() {
    for (;;) {
      epoll_event ev{};
      if (epoll_wait(epfd_, &ev, 1, -1) != 1) continue;
      std::int64_t const now = nowNanos();
      std::uint64_t count = 0;
      if (read(efd_, &count, sizeof count) != sizeof count) continue;
      if (quit_.load()) return;
      if (std::uint64_t const n = burst_.exchange(0, std::memory_order_acquire)) {
        std::uint64_t got = 0;
        SameSize* d = nullptr;
        while (got < n) {
          if (queue_.pop(d)) {
            delete d;
            ++got;
          }
        }
        taken_.store(got, std::memory_order_release);
        continue;
      }
      latency_.store(now - start_.load(std::memory_order_relaxed), std::memory_order_relaxed);
      wakes_.fetch_add(1, std::memory_order_release);
    }
  }

  boost::lockfree::queue<SameSize*> queue_;
  int efd_;
  int epfd_;
  std::thread thread_;
  std::atomic<bool> quit_{false};
  std::atomic<std::uint64_t> burst_{0};
  std::atomic<std::uint64_t> taken_{0};
  std::atomic<std::int64_t> start_{0};
  std::atomic<std::int64_t> latency_{0};
  std::atomic<std::uint64_t> wakes_{0};
};

}  // namespace

int main(int argc, char** argv) {
  bool const brief = briefRun(argc, argv);
  ProductionDiagnostics diagnostics;
  auto producer = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  auto drain = [&] {
    if (!producer->drain()) std::exit(1);
  };

  ConsumerLoop consumer;
  auto src = Zamo::make<HwFlowTracking::Config>("hw");
  auto dst = Zamo::make<HwFlowTracking::Config>("hwCopy");
  auto watcher = std::make_unique<RateWatcher>(*dst);
  auto mirror = HwFlowTracking::xtConfigSmFactory(src, dst, consumer.loop(), "ConfigMirror");
  BareConsumer bare;
  std::uint32_t rate = 1;

  if (selected(argc, argv, "mirror_vs_queue")) {
    int const rounds = brief ? 3 : 41;
    std::uint32_t const burst = brief ? 100 : 10000;
    auto throughMirror = [&] {
      auto const start = Clock::now();
      for (std::uint32_t i = 0; i < burst; ++i) src->sampleRateIs(++rate);
      watcher->target.store(rate, std::memory_order_release);
      drain();  // the producer's kick wakes the consumer once for the whole burst
      await([&] { return watcher->seen.load(std::memory_order_acquire) == rate; });
      return nanosSince(start) / burst;
    };
    auto throughQueue = [&] {
      auto const start = Clock::now();
      for (std::uint32_t i = 0; i < burst; ++i) bare.push(new SameSize());
      bare.drainBurst(burst);
      return nanosSince(start) / burst;
    };
    report("mirror_vs_queue", interleave(rounds, throughMirror, throughQueue), 2.0);
  }

  if (selected(argc, argv, "wakeup_vs_eventfd")) {
    int const rounds = brief ? 5 : 401;
    auto mirrorWake = [&] {
      settle();
      ++rate;
      watcher->target.store(rate, std::memory_order_release);
      watcher->start.store(nowNanos(), std::memory_order_relaxed);
      src->sampleRateIs(rate);
      drain();
      await([&] { return watcher->seen.load(std::memory_order_acquire) == rate; });
      return static_cast<double>(watcher->latency.load(std::memory_order_relaxed));
    };
    auto eventfdWake = [&] {
      settle();
      return bare.wakeLatency();
    };
    report("wakeup_vs_eventfd", interleave(rounds, mirrorWake, eventfdWake), 1.5);
  }

  mirror->prepareNotifyConsumerToCleanup();
  mirror->notifyConsumerToCleanupInternal();
  await([&] { return mirror->references() == 1; });
  mirror = nullptr;
  drain();
  consumer.stop();
  watcher.reset();
  return 0;
}
