#pragma once

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/core/Publisher.h"
#include "platform/runtime/TaskImpl.h"
#include "platform/runtime/TaskPriority.h"

namespace Vumo {

class TaskScheduler;

// A task whose run is a notification: machines watch it like an entity, with a Zamo::Input and a
// dispatch row on runAttr, and do their work in the handler. Each run publishes runAttr once to
// the subscribers; their handlers may schedule the task again or drop it.
//
// Ownership and thread: those of Pellix::TaskImpl; subscribers are added and removed on the
// scheduler's thread.
class PELLIX_EXPORT Task : public Pellix::TaskImpl {
 public:
  // The run notification.
  struct runAttr {
    static constexpr Pellix::AttrId id = 131;
    static constexpr char const* attrName = "run";
    using Key = void;
  };

  // Raises Zamo::NullPointerException when `scheduler` is null.
  Task(Pellix::Ptr<TaskScheduler> scheduler, TaskPriority priority, Pellix::String name);

  void subscriberAdd(Pellix::Subscriber& s, bool flag = false) const {
    publisher_.subscriberAdd(s, flag);
  }
  void subscriberRemove(Pellix::Subscriber& s) const { publisher_.subscriberRemove(s); }

 protected:
  void taskExecute() override;

 private:
  mutable Pellix::Publisher publisher_;
};

// A new task with its notifications on.
PELLIX_EXPORT Pellix::Ptr<Task> taskFactory(Pellix::Ptr<TaskScheduler> const& scheduler,
                                            TaskPriority priority, Pellix::String const& name);

}  // namespace Vumo
