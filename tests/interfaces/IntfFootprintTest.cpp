// What a tracked interface costs in heap: a switch has tens of thousands of sub-interfaces.
// Every allocation of the process is counted here, so the figure covers the machine, its
// subscription, its place in the root and the hardware entries alike.

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/interfaces/IntfFixture.h"

namespace {

std::atomic<long long> liveBytes{0};
constexpr std::size_t header = 16;  // keeps the alignment of the default allocator

void* allocate(std::size_t n) {
  auto* p = static_cast<char*>(std::malloc(n + header));
  if (!p) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(p) = n;
  liveBytes += static_cast<long long>(n);
  return p + header;
}

void release(void* q) noexcept {
  if (!q) return;
  char* p = static_cast<char*>(q) - header;
  liveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(p));
  std::free(p);
}

}  // namespace

[[gnu::visibility("default")]] void* operator new(std::size_t n) { return allocate(n); }
[[gnu::visibility("default")]] void* operator new[](std::size_t n) { return allocate(n); }
[[gnu::visibility("default")]] void operator delete(void* p) noexcept { release(p); }
[[gnu::visibility("default")]] void operator delete[](void* p) noexcept { release(p); }
[[gnu::visibility("default")]] void operator delete(void* p, std::size_t) noexcept { release(p); }
[[gnu::visibility("default")]] void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

class Footprint : public FlowTrackingTest::IntfFixture {};

TEST_F(Footprint, InterfaceTrackedInBothDirectionsStaysWithinItsBudget) {
  constexpr int n = 2048;
  constexpr long long budget = 1280;
  start();
  root->ftLogDisabledIs(true);
  struct Kind {
    char const* what;
    std::string (*name)(int);
  } const kinds[] = {
      {"ports",
       [](int i) {
         return "Ethernet" + std::to_string(i / 48 + 1) + "/" + std::to_string(i % 48 + 1);
       }},
      {"sub-interfaces",
       [](int i) {
         return "Ethernet1/" + std::to_string(i / 4000 + 1) + "." + std::to_string(i % 4000 + 1);
       }},
  };
  for (auto const& k : kinds) {
    // The bindings come first, while the interfaces have no status: the root records them and
    // builds nothing. The status entries are the interface agents', made while the root does not
    // listen.
    std::vector<Pakto::IntfId> ids;
    for (int i = 0; i < n; ++i) {
      ids.push_back(id(k.name(i)));
      bind(k.name(i), "t1");
      bindEgress(k.name(i), "t2");
    }
    root->hasNotificationActiveIs(false);
    for (int i = 0; i < n; ++i) {
      if (FlowTracking::isSubIntf(ids[i]))
        sub(k.name(i));
      else
        eth(k.name(i));
    }
    root->hasNotificationActiveIs(true);

    long long const before = liveBytes;
    for (auto const& i : ids) root->handleIntfStatus(i);
    long long const perInterface = (liveBytes - before) / n;
    EXPECT_EQ(hwConfig->hwIntfFtConfigAll().size() + hwConfig->hwEgressIntfFtConfigAll().size(),
              2u * n);
    EXPECT_LE(perInterface, budget) << k.what;
    RecordProperty(std::string("bytesPerInterface_") + k.what, std::to_string(perInterface));

    config->flowTrackerIntfConfigDelAll();
    config->flowTrackerEgressIntfConfigDelAll();
    EXPECT_TRUE(hwConfig->hwIntfFtConfigAll().empty());
  }
}

}  // namespace
