#pragma once

#include <cstdint>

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
  // An object need not start at a line: the last line is that of its last byte.
  auto const start = reinterpret_cast<std::uintptr_t>(p);
  std::uintptr_t const last = (start + sizeof(T) - 1) & ~std::uintptr_t(63);
  for (std::uintptr_t at = start & ~std::uintptr_t(63); at <= last; at += 64)
    prefetch(reinterpret_cast<void const*>(at));
}

}  // namespace Pellix
