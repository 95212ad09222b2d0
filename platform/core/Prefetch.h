#pragma once

#include <cstddef>

namespace Pellix {

// Asks the memory for the cache line at `p`, ahead of code that will need it. Never faults.
[[gnu::always_inline]] inline void prefetch(void const* p) {
  __builtin_prefetch(p);
  // A prefetch has no effect that the compiler sees, so a function that does nothing else might
  // be dropped as a whole; this keeps it.
  asm volatile("" : : "r"(p));
}

// Every cache line of the object at `p` (null: nothing); for a derived object, those of its `T`.
template <class T>
[[gnu::always_inline]] inline void prefetchObject(T const* p) {
  if (!p) return;
  auto const* bytes = reinterpret_cast<char const*>(p);
  for (std::size_t at = 0; at < sizeof(T); at += 64) prefetch(bytes + at);
}

}  // namespace Pellix
