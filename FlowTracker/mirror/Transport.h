#pragma once

// The generic transport and container of a mirror. A mirror's traits struct T names its types:
//
//   struct IntfIndexMapXt {
//     using Record, Holder, Src (the source entity), Dst (the copy), SrcSm, DstSm,
//           NotifyBase, Signal, Notifier, Notifiee, Container;
//     static constexpr void (*cleanupCallback)(void*) = &XtIntfIndexMapSmCleanupNotifiee;
//   };
//
// and each named class of the mirror derives from the template of its role. The handshake that
// ends a mirror is described in platform/runtime/CrossThread.h.

#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

#include "FlowTracker/mirror/Mirror.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Errors.h"
#include "platform/entity/Input.h"
#include "platform/runtime/ActivityLock.h"
#include "platform/runtime/CrossThread.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/EventMpmcQueue.h"
#include "platform/runtime/FifoEvent.h"
#include "platform/runtime/KickFifoTask.h"
#include "platform/runtime/TaskPriority.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace Mirror {

// The producer's sender: pushes descriptors and registers one kick per turn.
// Ownership: counted, held by the notify base, which it reaches by a plain pointer.
// Thread: the producer's.
template <class T>
class Notifier : public Zamo::PtrInterface {
 public:
  using Record = typename T::Record;
  Notifier(Pellix::Ptr<Vumo::EventMpmcQueue> queue, Vumo::CrossThreadNotifyBaseSm* notifyBase,
           bool flag, bool suspendForTest)
      : queue_(std::move(queue)),
        notifyBase_(notifyBase),
        flag_(flag),
        suspendForTest_(suspendForTest) {}
  ~Notifier() override {
    if (queue_->signalsItself()) return;
    if (auto* kick = Thread::XtThreadSpecificGlobals::kickFifoTaskIfAny()) kick->beingDeleted(this);
  }

  void doPush(Record const& record) {
    doPush(Vumo::NotifyDesc<Record>::NotifyDescIs(Record(record), Vumo::NotifyAction::apply));
  }
  void doPush(Pellix::Ptr<Vumo::NotifyDesc<Record>> const& desc) {
    queue_->descPush(desc);
    if (queue_->signalsItself() || suspendForTest_) return;
    scheduleKickTask();
  }
  // Registers this notifier's kick on the calling thread's kick task, once.
  void scheduleKickTask() {
    auto* kick = Thread::XtThreadSpecificGlobals::getKickFifoTask();
    if (kick->kickPresent(this)) return;
    kick->kickIs(this, [this] { queue_->signal(); });
    kick->scheduleTask();
  }
  // Withdraws a pending kick from the calling thread's kick task.
  void withdrawKick() {
    if (auto* kick = Thread::XtThreadSpecificGlobals::kickFifoTaskIfAny()) kick->beingDeleted(this);
  }
  void suspendForTestIs(bool s) {
    suspendForTest_ = s;
    if (!s && !queue_->signalsItself()) scheduleKickTask();
  }

 private:
  Pellix::Ptr<Vumo::EventMpmcQueue> queue_;
  Vumo::CrossThreadNotifyBaseSm* notifyBase_;
  bool flag_;
  bool suspendForTest_;
};

// The consumer's receiver: owns the read task and runs the consumer's half of the handshake.
// Ownership: counted, held by the notify base. Thread: built on the producer's; the rest on the
// consumer's, but for the cleanup callback that the producer installs.
template <class T>
class Notifiee : public Zamo::PtrInterface {
 public:
  using Record = typename T::Record;
  using Holder = typename T::Holder;
  using Desc = Vumo::NotifyDesc<Record>;
  using ReadTask = Vumo::CrossThread::ReadFifoTask<typename T::Notifiee, Record>;

  Notifiee(Pellix::String name, Pellix::Ptr<Vumo::EventLoop> evLoop, Pellix::Ptr<Holder> holderDst,
           Pellix::Ptr<Vumo::EventMpmcQueue> queue, Vumo::CrossThreadNotifyBaseSm* notifyBase)
      : name_(std::move(name)),
        evLoop_(std::move(evLoop)),
        syncInfoHolderDst_(std::move(holderDst)),
        event_(queue->event()),
        eventHiPri_(queue->eventHiPri()),
        queue_(std::move(queue)),
        notifyBase_(notifyBase) {
    attached_ = true;
  }
  ~Notifiee() override {
    if (readFifoTask_) readFifoTask_->notifieeDel();
  }

  static Pellix::Ptr<typename T::Notifiee> CrossThreadNotifieeSmIs(
      Pellix::String const& name, Pellix::Ptr<Vumo::EventLoop> const& evLoop,
      Pellix::Ptr<Holder> const& holderDst, Pellix::Ptr<Vumo::EventMpmcQueue> const& queue,
      Vumo::CrossThreadNotifyBaseSm* notifyBase) {
    return Zamo::create<typename T::Notifiee>(name, evLoop, holderDst, queue, notifyBase);
  }

  Pellix::Ptr<Vumo::EventMpmcQueue> const& queue() const { return queue_; }
  Pellix::Ptr<ReadTask> const& readFifoTask() const { return readFifoTask_; }
  bool attached() const { return attached_; }

  // Makes the read task on the calling thread's scheduler; nothing once the consumer has cleaned
  // up, so that a late event cannot bring it back.
  void readFifoTaskIs() {
    if (cleanedUp_) return;
    auto scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
    auto task = Zamo::make<ReadTask>(scheduler, Vumo::zamoPri2taskPri(2), name_,
                                     static_cast<typename T::Notifiee*>(this));
    task->taskQuantumIs(std::uint32_t(scheduler->defaultTaskQuantum() * 10 * 1000));
    if (readFifoTask_) readFifoTask_->notifieeDel();
    readFifoTask_ = std::move(task);
  }
  void scheduleRead() {
    if (cleanedUp_) return;
    if (!readFifoTask_) readFifoTaskIs();
    readFifoTask_->scheduleTask();
  }

  // One descriptor, inside the read task.
  void process(Desc* d) {
    switch (d->action()) {
      case Vumo::NotifyAction::apply:
        syncInfoHolderDst_->syncInfoIs(d->record());
        if (queue_->empty()) notifyBase_->fifoEmptyTriggerInc(1);
        break;
      case Vumo::NotifyAction::cleanup:
        consumerCleanup();
        break;
      default:
        ZAMO_ASSERT(false, this->fwkType() + "::process");  // names the mirror's own class
    }
  }

  // Installed by the producer when it prepares the handshake.
  void cleanupCallbackIs(void (*callback)(void*), void* arg) {
    std::lock_guard<std::mutex> lock(mutex_);
    cleanupCallback_ = callback;
    cleanupArg_ = arg;
  }
  std::mutex& mutex() { return mutex_; }

  // The consumer's half of the handshake. The callback may destroy this notifiee.
  void consumerCleanup() {
    void (*callback)(void*);
    void* arg;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      event_->detachFromLoop();
      eventHiPri_->detachFromLoop();
      if (readFifoTask_) {
        readFifoTask_->notifieeDel();
        readFifoTask_ = nullptr;
      }
      cleanedUp_ = true;
      callback = cleanupCallback_;
      arg = cleanupArg_;
    }
    if (callback) callback(arg);
  }

 private:
  std::mutex mutex_;
  Pellix::String name_;
  Pellix::Ptr<Vumo::EventLoop> evLoop_;
  Pellix::Ptr<Holder> syncInfoHolderDst_;
  Pellix::Ptr<Vumo::FifoEvent> event_;
  Pellix::Ptr<Vumo::FifoEvent> eventHiPri_;
  Pellix::Ptr<Vumo::EventMpmcQueue> queue_;
  bool attached_ = false;
  Pellix::Ptr<ReadTask> readFifoTask_;
  Vumo::CrossThreadNotifyBaseSm* notifyBase_;
  void (*cleanupCallback_)(void*) = nullptr;
  void* cleanupArg_ = nullptr;
  bool cleanedUp_ = false;
};

// The producer end of the queue: the queue, its sender and its receiver.
// Ownership: counted, held by the container. Thread: the producer's.
template <class T>
class NotifyBase : public Thread::CrossThreadNotifyBaseBase<typename T::Record> {
 public:
  using Record = typename T::Record;
  using Holder = typename T::Holder;

  NotifyBase(Pellix::Ptr<Holder> const& holderSrc, Pellix::Ptr<Holder> const& holderDst,
             Pellix::Ptr<Vumo::FifoEvent> const& event,
             Pellix::Ptr<Vumo::FifoEvent> const& eventHiPri,
             Pellix::Ptr<Vumo::EventLoop> const& evLoop, Pellix::String const& name, unsigned n,
             bool flag)
      : syncInfoHolderSrc_(holderSrc),
        syncInfoHolderDst_(holderDst),
        flag_(flag),
        event_(event),
        eventHiPri_(eventHiPri),
        evLoop_(evLoop),
        name_(name) {
    queue_ = Zamo::create<Vumo::EventMpmcQueue>(n, event, eventHiPri, true);
    notifiee_ = T::Notifiee::CrossThreadNotifieeSmIs(name, evLoop, holderDst, queue_, this);
  }

  bool fifoEmpty() const override { return queue_->empty(); }
  void push(Record const& record) override { notifier_->doPush(record); }
  void push(Pellix::Ptr<Vumo::NotifyDesc<Record>> const& desc) override { notifier_->doPush(desc); }

  Pellix::Ptr<Vumo::EventMpmcQueue> const& queue() const { return queue_; }
  Pellix::Ptr<typename T::Notifier> const& notifier() const { return notifier_; }
  Pellix::Ptr<typename T::Notifiee> const& notifiee() const { return notifiee_; }

 protected:
  Pellix::Ptr<Vumo::EventMpmcQueue> queue_;
  Pellix::Ptr<typename T::Notifier> notifier_;
  Pellix::Ptr<typename T::Notifiee> notifiee_;
  Pellix::Ptr<Holder> syncInfoHolderSrc_;
  Pellix::Ptr<Holder> syncInfoHolderDst_;
  bool flag_;
  Pellix::Ptr<Vumo::FifoEvent> event_;
  Pellix::Ptr<Vumo::FifoEvent> eventHiPri_;
  Pellix::Ptr<Vumo::EventLoop> evLoop_;
  Pellix::String name_;
};

// The signal machine: the notify base with its notifier, kicked through the producer's kick task.
template <class T>
class SignalSm : public T::NotifyBase {
 public:
  SignalSm(Pellix::Ptr<typename T::Holder> const& holderSrc,
           Pellix::Ptr<typename T::Holder> const& holderDst,
           Pellix::Ptr<Vumo::FifoEvent> const& event,
           Pellix::Ptr<Vumo::FifoEvent> const& eventHiPri,
           Pellix::Ptr<Vumo::EventLoop> const& evLoop, Pellix::String const& name, unsigned n)
      : T::NotifyBase(holderSrc, holderDst, event, eventHiPri, evLoop, name, n, false) {
    this->notifier_ = Zamo::create<typename T::Notifier>(this->queue_, this, this->flag_, false);
  }
  bool usingKickFifoTask() const override { return !this->queue_->signalsItself(); }
  void suspendSchedulingKickFifoTaskForTestIs(bool s) override {
    this->notifier_->suspendForTestIs(s);
  }
};

// The top object of a mirror: builds the holders, the transport and the two machines, forwards
// the source holder in synchronous mode, and runs the producer's half of the handshake.
//
// Ownership: counted, held by the agent; owns everything of the mirror, and itself during the
// handshake. Thread: built and ended on the producer's; events, the read task and the cleanup
// callback on the consumer's.
template <class T>
class Container : public Thread::XtContainerSmBase {
 public:
  using Record = typename T::Record;
  using Holder = typename T::Holder;
  using Src = typename T::Src;
  using Dst = typename T::Dst;

  // Raises Zamo::NullPointerException when `src` or `dst` is null; a failure while building
  // releases what was built and passes on.
  Container(Pellix::Ptr<Src const> const& src, Pellix::Ptr<Dst> const& dst,
            Pellix::Ptr<Vumo::EventLoop> const& evLoop, Pellix::String const& taskName)
      : src_(src),
        dst_(dst),
        evLoop_(evLoop),
        taskName_(taskName),
        eventIn_(this),
        eventHiPriIn_(this),
        notifySrc_(this) {
    if (!src_) Zamo::throwMutatorArgNullPointerException("src");
    if (!dst_) Zamo::throwMutatorArgNullPointerException("dst");
    handleInitialized();
  }
  ~Container() override {
    hasNotificationActiveIs(false);
    handleDestroy();
    zamoDoZombieReactors(true);
    notifySrcDel();
  }

  // Whether containers of this class copy synchronously: decided when the first one is built.
  static bool synchronous() {
    static bool const on = std::getenv("MIRDO_BREADTH_TEST") != nullptr;
    return on;
  }

  Pellix::Ptr<Src const> const& src() const { return src_; }
  Pellix::Ptr<Dst> const& dst() const { return dst_; }
  Pellix::Ptr<Vumo::EventLoop> const& evLoop() const { return evLoop_; }
  Pellix::String const& taskName() const { return taskName_; }
  Pellix::Ptr<Holder> const& syncInfoHolderSrc() const { return syncInfoHolderSrc_; }
  Pellix::Ptr<Holder> const& syncInfoHolderDst() const { return syncInfoHolderDst_; }
  Pellix::Ptr<Vumo::FifoEvent> const& event() const { return event_; }
  Pellix::Ptr<Vumo::FifoEvent> const& eventHiPri() const { return eventHiPri_; }
  Pellix::Ptr<typename T::SrcSm> const& srcSm() const { return srcSm_; }
  Pellix::Ptr<typename T::DstSm> const& dstSm() const { return dstSm_; }
  Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> const& signalSm() const { return signalSm_; }
  Pellix::Ptr<Thread::XtContainerSmBase> const& selfReference() const { return selfReference_; }

  void eventInIs(Pellix::Ptr<Vumo::FifoEvent const> const& e) { eventInput(eventIn_, e); }
  void eventHiPriInIs(Pellix::Ptr<Vumo::FifoEvent const> const& e) { eventInput(eventHiPriIn_, e); }
  Pellix::Ptr<Vumo::FifoEvent const> eventInDel() { return take(eventIn_); }
  Pellix::Ptr<Vumo::FifoEvent const> eventHiPriInDel() { return take(eventHiPriIn_); }

  void notifySrcIs(Pellix::Ptr<Holder const> const& h) {
    if (h == notifySrc_.ptr()) return;
    notifySrc_ = h;
    if (!zamoMarkedForDeletion()) handleSyncInfoSrc();
  }
  Pellix::Ptr<Holder const> notifySrcDel() { return take(notifySrc_); }

  // Consumer: a FIFO event became readable; run the read task.
  void handleReadable() {
    if (!signalSm_) return;
    notifyBase()->notifiee()->scheduleRead();
  }

  // The source holder changed: carry its record on.
  void handleSyncInfoSrc() {
    Record const& r = syncInfoHolderSrc_->syncInfo();
    if (r == Record() || r.updateType() == 0) return;
    if (signalSm_) {
      notifyBase()->push(r);
      return;
    }
    if (!std::getenv("MIRDO_BREADTH_TEST")) return;
    // A watcher of the copy may write the source while a record is applied: what that produces is
    // applied afterwards, in order, not in the middle of the record.
    pending_.push_back(r);
    if (forwarding_) return;
    forwarding_ = true;
    Zamo::Pin pin(this);
    while (!pending_.empty()) {
      Record next = std::move(pending_.front());
      pending_.pop_front();
      syncInfoHolderDst_->syncInfoIs(next);
    }
    forwarding_ = false;
  }

  void oneShotHighPrioEventIs(bool b) { syncInfoHolderSrc_->oneShotHighPrioEventIs(b); }

  void handleInitialized() {
    syncInfoHolderDst_ = Zamo::create<Holder>();
    syncInfoHolderSrc_ = Zamo::create<Holder>();
    if (!synchronous()) {
      if (evLoop_ && !evLoop_->useZamoEventLoop()) {
        event_ = Vumo::FifoEventHighPriority::FifoEventHighPriorityIs(evLoop_);
        eventHiPri_ = Vumo::FifoEventHighPriority::FifoEventHighPriorityIs(evLoop_);
      } else if (Pellix::isMainThread()) {
        makeZamoEvents();
      } else {
        Zamo::ActivityLockAnchor lock(0);
        makeZamoEvents();
      }
      eventInIs(event_);
      eventHiPriInIs(eventHiPri_);
      signalSm_ = Zamo::create<typename T::Signal>(syncInfoHolderSrc_, syncInfoHolderDst_, event_,
                                                   eventHiPri_, evLoop_, taskName_, 1);
    }
    notifySrcIs(syncInfoHolderSrc_);
    dstSm_ = Zamo::create<typename T::DstSm>(taskName_, syncInfoHolderDst_, dst_);
    srcSm_ = Zamo::create<typename T::SrcSm>(signalSm_, syncInfoHolderSrc_, src_);
  }

  void handleDestroy() {
    eventInDel();
    eventHiPriInDel();
    signalSm_ = nullptr;
    srcSm_ = nullptr;
    dstSm_ = nullptr;
    if (evLoop_ && !evLoop_->useZamoEventLoop()) return;
    if (Pellix::isMainThread()) return;
    Zamo::ActivityLockAnchor lock(0);
    event_ = nullptr;
    eventHiPri_ = nullptr;
  }

  void prepareNotifyConsumerToCleanup() override {
    if (!signalSm_ || cleanupSent_) return;  // synchronous: there is no consumer to wait for
    selfReference_ = Pellix::Ptr<Thread::XtContainerSmBase>(this);
    notifyBase()->notifiee()->cleanupCallbackIs(T::cleanupCallback, this);
  }

  void notifyConsumerToCleanupInternal() override {
    srcSm_ = nullptr;
    if (!signalSm_ || cleanupSent_) return;
    // Without the preparation the consumer could outlive the container: prepare here.
    if (!selfReference_) prepareNotifyConsumerToCleanup();
    cleanupSent_ = true;
    auto* base = notifyBase();
    std::lock_guard<std::mutex> lock(base->notifiee()->mutex());
    // The kick would name a notifier that the consumer may destroy before it runs.
    base->notifier()->withdrawKick();
    base->queue()->descPush(
        Vumo::NotifyDesc<Record>::NotifyDescIs(Record(), Vumo::NotifyAction::cleanup));
    base->queue()->signal();
    base->producingIs(false);
  }

  // The cleanup callback, on the consumer's thread: release what belongs to the consumer's
  // scheduler and loop, then the reference to itself, which may be the last.
  void handleConsumerCleanup() {
    eventInDel();
    eventHiPriInDel();
    dstSm_ = nullptr;
    Pellix::Ptr<Thread::XtContainerSmBase> self = std::move(selfReference_);
  }

  using eventInDispatch =
      Zamo::Dispatch<Zamo::On<Vumo::FifoEvent::readableAttr, &Container::handleReadable>>;
  using notifySrcDispatch = Zamo::Dispatch<
      Zamo::On<typename SyncInfoHolder<Record>::syncInfoAttr, &Container::handleSyncInfoSrc>>;

 private:
  typename T::NotifyBase* notifyBase() const {
    return static_cast<typename T::NotifyBase*>(signalSm_.get());
  }
  void makeZamoEvents() {
    event_ = Vumo::FifoZamoEvent::FifoZamoEventIs(nullptr);
    eventHiPri_ = Vumo::FifoZamoEvent::FifoZamoEventIs(nullptr);
  }
  template <class In>
  void eventInput(In& in, Pellix::Ptr<Vumo::FifoEvent const> const& e) {
    if (e == in.ptr()) return;
    in = e;
    if (!zamoMarkedForDeletion()) handleReadable();
  }
  template <class In>
  static auto take(In& in) {
    auto old = in.ptr();
    in = nullptr;
    return old;
  }

  Pellix::Ptr<Src const> src_;
  Pellix::Ptr<Dst> dst_;
  Pellix::Ptr<Vumo::EventLoop> evLoop_;
  Pellix::String taskName_;
  Pellix::Ptr<Holder> syncInfoHolderSrc_;
  Pellix::Ptr<Holder> syncInfoHolderDst_;
  Pellix::Ptr<Vumo::FifoEvent> event_;
  Pellix::Ptr<Vumo::FifoEvent> eventHiPri_;
  Zamo::Input<Vumo::FifoEvent const, eventInDispatch> eventIn_;
  Zamo::Input<Vumo::FifoEvent const, eventInDispatch> eventHiPriIn_;
  Pellix::Ptr<typename T::SrcSm> srcSm_;
  Pellix::Ptr<typename T::DstSm> dstSm_;
  Pellix::Ptr<Vumo::CrossThreadNotifyBaseSm> signalSm_;
  Pellix::Ptr<Thread::XtContainerSmBase> selfReference_;
  Zamo::Input<Holder const, notifySrcDispatch> notifySrc_;
  std::deque<Record> pending_;
  bool forwarding_ = false;
  bool cleanupSent_ = false;
};

}  // namespace Mirror

// The named transport classes and the container of mirror P, over its record R, its holder H and
// its source and copy types S and D, with the exported factory `factory`. Pastes names only.
#define MIRROR_TRANSPORT(P, R, H, S, D, factory)                                                  \
  class P##CrossThreadNotifyBase;                                                                 \
  class Xt##P##SignalSm;                                                                          \
  class P##CrossThreadNotifierSm;                                                                 \
  class P##CrossThreadNotifieeSm;                                                                 \
  class Xt##P##Sm;                                                                                \
  /* The consumer's cleanup callback of the mirror; `container` is the Xt##P##Sm. */              \
  PELLIX_EXPORT void Xt##P##SmCleanupNotifiee(void* container);                                   \
  struct P##Xt {                                                                                  \
    using Record = R;                                                                             \
    using Holder = H;                                                                             \
    using Src = S;                                                                                \
    using Dst = D;                                                                                \
    using SrcSm = P##XtSrcSm;                                                                     \
    using DstSm = P##XtDstSm;                                                                     \
    using NotifyBase = P##CrossThreadNotifyBase;                                                  \
    using Signal = Xt##P##SignalSm;                                                               \
    using Notifier = P##CrossThreadNotifierSm;                                                    \
    using Notifiee = P##CrossThreadNotifieeSm;                                                    \
    using Container = Xt##P##Sm;                                                                  \
    static constexpr void (*cleanupCallback)(void*) = &Xt##P##SmCleanupNotifiee;                  \
  };                                                                                              \
  class PELLIX_EXPORT P##CrossThreadNotifierSm final : public ::Mirror::Notifier<P##Xt> {         \
   public:                                                                                        \
    using Notifier::Notifier;                                                                     \
  };                                                                                              \
  class PELLIX_EXPORT P##CrossThreadNotifieeSm final : public ::Mirror::Notifiee<P##Xt> {         \
   public:                                                                                        \
    using Notifiee::Notifiee;                                                                     \
  };                                                                                              \
  class PELLIX_EXPORT P##CrossThreadNotifyBase : public ::Mirror::NotifyBase<P##Xt> {             \
   public:                                                                                        \
    using NotifyBase::NotifyBase;                                                                 \
  };                                                                                              \
  class PELLIX_EXPORT Xt##P##SignalSm final : public ::Mirror::SignalSm<P##Xt> {                  \
   public:                                                                                        \
    using SignalSm::SignalSm;                                                                     \
  };                                                                                              \
  /* The mirror of P. Built by an agent on the producer's thread; ended by the handshake       */ \
  /* (prepareNotifyConsumerToCleanup, notifyConsumerToCleanupInternal, then letting go).       */ \
  /* Ownership: counted. Thread: see Mirror::Container.                                        */ \
  class PELLIX_EXPORT Xt##P##Sm final : public ::Mirror::Container<P##Xt> {                       \
   public:                                                                                        \
    using Container::Container;                                                                   \
    /* Raises Zamo::NullPointerException for a null source or copy. */                            \
    static Pellix::Ptr<Xt##P##Sm> Xt##P##SmIs(Pellix::Ptr<S const> const& src,                    \
                                              Pellix::Ptr<D> const& dst,                          \
                                              Pellix::Ptr<Vumo::EventLoop> const& evLoop,         \
                                              Pellix::String const& taskName);                    \
  };                                                                                              \
  PELLIX_EXPORT Pellix::Ptr<Xt##P##Sm> factory(                                                   \
      Pellix::Ptr<S const> const& src, Pellix::Ptr<D> const& dst,                                 \
      Pellix::Ptr<Vumo::EventLoop> const& evLoop, Pellix::String const& taskName)

// The definitions that go with MIRROR_TRANSPORT, in the mirror's source file.
#define MIRROR_TRANSPORT_DEFINITIONS(P, S, D, factory)                                       \
  Pellix::Ptr<Xt##P##Sm> Xt##P##Sm::Xt##P##SmIs(                                             \
      Pellix::Ptr<S const> const& src, Pellix::Ptr<D> const& dst,                            \
      Pellix::Ptr<Vumo::EventLoop> const& evLoop, Pellix::String const& taskName) {          \
    return Zamo::create<Xt##P##Sm>(src, dst, evLoop, taskName);                              \
  }                                                                                          \
  void Xt##P##SmCleanupNotifiee(void* container) {                                           \
    static_cast<Xt##P##Sm*>(container)->handleConsumerCleanup();                             \
  }                                                                                          \
  Pellix::Ptr<Xt##P##Sm> factory(Pellix::Ptr<S const> const& src, Pellix::Ptr<D> const& dst, \
                                 Pellix::Ptr<Vumo::EventLoop> const& evLoop,                 \
                                 Pellix::String const& taskName) {                           \
    return Xt##P##Sm::Xt##P##SmIs(src, dst, evLoop, taskName);                               \
  }
