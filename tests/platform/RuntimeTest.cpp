#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/entity/Errors.h"
#include "platform/entity/Input.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace {

using Clock = Vumo::TaskScheduler::Clock;

// A machine that does its work when its task runs, as the library's machines do.
class Worker : public Zamo::PtrInterface {
 public:
  Worker(Pellix::Ptr<Vumo::Task> task, std::vector<std::string>* log)
      : task_(this, std::move(task)), log_(log) {}

  void handleRun() {
    log_->push_back(task_->taskName() + (task_->taskCurrentlyRunning() ? "" : " (not running)"));
    if (onRun) onRun(*this);
  }

  using dispatch = Zamo::Dispatch<Zamo::On<Vumo::Task::runAttr, &Worker::handleRun>>;
  Zamo::Input<Vumo::Task, dispatch> task_;
  std::vector<std::string>* log_;
  std::function<void(Worker&)> onRun;
};

class Runtime : public ::testing::Test {
 protected:
  Pellix::Ptr<Vumo::TaskScheduler> scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  std::vector<std::string> log;

  Pellix::Ptr<Worker> worker(Vumo::TaskPriority priority, std::string const& name) {
    return Zamo::create<Worker>(Vumo::taskFactory(scheduler, priority, name), &log);
  }
};

using Log = std::vector<std::string>;

TEST_F(Runtime, HigherPriorityFirstThenScheduleOrderAndCoalescing) {
  auto low = worker(2, "low");
  auto readA = worker(3, "a");
  auto readB = worker(3, "b");
  auto reset = worker(4, "reset");
  low->task_->scheduleTask();
  readB->task_->scheduleTask();
  readA->task_->scheduleTask();
  reset->task_->scheduleTask();
  readB->task_->scheduleTask();  // already waiting: no second run
  low->task_->scheduleTask();
  EXPECT_TRUE(readB->task_->taskScheduled());
  ASSERT_TRUE(scheduler->drain());
  EXPECT_EQ(log, (Log{"reset", "b", "a", "low"}));
  EXPECT_FALSE(readB->task_->taskScheduled());
  EXPECT_FALSE(readB->task_->taskCurrentlyRunning());
}

TEST_F(Runtime, RunningOnlyDuringARunTheSchedulerStarted) {
  auto w = worker(3, "t");
  w->handleRun();  // as a find-or-create calls the handler once after creating its task
  w->task_->scheduleTask();
  ASSERT_TRUE(scheduler->drain());
  EXPECT_EQ(log, (Log{"t (not running)", "t"}));
}

TEST_F(Runtime, ScheduleDuringOwnRunRunsAgainAfterIt) {
  auto w = worker(3, "t");
  auto other = worker(3, "other");
  int runs = 0;
  w->onRun = [&](Worker& self) {
    if (++runs < 3) self.task_->scheduleTask();
  };
  w->task_->scheduleTask();
  other->task_->scheduleTask();
  ASSERT_TRUE(scheduler->drain());
  // The repeat waits behind what was already waiting at its priority.
  EXPECT_EQ(log, (Log{"t", "other", "t", "t"}));
}

TEST_F(Runtime, PriorityChangeMovesAWaitingTask) {
  auto a = worker(3, "a");
  auto b = worker(3, "b");
  auto c = worker(3, "c");
  a->task_->scheduleTask();
  b->task_->scheduleTask();
  c->task_->scheduleTask();
  a->task_->taskPriorityIs(2);
  c->task_->taskPriorityIs(4);
  ASSERT_TRUE(scheduler->drain());
  EXPECT_EQ(log, (Log{"c", "b", "a"}));
}

TEST_F(Runtime, DestroyedTaskNeverRuns) {
  auto gone = worker(3, "gone");
  auto kept = worker(3, "kept");
  gone->task_->scheduleTask();
  kept->task_->scheduleTask();
  gone = nullptr;  // the machine and, with it, the only reference to its task
  ASSERT_TRUE(scheduler->drain());
  EXPECT_EQ(log, (Log{"kept"}));
}

TEST_F(Runtime, RunMayDestroyItsOwnTaskAndOthers) {
  auto first = worker(4, "first");
  auto victim = worker(3, "victim");
  auto last = worker(2, "last");
  first->onRun = [&](Worker&) {
    victim = nullptr;  // a waiting task of another machine
    first = nullptr;   // its own machine and task, during the run
  };
  first->task_->scheduleTask();
  victim->task_->scheduleTask();
  last->task_->scheduleTask();
  ASSERT_TRUE(scheduler->drain());
  EXPECT_EQ(log, (Log{"first", "last"}));
}

TEST_F(Runtime, UnsubscribedMachineHearsNothing) {
  auto w = worker(3, "t");
  Pellix::Ptr<Vumo::Task> task = w->task_.ptr();
  w->hasNotificationActiveIs(false);
  task->scheduleTask();
  ASSERT_TRUE(scheduler->drain());
  EXPECT_TRUE(log.empty());
}

// A body that divides its work by its quantum, as a mirror's read task does.
class Chunked : public Pellix::Task {
 public:
  Chunked(Pellix::Ptr<Vumo::TaskScheduler> s, Clock::time_point* now, int items)
      : Pellix::Task(std::move(s), Vumo::zamoPri2taskPri(2), "chunked"), left(items), now_(now) {}
  int left;
  std::vector<int> perRun;

 protected:
  void taskExecute() override {
    int n = 0;
    while (left > 0) {
      --left;
      ++n;
      *now_ += std::chrono::milliseconds(1);
      if (taskShouldYield()) {
        scheduleTask();
        break;
      }
    }
    taskWorkCountInc(n);
    perRun.push_back(n);
  }

 private:
  Clock::time_point* now_;
};

TEST_F(Runtime, QuantumMakesALongBodyYield) {
  Clock::time_point now{};
  scheduler->clockIs([&] { return now; });
  auto t = Zamo::make<Chunked>(scheduler, &now, 25);
  EXPECT_EQ(t->taskQuantum(), std::uint32_t(scheduler->defaultTaskQuantum() * 1000));
  EXPECT_FALSE(t->taskShouldYield());  // not running
  t->taskQuantumIs(10);
  t->scheduleTask();
  ASSERT_TRUE(scheduler->drain());
  EXPECT_EQ(t->perRun, (std::vector<int>{10, 10, 5}));
  EXPECT_EQ(t->taskWorkCount(), 25u);
  scheduler->clockIs({});
}

TEST_F(Runtime, DrainReportsWorkThatNeverEnds) {
  auto w = worker(3, "t");
  w->onRun = [](Worker& self) { self.task_->scheduleTask(); };
  w->task_->scheduleTask();
  EXPECT_FALSE(scheduler->drain(100));
  EXPECT_EQ(log.size(), 100u);
  w = nullptr;
  EXPECT_FALSE(scheduler->pending());
}

TEST_F(Runtime, TaskNeedsAScheduler) {
  EXPECT_THROW(Vumo::taskFactory(nullptr, 3, "t"), Zamo::NullPointerException);
}

TEST(Scheduler, OnePerThreadWhileHeld) {
  auto mine = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  EXPECT_EQ(Vumo::TaskSchedulerRoot::findOrCreateScheduler(), mine);
  Vumo::TaskSchedulerRoot* theirs = nullptr;
  std::thread([&] {
    auto s = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
    theirs = s.get();
  }).join();
  EXPECT_NE(theirs, mine.get());
}

TEST(EventLoop, RunsWaitingTasksAndStopsFromATask) {
  auto loop = Zamo::make<Vumo::EventLoop>();
  std::vector<std::string> log;
  auto task = Vumo::taskFactory(loop->scheduler(), 3, "early");
  auto w = Zamo::create<Worker>(task, &log);
  w->onRun = [&](Worker&) { loop->stop(); };
  task->scheduleTask();  // before the loop runs
  loop->run();
  EXPECT_EQ(log, (Log{"early"}));
  EXPECT_FALSE(loop->useZamoEventLoop());
}

TEST(EventLoop, RunOnceRunsWhatWaits) {
  auto loop = Zamo::make<Vumo::EventLoop>();
  std::vector<std::string> log;
  auto a = Zamo::create<Worker>(Vumo::taskFactory(loop->scheduler(), 3, "a"), &log);
  auto b = Zamo::create<Worker>(Vumo::taskFactory(loop->scheduler(), 4, "b"), &log);
  a->task_->scheduleTask();
  b->task_->scheduleTask();
  loop->runOnce();
  EXPECT_EQ(log, (Log{"b", "a"}));
}

TEST(EventLoop, StopBeforeRunEndsTheNextRun) {
  auto loop = Zamo::make<Vumo::EventLoop>();
  loop->stop();
  loop->run();  // returns instead of waiting for ever
  SUCCEED();
}

// The loop runs on its own thread; another thread stops it while a task keeps rescheduling
// itself, so the stop must get through between passes of tasks.
TEST(EventLoop, StopAndBreakFromAnotherThreadEndABusyLoop) {
  for (bool useBreak : {false, true}) {
    std::promise<Vumo::EventLoop*> running;
    std::promise<void> stopped;
    std::thread loopThread([&] {
      auto loop = Zamo::make<Vumo::EventLoop>();
      std::vector<std::string> log;
      auto w = Zamo::create<Worker>(Vumo::taskFactory(loop->scheduler(), 3, "busy"), &log);
      w->onRun = [&](Worker& self) {
        if (log.size() == 1) running.set_value(loop.get());
        self.task_->scheduleTask();
      };
      w->task_->scheduleTask();
      loop->run();
      EXPECT_GE(log.size(), 1u);
      stopped.get_future().wait();  // the stopping call has returned before the loop goes
    });
    auto runningFuture = running.get_future();
    ASSERT_EQ(runningFuture.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    Vumo::EventLoop* loop = runningFuture.get();
    if (useBreak)
      loop->breakLoop();
    else
      loop->stop();
    stopped.set_value();
    loopThread.join();
  }
}

}  // namespace
