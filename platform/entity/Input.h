#pragma once

// Inputs and dispatch tables: how a machine watches the entities it reads.
//
//   using configDispatch = Zamo::Dispatch<
//       Zamo::On<Config::enabledAttr, &ConfigSmBase::handleConfigEnabled>,
//       Zamo::On<Config::flowTrackerConfigAttr, &ConfigSmBase::handleFlowTrackerConfig>>;
//   Zamo::Input<FlowTracking::Config const, configDispatch> config_{this};
//
// A row calls its handler with the changed key when the handler takes one, else with nothing.
// Rows are tried in order and the first whose attribute matches handles the change. While the
// machine is marked for deletion a change is ignored, unless its row says Zamo::evenIfMarked.
// A machine that has zamoChangeArrived() hears of each change that a row handles, before it.
//
// An input owns its subscription. It subscribes when it is pointed at an entity, follows the
// machine's notification switch (PtrInterface::hasNotificationActiveIs), moves the subscription
// when it is pointed elsewhere (nothing for an equal pointer, none for null), and ends it when
// the machine goes, also when the machine's constructor throws. Its table's attribute set lets
// the publisher skip changes that no row handles.

#include <type_traits>

#include "platform/core/Ptr.h"
#include "platform/core/Publisher.h"
#include "platform/entity/PtrInterface.h"

namespace Zamo {

inline constexpr unsigned evenIfMarked = 1;

template <class Tag, auto Handler, unsigned Flags = 0>
struct On {
  using Attr = Tag;
  static constexpr auto handler = Handler;
  static constexpr bool actsWhenMarked = (Flags & evenIfMarked) != 0;
};

// Picks one overload of a handler name for a row: keyed<Self, Tag>(&Self::handleX) is the form
// that takes the changed key, plain<Self>(&Self::handleX) the one that takes nothing.
template <class C, class Tag>
constexpr auto keyed(void (C::*h)(typename Tag::Key const&)) {
  return h;
}
template <class C, class Tag>
constexpr auto keyed(void (C::*h)(typename Tag::Key)) {
  return h;
}
template <class C>
constexpr auto plain(void (C::*h)()) {
  return h;
}

template <class>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
  using type = C;
};
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...) const> {
  using type = C;
};

template <class Row, class M>
void callRow(M& m, Pellix::Change const& c) {
  using Key = typename Row::Attr::Key;
  if constexpr (std::is_void_v<Key>) {
    (m.*Row::handler)();
  } else if constexpr (std::is_invocable_v<decltype(Row::handler), M&, Key const&>) {
    (m.*Row::handler)(*static_cast<Key const*>(c.key));
  } else {
    (m.*Row::handler)();
  }
}

template <class First, class... Rows>
struct Dispatch {
  using Owner = typename MemberClass<std::remove_cv_t<decltype(First::handler)>>::type;

  static constexpr Pellix::WatchMask makeMask() {
    Pellix::WatchMask m;
    m.add(First::Attr::id);
    (m.add(Rows::Attr::id), ...);
    return m;
  }
  static constexpr Pellix::WatchMask mask = makeMask();

  template <class M>
  static void deliver(M& m, Pellix::Change const& c) {
    bool const marked = m.zamoMarkedForDeletion();
    auto row = [&](auto r) {
      using Row = decltype(r);
      if (c.attr != Row::Attr::id || (marked && !Row::actsWhenMarked)) return false;
      if constexpr (requires { m.zamoChangeArrived(); }) m.zamoChangeArrived();
      callRow<Row>(m, c);
      return true;
    };
    row(First{}) || (row(Rows{}) || ...);
  }
};

// The part of an input that the owner's notification switch reaches.
class PELLIX_EXPORT InputBase {
 public:
  InputBase(InputBase const&) = delete;
  InputBase& operator=(InputBase const&) = delete;

 protected:
  explicit InputBase(PtrInterface* owner);
  ~InputBase();
  virtual void activeIs(bool on) = 0;

 private:
  friend class PtrInterface;
  PtrInterface* owner_;
  InputBase* nextInput_ = nullptr;
};

template <class T, class D>
class Input final : public InputBase {
  using Owner = typename D::Owner;

 public:
  explicit Input(Owner* owner, Pellix::Ptr<T> p = {}) : InputBase(owner), sub_(owner) {
    set(std::move(p));
  }
  ~Input() { unsubscribe(); }

  T* get() const { return ptr_.get(); }
  T* operator->() const { return ptr_.get(); }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  Pellix::Ptr<T> const& ptr() const { return ptr_; }
  bool subscribed() const { return sub_.subscribed(); }
  // Calls `f(key)` for each change of the collection `Tag` whose delivery is in progress and has
  // not reached this input yet: the entity holds it already.
  template <class Tag, class F>
  void undelivered(F const& f) const {
    if (Pellix::Publisher const* p = sub_.publisher()) {
      p->undelivered(sub_, Tag::id,
                     [&](void const* key) { f(*static_cast<typename Tag::Key const*>(key)); });
    }
  }

  // Points the input at `p`, moving the subscription; nothing for an equal pointer.
  void set(Pellix::Ptr<T> p) {
    if (p == ptr_) return;
    unsubscribe();
    ptr_ = std::move(p);
    if (active_ && ptr_) ptr_->subscriberAdd(sub_);
  }
  Input& operator=(Pellix::Ptr<T> p) {
    set(std::move(p));
    return *this;
  }

  void subscribe() { activeIs(true); }
  void unsubscribe() {
    if (sub_.publisher()) sub_.publisher()->subscriberRemove(sub_);
  }
  void activeIs(bool on) override {
    active_ = on;
    if (on && ptr_ && !sub_.subscribed()) ptr_->subscriberAdd(sub_);
    if (!on) unsubscribe();
  }

 private:
  struct Sub : Pellix::Subscriber {
    explicit Sub(Owner* o) : Pellix::Subscriber(&Sub::onChange, &D::mask), owner(o) {}
    static void onChange(Pellix::Subscriber& s, Pellix::Change const& c) {
      D::deliver(*static_cast<Sub&>(s).owner, c);
    }
    Owner* owner;
  };

  Pellix::Ptr<T> ptr_;
  Sub sub_;
  bool active_ = true;
};

}  // namespace Zamo
