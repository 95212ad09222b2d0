#pragma once

// Publishers and subscribers: how a change reaches the machines that watch it.
//
// A publisher (one per entity, task or other observable object) holds an intrusive list of
// subscribers. publish() calls them at once, in the order they subscribed, with the attribute id
// and, for a collection, a pointer to the changed key. Nothing is queued.
//
// Delivery is safe against its own handlers. A handler may
//   - remove any subscriber, itself or the next one: every live cursor over the list is moved
//     past a subscriber before it is unlinked;
//   - add subscribers: they are not called for the change being delivered, only for later ones;
//   - publish again (nested delivery has its own cursor);
//   - destroy the publisher: its destructor detaches the cursors, and delivery stops.
// The key pointer refers to a copy owned by the mutator that publishes, so it stays valid while
// every handler runs, whatever the handlers remove.
//
// An exception that escapes a handler ends the process after saying what it was: a handler that
// failed half-way has left state that nothing can trust.
//
// Each subscriber may carry the set of attributes its dispatch table handles. The publisher keeps
// the subscribers of one table together, in a group of its own, and the union of the groups'
// sets: an attribute that nobody watches costs one bit test, however many subscribers there are,
// and a change visits only the groups whose table watches it. Every subscriber carries its place
// in the order of subscription; delivery merges the watching groups by that place, so the
// subscribers are still called in the order they subscribed, and a place later than the last one
// given when delivery began marks a subscriber that joined during it.

#include <cstdint>
#include <exception>
#include <memory>

#include "platform/core/Export.h"

namespace Pellix {

using AttrId = std::uint32_t;

// One change: the attribute and, for a collection member, the changed key (else null).
struct Change {
  AttrId attr;
  void const* key;
};

// A set of attribute ids, built once per dispatch table.
class WatchMask {
 public:
  static constexpr AttrId kLimit = 1024;  // ids at or above this are always delivered
  constexpr WatchMask() = default;
  constexpr void add(AttrId id) {
    if (id < kLimit)
      bits_[id / 64] |= std::uint64_t(1) << (id % 64);
    else
      high_ = true;
  }
  constexpr bool test(AttrId id) const {
    return id < kLimit ? (bits_[id / 64] >> (id % 64)) & 1 : high_;
  }
  constexpr void merge(WatchMask const& o) {
    for (unsigned i = 0; i < kWords; ++i) bits_[i] |= o.bits_[i];
    high_ = high_ || o.high_;
  }
  constexpr void setAll() {
    for (auto& w : bits_) w = ~std::uint64_t(0);
    high_ = true;
  }

 private:
  static constexpr unsigned kWords = kLimit / 64;
  std::uint64_t bits_[kWords] = {};
  bool high_ = false;
};

class Publisher;

class PELLIX_EXPORT Subscriber {
 public:
  using Callback = void (*)(Subscriber&, Change const&);
  // `mask` (static storage, or null for every attribute) limits what reaches `callback`.
  Subscriber(Callback callback, WatchMask const* mask) : callback_(callback), mask_(mask) {}
  Subscriber(Subscriber const&) = delete;
  Subscriber& operator=(Subscriber const&) = delete;
  ~Subscriber();

  Publisher* publisher() const { return publisher_; }
  bool subscribed() const { return publisher_ != nullptr; }

 private:
  friend class Publisher;
  Callback callback_;
  WatchMask const* mask_;
  Publisher* publisher_ = nullptr;
  Subscriber* prev_ = nullptr;  // neighbours in the group of its table
  Subscriber* next_ = nullptr;
  std::uint64_t place_ = 0;  // in the order of subscription
};

class PELLIX_EXPORT Publisher {
 public:
  Publisher() = default;
  Publisher(Publisher const&) = delete;
  Publisher& operator=(Publisher const&) = delete;
  ~Publisher();

  // Appends `s` (which must not be subscribed elsewhere). The flag is kept for the callers that
  // pass it; it changes nothing.
  void subscriberAdd(Subscriber& s, bool = false);
  // Removes `s` if it is subscribed here; nothing otherwise.
  void subscriberRemove(Subscriber& s);
  bool hasSubscribers() const { return mask_ != nullptr; }
  std::size_t subscribers() const;

  // Whether some subscriber watches `attr`: a mutator may skip building a change nobody reads.
  bool watched(AttrId attr) const;

  // Calls `f(key)` for each delivery of `attr` in progress that has not reached `s` yet,
  // innermost first. The publisher has changed already when a subscriber before `s` is served:
  // `s`, if it keeps an index of the publisher's state, learns here what it has not been told.
  template <class F>
  void undelivered(Subscriber const& s, AttrId attr, F const& f) const {
    if (link_ & 1 || !link_) return;  // deliveries to a lone subscriber reach it at once
    undeliveredKeys(
        s, attr, [](void const* fn, void const* key) { (*static_cast<F const*>(fn))(key); }, &f);
  }

  // The union test is inline: a change that nobody watches costs a load and a bit test. So is
  // delivery to a lone subscriber, whose mask the union is: it is one call of its handler.
  void publish(AttrId attr, void const* key = nullptr) {
    if (!mask_ || !mask_->test(attr)) return;
    Change const c{attr, key};
    if (Subscriber* only = lone()) return call(*only, c);
    // With several subscribers, a run of changes that one of them alone watches is as direct.
    Solo const& solo = *reinterpret_cast<Solo const*>(link_);
    if (solo.subscriber && solo.attr == attr) return call(*solo.subscriber, c);
    deliver(c);
  }

 private:
  struct Cursor;
  struct Group;
  // The last attribute whose one watcher delivery looked up, while that subscriber is the only
  // one to watch it; any change of the subscribers forgets it. It leads the state.
  struct Solo {
    AttrId attr = 0;
    Subscriber* subscriber = nullptr;
  };
  struct State;
  void deliver(Change const& c);
  void undeliveredKeys(Subscriber const& s, AttrId attr, void (*call)(void const*, void const*),
                       void const* fn) const;
  [[gnu::noinline]] void deliverInOrder(State& st, Change const& c);
  // A handler's exception ends the process, saying what it was.
  static void call(Subscriber& s, Change const& c) {
    try {
      s.callback_(s, c);
    } catch (std::exception const& e) {
      escaped(c.attr, &e);
    } catch (...) {
      escaped(c.attr, nullptr);
    }
  }
  [[noreturn, gnu::cold]] static void escaped(AttrId attr, std::exception const* e);

  // Most publishers have one subscriber: it is held directly, tagged in the low bit, and
  // delivery to it reads no other memory. A second subscriber, or a delivery in progress with
  // several, brings in the state.
  Subscriber* lone() const {
    return (link_ & 1) ? reinterpret_cast<Subscriber*>(link_ & ~std::uintptr_t(1)) : nullptr;
  }
  State* state() const;
  void loneIs(Subscriber* s);
  void stateIs(State* st);
  void settle(State& st);

  // The union of the subscribers' masks: null while nobody subscribes.
  WatchMask const* mask_ = nullptr;
  std::uintptr_t link_ = 0;  // null, a lone subscriber | 1, or the state's Solo
};

}  // namespace Pellix
