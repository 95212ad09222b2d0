#include "platform/core/Publisher.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "platform/core/Fatal.h"

namespace Pellix {

void fatal(char const* what) {
  std::fprintf(stderr, "fatal: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

struct Publisher::Cursor {
  Cursor* outer;
  Subscriber* next;
  Publisher* publisher;  // cleared when the publisher dies during delivery
};

namespace {

constexpr WatchMask full() {
  WatchMask m;
  m.setAll();
  return m;
}

// Stands for "every attribute": a subscriber without a mask watches them all.
constinit WatchMask const kAll = full();
// Marks a union that a removal made stale. Full, so that the inline test lets the change through
// to the rebuild.
constinit WatchMask const kStale = full();

WatchMask const* allMask() { return &kAll; }
WatchMask const* staleMask() { return &kStale; }

// Kept out of line, so that the delivery loop carries no string handling of its own.
[[noreturn, gnu::cold, gnu::noinline]] void escaped(AttrId attr, std::exception const* e) {
  if (e)
    fatal((std::string("exception escaped a handler of attribute ") + std::to_string(attr) + ": " +
           e->what())
              .c_str());
  fatal(("unknown exception escaped a handler of attribute " + std::to_string(attr)).c_str());
}

}  // namespace

// The subscriber list and what the union is made of. Most publishers have one subscriber, or
// several with the same dispatch table: then the union is that table's mask, no copy is held, and
// delivery skips the per-subscriber test, since the union already answered it.
struct Publisher::State {
  Subscriber* head = nullptr;
  Subscriber* tail = nullptr;
  Cursor* cursors = nullptr;
  std::uint64_t epoch = 1;
  WatchMask const* shared = nullptr;  // the one mask all subscribers use, when there is one
  std::unique_ptr<WatchMask> merged;  // otherwise the union, made when first needed
  bool uniform = true;                // every subscriber's mask is the union

  // Adds a subscriber's mask to the union `u` (null before the first).
  WatchMask const* add(WatchMask const* u, WatchMask const* m) {
    if (u == allMask()) {
      uniform = uniform && (m == nullptr);
      return u;
    }
    if (!m) {
      uniform = !shared && !merged;
      return allMask();
    }
    if (!merged && (!shared || shared == m)) return shared = m;
    if (!merged) merged = std::make_unique<WatchMask>(*shared);
    merged->merge(*m);
    uniform = false;
    return merged.get();
  }

  WatchMask const* rebuild() {
    shared = nullptr;
    merged.reset();
    uniform = true;
    WatchMask const* u = nullptr;
    for (Subscriber const* s = head; s; s = s->next_) u = add(u, s->mask_);
    return u;
  }
};

Subscriber::~Subscriber() {
  if (publisher_) publisher_->subscriberRemove(*this);
}

Publisher::~Publisher() {
  if (Subscriber* s = lone()) {
    s->publisher_ = nullptr;
    return;
  }
  State* st = state();
  if (!st) return;
  for (Subscriber* s = st->head; s;) {
    Subscriber* next = s->next_;
    s->publisher_ = nullptr;
    s->prev_ = s->next_ = nullptr;
    s = next;
  }
  for (Cursor* c = st->cursors; c; c = c->outer) c->publisher = nullptr;
  delete st;
}

void Publisher::loneIs(Subscriber* s) {
  link_ = reinterpret_cast<std::uintptr_t>(s) | 1;
  s->prev_ = s->next_ = nullptr;
  mask_ = s->mask_ ? s->mask_ : allMask();
}

// With no delivery in progress, a state that holds one subscriber or none is given up.
void Publisher::settle(State& st) {
  if (st.cursors || (st.head && st.head != st.tail)) return;
  Subscriber* const only = st.head;
  delete &st;
  if (only) {
    loneIs(only);
  } else {
    link_ = 0;
    mask_ = nullptr;
  }
}

void Publisher::subscriberAdd(Subscriber& s, bool) {
  if (s.publisher_ == this) return;
  if (s.publisher_) s.publisher_->subscriberRemove(s);
  s.publisher_ = this;
  if (!link_) {
    loneIs(&s);
    return;
  }
  State* st = state();
  if (!st) {
    Subscriber* const first = lone();
    st = new State;
    st->head = st->tail = first;
    first->epoch_ = st->epoch;
    stateIs(st);
    mask_ = st->rebuild();
  } else if (!mask_) {
    st->rebuild();  // a state that delivery kept alive may remember earlier subscribers
  }
  s.epoch_ = st->epoch;
  s.next_ = nullptr;
  s.prev_ = st->tail;
  if (st->tail)
    st->tail->next_ = &s;
  else
    st->head = &s;
  st->tail = &s;
  if (mask_ != staleMask()) mask_ = st->add(mask_, s.mask_);
}

void Publisher::subscriberRemove(Subscriber& s) {
  if (s.publisher_ != this) return;
  s.publisher_ = nullptr;
  if (lone()) {  // then it is `s`
    link_ = 0;
    mask_ = nullptr;
    return;
  }
  State& st = *state();
  for (Cursor* c = st.cursors; c; c = c->outer) {
    if (c->next == &s) c->next = s.next_;
  }
  if (s.prev_)
    s.prev_->next_ = s.next_;
  else
    st.head = s.next_;
  if (s.next_)
    s.next_->prev_ = s.prev_;
  else
    st.tail = s.prev_;
  s.prev_ = s.next_ = nullptr;
  // Rebuilt when next needed: removing many costs no rebuild each.
  mask_ = st.head ? staleMask() : nullptr;
  settle(st);
}

std::size_t Publisher::subscribers() const {
  if (lone()) return 1;
  std::size_t n = 0;
  for (Subscriber* s = state() ? state()->head : nullptr; s; s = s->next_) ++n;
  return n;
}

WatchMask const* Publisher::currentMask() const {
  if (mask_ == staleMask()) mask_ = state()->rebuild();
  return mask_;
}

bool Publisher::watched(AttrId attr) const { return mask_ && currentMask()->test(attr); }

void Publisher::call(Subscriber& s, Change const& c) {
  try {
    s.callback_(s, c);
  } catch (std::exception const& e) {
    escaped(c.attr, &e);
  } catch (...) {
    escaped(c.attr, nullptr);
  }
}

void Publisher::deliver(Change const& c) {
  // Called with subscribers present and the union letting the change through. With one
  // subscriber nothing else can be reached, so no cursor is needed: whatever the handler does
  // (unsubscribe, destroy the publisher, publish again), nothing here is touched after it.
  if (Subscriber* only = lone()) {
    call(*only, c);  // the union is its own mask
    return;
  }
  AttrId const attr = c.attr;
  if (mask_ == staleMask()) [[unlikely]] {
    if (!currentMask()->test(attr)) return;
  }
  // The state outlives the loop: it is not released while a cursor is linked, and when the
  // publisher dies the loop returns before touching it.
  State& st = *state();
  if (Subscriber* only = st.head; !only->next_) {
    call(*only, c);
    return;
  }
  std::uint64_t const start = ++st.epoch;
  Cursor cursor{st.cursors, st.head, this};
  st.cursors = &cursor;
  while (Subscriber* s = cursor.next) {
    cursor.next = s->next_;
    if (s->epoch_ >= start) continue;  // joined during this delivery
    if (!st.uniform && s->mask_ && !s->mask_->test(attr)) continue;
    call(*s, c);
    if (!cursor.publisher) return;  // the publisher is gone; so is its state
  }
  st.cursors = cursor.outer;
  settle(st);
}

}  // namespace Pellix
