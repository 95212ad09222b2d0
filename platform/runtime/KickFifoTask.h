#pragma once

#include <boost/container/small_vector.hpp>
#include <functional>
#include <utility>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/runtime/TaskImpl.h"
#include "platform/runtime/TaskPriority.h"
#include "platform/runtime/TaskScheduler.h"

namespace Vumo::CrossThread {

// The per-thread task that wakes the consumers of the queues this thread fed during its turn.
//
// A producer that has pushed registers one pending kick for its notifier (the key) and schedules
// the task; further pushes before the task runs find the kick present and add nothing, so a burst
// of records costs one wake-up. When the task runs, each pending action runs once. A notifier
// that goes away withdraws its kick first (beingDeleted), so no action runs for a dead one.
//
// Ownership: counted; one per thread, kept by XtThreadSpecificGlobals. Thread: its own.
class PELLIX_EXPORT KickFifoTask : public Pellix::TaskImpl {
 public:
  KickFifoTask(Pellix::Ptr<TaskScheduler> scheduler, TaskPriority priority, Pellix::String name);

  bool kickPresent(void const* key) const;
  // Appends a pending action for `key`; the caller schedules the task.
  void kickIs(void const* key, std::function<void()> action);
  // Forgets the pending action of `key`, if any.
  void beingDeleted(void const* key);

 protected:
  void taskExecute() override;

 private:
  boost::container::small_vector<std::pair<void const*, std::function<void()>>, 8> pending_;
};

}  // namespace Vumo::CrossThread

namespace Thread {

// State that the cross-thread mirrors keep per thread.
struct PELLIX_EXPORT XtThreadSpecificGlobals {
  // The calling thread's kick task, made on first use on the thread's scheduler.
  static Vumo::CrossThread::KickFifoTask* getKickFifoTask();
  // The calling thread's kick task if it has one, else null; makes nothing.
  static Vumo::CrossThread::KickFifoTask* kickFifoTaskIfAny();
};

}  // namespace Thread
