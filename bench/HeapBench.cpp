// bytes_per_interface: the heap that the library and its hardware entries hold per interface
// tracked in both directions. Every allocation of the process is counted, by the size that the
// allocator really holds for it. The figure is the growth from adding N ports to a running
// switch, less the growth from adding the same ports to a switch without the library (the
// status entries and the bindings are the interface agents' and the operator's), over N.

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/BenchSwitch.h"
#include "bench/Harness.h"

namespace {

std::atomic<long long> liveBytes{0};

void* allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

[[gnu::visibility("default")]] void* operator new(std::size_t n) { return allocate(n); }
[[gnu::visibility("default")]] void* operator new[](std::size_t n) { return allocate(n); }
[[gnu::visibility("default")]] void* operator new(std::size_t n, std::nothrow_t const&) noexcept {
  void* p = std::malloc(n ? n : 1);
  if (p) liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
[[gnu::visibility("default")]] void operator delete(void* p) noexcept { release(p); }
[[gnu::visibility("default")]] void operator delete[](void* p) noexcept { release(p); }
[[gnu::visibility("default")]] void operator delete(void* p, std::size_t) noexcept { release(p); }
[[gnu::visibility("default")]] void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using namespace FlowTrackingBench;

constexpr int trackers = 16;

// Heap growth from adding ports first..first+n-1 to `sw`.
long long growth(BenchSwitch& sw, int first, int n) {
  long long const before = liveBytes.load();
  for (int i = first; i < first + n; ++i) sw.addInterface(i, trackers);
  sw.drain();
  return liveBytes.load() - before;
}

}  // namespace

int main(int argc, char** argv) {
  bool const brief = briefRun(argc, argv);
  ProductionDiagnostics diagnostics;
  int const n = brief ? 256 : 16384;
  // Both switches already hold some ports, so that neither pays for a first entry.
  int const base = 64;

  BenchSwitch bare(trackers, base);
  bare.ports.reserve(static_cast<std::size_t>(base) + static_cast<std::size_t>(n));
  long long const inputs = growth(bare, base, n);

  BenchSwitch tracked(trackers, base);
  tracked.ports.reserve(static_cast<std::size_t>(base) + static_cast<std::size_t>(n));
  tracked.start();
  long long const all = growth(tracked, base, n);
  tracked.expectTracked();

  double const perInterface = static_cast<double>(all - inputs) / n;
  char detail[160];
  std::snprintf(detail, sizeof detail, "%lld bytes with the library, %lld without, %d ports", all,
                inputs, n);
  report("bytes_per_interface", perInterface, 1280, detail);
  return 0;
}
