#pragma once

// What the mirror tests stand on: a consumer loop on the test's own thread that the test steps,
// a real consumer thread with its own loop, and a recorder of an entity's change notifications.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Publisher.h"
#include "platform/entity/Entity.h"
#include "platform/entity/PtrInterface.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/KickFifoTask.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace MirrorTest {

// Producer and consumer on one thread: the test runs the kick, the loop and the read task in
// turn, so every step is deterministic.
class OneThread : public ::testing::Test {
 protected:
  Pellix::Ptr<Vumo::TaskSchedulerRoot> scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  Pellix::Ptr<Vumo::EventLoop> loop = Zamo::make<Vumo::EventLoop>();

  // Runs what is due: the producer's kick, one non-blocking pass of the loop, the consumer's tasks.
  void pump() {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(scheduler->drain(100000));
      loop->stop();
      loop->runOnce();
    }
    ASSERT_TRUE(scheduler->drain(100000));
  }
  // Runs the tasks without polling the loop: the producer's side alone.
  void runTasks() { ASSERT_TRUE(scheduler->drain(100000)); }
};

// A consumer thread with its own event loop. Work is posted to it as functions that run on it;
// stop() ends its loop and runs what is left, and the thread keeps its loop until destroyed.
class ConsumerThread {
 public:
  ConsumerThread() {
    std::promise<Pellix::Ptr<Vumo::EventLoop>> made;
    auto future = made.get_future();
    thread_ = std::thread([this, &made] {
      auto loop = Zamo::make<Vumo::EventLoop>();
      made.set_value(loop);
      loop->run();
      ASSERT_TRUE(loop->scheduler()->drain(1000000));
      std::unique_lock<std::mutex> lock(mutex_);
      stopped_ = true;
      stoppedCv_.notify_all();
      exitCv_.wait(lock, [this] { return exit_; });
    });
    loop_ = future.get();
  }
  ~ConsumerThread() {
    stop();
    // The loop goes on its own thread: the test lets go of its reference first.
    loop_ = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      exit_ = true;
      exitCv_.notify_all();
    }
    thread_.join();
  }

  Pellix::Ptr<Vumo::EventLoop> const& loop() const { return loop_; }

  // Ends the loop's run and waits until the thread has run what was left.
  void stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return;
    loop_->stop();
    stoppedCv_.wait(lock, [this] { return stopped_; });
  }

 private:
  std::thread thread_;
  Pellix::Ptr<Vumo::EventLoop> loop_;
  std::mutex mutex_;
  std::condition_variable stoppedCv_;
  std::condition_variable exitCv_;
  bool stopped_ = false;
  bool exit_ = false;
};

// Waits until `done` holds, failing after a deadline; never sleeps blindly.
inline bool waitFor(std::function<bool()> const& done,
                    std::chrono::seconds limit = std::chrono::seconds(20)) {
  auto const end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// Records the attribute ids that an entity publishes, and runs a hook on each.
class Recorder : public Pellix::Subscriber {
 public:
  explicit Recorder(Zamo::Entity const& e) : Pellix::Subscriber(&Recorder::onChange, nullptr) {
    e.subscriberAdd(*this);
  }
  std::vector<Pellix::AttrId> ids;
  std::function<void(Pellix::Change const&)> hook;

 private:
  static void onChange(Pellix::Subscriber& s, Pellix::Change const& c) {
    auto& r = static_cast<Recorder&>(s);
    r.ids.push_back(c.attr);
    if (r.hook) r.hook(c);
  }
};

}  // namespace MirrorTest
