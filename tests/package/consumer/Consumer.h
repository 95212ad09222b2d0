#pragma once

// What the consumer's parts share: a check that records what did not come out as expected.

#include <cstdio>

namespace Consumer {

inline int& failures() {
  static int count = 0;
  return count;
}

inline void expect(bool ok, char const* what) {
  if (ok) return;
  std::fprintf(stderr, "consumer: %s\n", what);
  ++failures();
}

// Each part builds its own machines over fresh entities and lets them go before it returns.
void machines();
void mirrors();

}  // namespace Consumer
