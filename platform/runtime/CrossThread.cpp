#include "platform/runtime/CrossThread.h"

#include <random>
#include <thread>

namespace Thread {

std::atomic<bool> doJitter{false};

void jitter() {
  thread_local std::minstd_rand rng(std::random_device{}());
  if (rng() % 4 == 0) std::this_thread::yield();
}

}  // namespace Thread
