/*
 * Keeps the allocation accounts of counted objects and drives their notification switch. Accounts
 * sit in one mutex-guarded registry, made on first lookup by mangled name; objects then bump the
 * atomic counters without the lock. The switch walks the input list that the inputs link
 * themselves into.
 */
#include "platform/entity/PtrInterface.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/entity/Input.h"
#include "platform/entity/Reflection.h"

namespace Zamo {

std::atomic<bool> VFPtrInterface::threadSafePointers_{false};

namespace {

std::string demangle(char const* mangled) {
  int status = 0;
  // __cxa_demangle returns malloc'd memory, hence std::free; if it fails, the mangled name is
  // used.
  std::unique_ptr<char, void (*)(void*)> text(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

struct AllocTrackRegistry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<AllocTrackTypeInfo>> byMangledName;
  std::vector<AllocTrackTypeInfo const*> inOrder;
};

// Never destroyed, so an object freed during static destruction still reaches its account.
AllocTrackRegistry& allocTrackRegistry() {
  static auto* registry = new AllocTrackRegistry;  // lives until the process ends
  return *registry;
}

}  // namespace

AllocTrackTypeInfo::AllocTrackTypeInfo(std::string name) : name_(std::move(name)) {}

std::vector<AllocTrackTypeInfo const*> AllocTrackTypeInfo::all() {
  auto& r = allocTrackRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Returns a copy, so liveTotal() sums outside the lock.
  return r.inOrder;
}

std::int64_t AllocTrackTypeInfo::liveTotal() {
  std::int64_t total = 0;
  for (auto const* info : all()) total += info->live();
  return total;
}

AllocTrackTypeInfo& allocTrackTypeInfoFor(char const* mangledName) {
  auto& r = allocTrackRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // A new name yields a null slot; the unique_ptr keeps the account's address stable for callers
  // that cache it.
  auto& slot = r.byMangledName[mangledName];
  if (!slot) {
    slot = std::make_unique<AllocTrackTypeInfo>(demangle(mangledName));
    r.inOrder.push_back(slot.get());
  }
  return *slot;
}

PtrInterface::~PtrInterface() {
  // Inputs are members of the derived object and are gone by now; nothing is left subscribed.
  if (allocTrack_) allocTrack_->freeInc();
}

void PtrInterface::hasNotificationActiveIs(bool on) {
  notificationActive_ = on;
  for (InputBase* in = inputs_; in; in = in->nextInput_) in->activeIs(on);
}

// Inputs stay subscribed; Dispatch::deliver drops changes while the mark is set, except for
// evenIfMarked rows.
void PtrInterface::zamoDoZombieReactors(bool marked) { markedForDeletion_ = marked; }

std::string PtrInterface::fwkType() const {
  if (auto const* info = Reflection::typeOf(typeid(*this))) return info->name();
  return demangle(typeid(*this).name());
}

}  // namespace Zamo
