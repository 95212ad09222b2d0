#include "platform/core/Publisher.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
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

struct Publisher::State {
  Subscriber* tail = nullptr;
  Cursor* cursors = nullptr;
  std::uint64_t epoch = 1;
  WatchMask mask;
  bool maskStale = false;
};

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
  if (s.mask_)
    st.mask.merge(*s.mask_);
  else
    st.mask.setAll();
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

bool Publisher::watched(AttrId attr) const {
  if (!head_) return false;
  State& st = *state_;
  if (st.maskStale) {
    st.mask = WatchMask();
    for (Subscriber* s = head_; s; s = s->next_) {
      if (s->mask_)
        st.mask.merge(*s->mask_);
      else
        st.mask.setAll();
    }
    st.maskStale = false;
  }
  return st.mask.test(attr);
}

void Publisher::deliver(Change const& c) {
  if (!watched(c.attr)) return;
  State& st = *state_;
  std::uint64_t const start = ++st.epoch;
  Cursor cursor{st.cursors, head_, this};
  st.cursors = &cursor;
  while (Subscriber* s = cursor.next) {
    cursor.next = s->next_;
    if (s->epoch_ >= start) continue;  // joined during this delivery
    if (s->mask_ && !s->mask_->test(c.attr)) continue;
    try {
      s->callback_(*s, c);
    } catch (std::exception const& e) {
      fatal((std::string("exception escaped a handler of attribute ") + std::to_string(c.attr) +
             ": " + e.what())
                .c_str());
    } catch (...) {
      fatal(("unknown exception escaped a handler of attribute " + std::to_string(c.attr)).c_str());
    }
    if (!cursor.publisher) return;  // the publisher is gone; so is its state
  }
  state_->cursors = cursor.outer;
  releaseStateIfIdle();
}

}  // namespace Pellix
