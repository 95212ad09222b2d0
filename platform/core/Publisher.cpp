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

void WatchMask::setAll() {
  for (auto& w : bits_) w = ~std::uint64_t(0);
  high_ = true;
}

struct Publisher::Cursor {
  Cursor* outer;
  Subscriber* next;
  Publisher* publisher;  // cleared when the publisher dies during delivery
};

// The union of the subscribers' masks. Most publishers have one subscriber, or several with the
// same dispatch table: then the state points at that table's mask instead of holding a copy.
struct Publisher::State {
  Subscriber* tail = nullptr;
  Cursor* cursors = nullptr;
  std::uint64_t epoch = 1;
  WatchMask const* shared = nullptr;  // the one mask all subscribers use, when there is one
  std::unique_ptr<WatchMask> merged;  // otherwise the union, made when first needed
  bool all = false;                   // some subscriber watches everything
  bool maskStale = false;

  void add(WatchMask const* m) {
    if (!m) {
      all = true;
    } else if (!merged && (!shared || shared == m)) {
      shared = m;
    } else {
      if (!merged) merged = std::make_unique<WatchMask>(*shared);
      merged->merge(*m);
    }
  }

  // Defined here, so that delivery inlines it rather than calling the exported watched().
  bool watches(Subscriber const* head, AttrId attr) {
    if (maskStale) {
      shared = nullptr;
      merged.reset();
      all = false;
      for (Subscriber const* s = head; s; s = s->next_) add(s->mask_);
      maskStale = false;
    }
    if (all) return true;
    if (merged) return merged->test(attr);
    return shared && shared->test(attr);
  }
};

namespace {

// Kept out of line, so that the delivery loop carries no string handling of its own.
[[noreturn, gnu::cold, gnu::noinline]] void escaped(AttrId attr, std::exception const* e) {
  if (e)
    fatal((std::string("exception escaped a handler of attribute ") + std::to_string(attr) + ": " +
           e->what())
              .c_str());
  fatal(("unknown exception escaped a handler of attribute " + std::to_string(attr)).c_str());
}

}  // namespace

Subscriber::~Subscriber() {
  if (publisher_) publisher_->subscriberRemove(*this);
}

Publisher::~Publisher() {
  for (Subscriber* s = head_; s;) {
    Subscriber* next = s->next_;
    s->publisher_ = nullptr;
    s->prev_ = s->next_ = nullptr;
    s = next;
  }
  head_ = nullptr;
  if (state_) {
    for (Cursor* c = state_->cursors; c; c = c->outer) c->publisher = nullptr;
    delete state_;
  }
}

void Publisher::subscriberAdd(Subscriber& s, bool) {
  if (s.publisher_ == this) return;
  if (s.publisher_) s.publisher_->subscriberRemove(s);
  if (!state_) state_ = new State;
  State& st = *state_;
  s.publisher_ = this;
  s.epoch_ = st.epoch;
  s.next_ = nullptr;
  s.prev_ = st.tail;
  if (st.tail)
    st.tail->next_ = &s;
  else
    head_ = &s;
  st.tail = &s;
  if (!st.maskStale) st.add(s.mask_);
}

void Publisher::subscriberRemove(Subscriber& s) {
  if (s.publisher_ != this) return;
  State& st = *state_;
  for (Cursor* c = st.cursors; c; c = c->outer) {
    if (c->next == &s) c->next = s.next_;
  }
  if (s.prev_)
    s.prev_->next_ = s.next_;
  else
    head_ = s.next_;
  if (s.next_)
    s.next_->prev_ = s.prev_;
  else
    st.tail = s.prev_;
  s.publisher_ = nullptr;
  s.prev_ = s.next_ = nullptr;
  st.maskStale = true;
  releaseStateIfIdle();
}

void Publisher::releaseStateIfIdle() {
  if (!head_ && state_ && !state_->cursors) {
    delete state_;
    state_ = nullptr;
  }
}

std::size_t Publisher::subscribers() const {
  std::size_t n = 0;
  for (Subscriber* s = head_; s; s = s->next_) ++n;
  return n;
}

bool Publisher::watched(AttrId attr) const { return head_ && state_->watches(head_, attr); }

void Publisher::deliver(Change const& c) {
  // The state outlives the loop: it is not released while a cursor is linked, and when the
  // publisher dies the loop returns before touching it.
  State& st = *state_;
  AttrId const attr = c.attr;
  if (!st.watches(head_, attr)) return;
  std::uint64_t const start = ++st.epoch;
  Cursor cursor{st.cursors, head_, this};
  st.cursors = &cursor;
  while (Subscriber* s = cursor.next) {
    cursor.next = s->next_;
    if (s->epoch_ >= start) continue;  // joined during this delivery
    if (s->mask_ && !s->mask_->test(attr)) continue;
    try {
      s->callback_(*s, c);
    } catch (std::exception const& e) {
      escaped(attr, &e);
    } catch (...) {
      escaped(attr, nullptr);
    }
    if (!cursor.publisher) return;  // the publisher is gone; so is its state
  }
  st.cursors = cursor.outer;
  if (!head_ && !st.cursors) {  // releaseStateIfIdle(), without a call on every delivery
    delete &st;
    state_ = nullptr;
  }
}

}  // namespace Pellix
