#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/runtime/EventLoop.h"

namespace Example {

// Runs `loop` (the calling thread's) until `done` holds, and returns true then; returns false
// when `limit` passes first. A helper thread stops the loop at the deadline, so that a wait for
// an event that never comes ends too.
inline bool runUntil(Vumo::EventLoop& loop, std::function<bool()> const& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto const deadline = std::chrono::steady_clock::now() + limit;
  std::mutex mutex;
  std::condition_variable cv;
  bool finished = false;
  std::thread alarm([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!cv.wait_until(lock, deadline, [&] { return finished; })) loop.stop();
  });
  bool reached = done();
  while (!reached && std::chrono::steady_clock::now() < deadline) {
    loop.runOnce();
    reached = done();
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
  }
  cv.notify_one();
  alarm.join();
  return reached;
}

// Waits, without running a loop, until another thread makes `done` hold; false after `limit`.
inline bool waitFor(std::function<bool()> const& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  auto const deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace Example
