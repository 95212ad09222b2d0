#pragma once

#include <cstdint>

namespace Vumo {

// The priority of a task. Among the tasks waiting on one scheduler, a higher number runs first;
// tasks of equal priority run in the order they were scheduled.
using TaskPriority = std::uint8_t;

// The task priority that corresponds to a framework priority. The two scales coincide; numbers
// beyond the task scale get its top.
constexpr TaskPriority zamoPri2taskPri(unsigned zamoPriority) {
  return zamoPriority > 255 ? TaskPriority(255) : TaskPriority(zamoPriority);
}

}  // namespace Vumo
