#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"

namespace Zamo {

// Allocation accounting of one counted type: how many objects were made and how many freed.
// The counters are atomic, so objects of one type may come and go on several threads.
class PELLIX_EXPORT AllocTrackTypeInfo {
 public:
  explicit AllocTrackTypeInfo(std::string name);
  std::string const& name() const { return name_; }
  std::uint64_t allocated() const { return allocated_.load(std::memory_order_relaxed); }
  std::uint64_t freed() const { return freed_.load(std::memory_order_relaxed); }
  std::int64_t live() const { return std::int64_t(allocated()) - std::int64_t(freed()); }
  void allocInc() { allocated_.fetch_add(1, std::memory_order_relaxed); }
  void freeInc() { freed_.fetch_add(1, std::memory_order_relaxed); }

  // Every type booked so far, in the order of first use.
  static std::vector<AllocTrackTypeInfo const*> all();
  // The number of live objects of all types together.
  static std::int64_t liveTotal();

 private:
  std::string name_;
  std::atomic<std::uint64_t> allocated_{0};
  std::atomic<std::uint64_t> freed_{0};
};

class InputBase;

// The process-wide switch that makes reference counts atomic. It is off while one thread owns
// every counted object; whatever hands a counted object to a second thread turns it on first.
class PELLIX_EXPORT VFPtrInterface {
 public:
  static std::atomic<bool> threadSafePointers_;
  static void threadSafePointersIs(bool on) { threadSafePointers_.store(on); }
  static bool threadSafePointers() { return threadSafePointers_.load(std::memory_order_relaxed); }
};

// Base of every counted object: entities, machines, tasks. The count lives in the object and
// handleZeroRef() destroys it when the last Pellix::Ptr goes.
//
// A reactive object also carries its notification switch, its deletion mark and the inputs
// (subscriptions) it holds: hasNotificationActiveIs() subscribes or unsubscribes them all, and
// the inputs' dispatch tables ignore notifications while the deletion mark is set.
class PELLIX_EXPORT PtrInterface {
 public:
  PtrInterface() = default;
  PtrInterface(PtrInterface const&) = delete;
  PtrInterface& operator=(PtrInterface const&) = delete;
  virtual ~PtrInterface();

  std::uint32_t references() const { return refs_.load(std::memory_order_relaxed); }

  bool hasNotificationActive() const { return notificationActive_; }
  // Switches every input of this object on or off. Derived machines extend it to pass the
  // switch on to their children.
  virtual void hasNotificationActiveIs(bool on);

  bool zamoMarkedForDeletion() const { return markedForDeletion_; }
  virtual void zamoDoZombieReactors(bool marked);

  // The type's name as registered with the framework, or the C++ name when it is not.
  virtual std::string fwkType() const;

  friend void intrusive_ptr_add_ref(PtrInterface const* p) { p->refInc(); }
  friend void intrusive_ptr_release(PtrInterface const* p) { p->refDec(); }

  void refInc() const {
    if (VFPtrInterface::threadSafePointers()) {
      refs_.fetch_add(1, std::memory_order_relaxed);
    } else {
      refs_.store(refs_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
  }
  void refDec() const {
    std::uint32_t left;
    if (VFPtrInterface::threadSafePointers()) {
      left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    } else {
      left = refs_.load(std::memory_order_relaxed) - 1;
      refs_.store(left, std::memory_order_relaxed);
    }
    if (left == 0) const_cast<PtrInterface*>(this)->handleZeroRef();
  }

  // Used by Zamo::make: books this object in its type's allocation account.
  void allocTrackIs(AllocTrackTypeInfo* info) {
    allocTrack_ = info;
    info->allocInc();
  }

 protected:
  virtual void handleZeroRef() { delete this; }

 private:
  friend class InputBase;
  mutable std::atomic<std::uint32_t> refs_{0};
  bool notificationActive_ = false;
  bool markedForDeletion_ = false;
  AllocTrackTypeInfo* allocTrack_ = nullptr;
  InputBase* inputs_ = nullptr;
};

// The allocation account of T, made on first use.
PELLIX_EXPORT AllocTrackTypeInfo& allocTrackTypeInfoFor(char const* mangledName);

template <class T>
AllocTrackTypeInfo& allocTrackTypeInfo() {
  static AllocTrackTypeInfo& info = allocTrackTypeInfoFor(typeid(T).name());
  return info;
}

// Allocates a counted object with accounting. The object's notifications stay off: a parent or
// the creator turns them on (Zamo::create does both).
template <class T, class... Args>
Pellix::Ptr<T> make(Args&&... args) {
  Pellix::Ptr<T> p(new T(std::forward<Args>(args)...));
  p->allocTrackIs(&allocTrackTypeInfo<T>());
  return p;
}

// The framework's static creator: allocate with accounting, construct, switch notifications on.
template <class T, class... Args>
Pellix::Ptr<T> create(Args&&... args) {
  Pellix::Ptr<T> p = make<T>(std::forward<Args>(args)...);
  p->hasNotificationActiveIs(true);
  return p;
}

// Keeps a counted object alive across code that may drop its last reference. An object that
// nobody counts yet (still being built) is left alone.
//
// The static analyser cannot see that the count stays above zero while the pin holds it, and
// reports every later use of the object as a use after free; it analyses the code without the
// pin.
class Pin {
 public:
#ifndef __clang_analyzer__
  explicit Pin(PtrInterface const* p) : p_(p && p->references() ? p : nullptr) {
    if (p_) p_->refInc();
  }
  ~Pin() {
    if (p_) p_->refDec();
  }
#else
  explicit Pin(PtrInterface const*) {}
#endif
  Pin(Pin const&) = delete;
  Pin& operator=(Pin const&) = delete;

 private:
  [[maybe_unused]] PtrInterface const* p_ = nullptr;
};

// Runs `call`, which reaches a virtual hook of a derived agent: inside it anything may happen,
// the removal of `machine` or of what it works on included. `subject()` gives what the machine
// works on, compared by identity before and after the call. When it differs, the machine has
// lost its subject: it is marked for deletion and the result is false, and the caller stops
// where it is, so that the state stays as the nested work left it. A machine that nested work
// already marked gives false too. The caller pins the machine across the call and for as long
// as it goes on afterwards.
template <class Subject, class Call>
bool subjectSurvives(PtrInterface& machine, Subject&& subject, Call&& call) {
  auto const before = subject();
  call();
  if (machine.zamoMarkedForDeletion()) return false;
  if (subject() == before) return true;
  machine.zamoDoZombieReactors(true);
  return false;
}

}  // namespace Zamo
