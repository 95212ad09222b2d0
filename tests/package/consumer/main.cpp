// An agent built against an installed FlowTracker package. Between them its parts call at least
// one operation of every class that the library exports, so that an operation whose inline body
// needs a symbol the library keeps hidden fails to link here; each part also checks a few outputs
// on the way.

#include <cstdio>

#include "Consumer.h"

int main() {
  Consumer::machines();
  Consumer::mirrors();
  if (Consumer::failures()) return 1;
  std::puts("consumer: ok");
  return 0;
}
