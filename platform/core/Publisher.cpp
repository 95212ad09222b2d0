#include "platform/core/Publisher.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include <boost/container/small_vector.hpp>

#include "platform/core/Fatal.h"

namespace Pellix {

void fatal(char const* what) {
  std::fprintf(stderr, "fatal: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

// A delivery in progress: for each group that watches the change, the next subscriber to call.
struct Publisher::Cursor {
  Cursor* outer;
  Publisher* publisher;  // cleared when the publisher dies during delivery
  Subscriber** next;
  std::size_t groups;
  Change const* change;
  std::uint64_t last;  // the last place given when it began
};

// The subscribers whose dispatch table is `mask`, in the order they subscribed.
struct Publisher::Group {
  WatchMask const* mask;
  Subscriber* head;
  Subscriber* tail;
};

namespace {

constexpr WatchMask full() {
  WatchMask m;
  m.setAll();
  return m;
}

// Stands for "every attribute": a subscriber without a mask watches them all.
constinit WatchMask const kAll = full();

WatchMask const* maskOf(WatchMask const* m) { return m ? m : &kAll; }

}  // namespace

// Kept out of line, so that delivery carries no string handling of its own.
void Publisher::escaped(AttrId attr, std::exception const* e) {
  if (e)
    fatal((std::string("exception escaped a handler of attribute ") + std::to_string(attr) + ": " +
           e->what())
              .c_str());
  fatal(("unknown exception escaped a handler of attribute " + std::to_string(attr)).c_str());
}

// The groups, the deliveries in progress and the union of the groups' masks. Most publishers
// with several subscribers have one or two tables among them.
struct Publisher::State : Solo {
  boost::container::small_vector<Group, 2> groups;
  Cursor* cursors = nullptr;
  std::uint64_t places = 0;  // the last place given
  WatchMask merged;          // the union, while there are several groups

  Group* groupOf(WatchMask const* m) {
    for (Group& g : groups)
      if (g.mask == m) return &g;
    return nullptr;
  }

  WatchMask const* unionOfGroups() {
    if (groups.empty()) return nullptr;
    if (groups.size() == 1) return groups.front().mask;
    merged = WatchMask();
    for (Group const& g : groups) {
      if (g.mask == &kAll) return &kAll;
      merged.merge(*g.mask);
    }
    return &merged;
  }

  // Appends `s` to its table's group; says whether the group is new.
  bool append(Subscriber& s) {
    subscriber = nullptr;
    s.place_ = ++places;
    s.next_ = nullptr;
    WatchMask const* const m = maskOf(s.mask_);
    Group* g = groupOf(m);
    if (!g) {
      s.prev_ = nullptr;
      groups.push_back(Group{m, &s, &s});
      return true;
    }
    s.prev_ = g->tail;
    g->tail->next_ = &s;
    g->tail = &s;
    return false;
  }

  // Unlinks `s`; says whether its group went with it.
  bool unlink(Subscriber& s) {
    subscriber = nullptr;
    Group* g = groupOf(maskOf(s.mask_));
    if (s.prev_)
      s.prev_->next_ = s.next_;
    else
      g->head = s.next_;
    if (s.next_)
      s.next_->prev_ = s.prev_;
    else
      g->tail = s.prev_;
    s.prev_ = s.next_ = nullptr;
    if (g->head) return false;
    groups.erase(groups.begin() + (g - groups.data()));
    return true;
  }
};

// The link holds the state by its leading Solo, which publish() reads.
Publisher::State* Publisher::state() const {
  return (link_ & 1) ? nullptr : static_cast<State*>(reinterpret_cast<Solo*>(link_));
}
void Publisher::stateIs(State* st) {
  link_ = reinterpret_cast<std::uintptr_t>(static_cast<Solo*>(st));
}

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
  for (Group const& g : st->groups) {
    for (Subscriber* s = g.head; s;) {
      Subscriber* next = s->next_;
      s->publisher_ = nullptr;
      s->prev_ = s->next_ = nullptr;
      s = next;
    }
  }
  for (Cursor* c = st->cursors; c; c = c->outer) c->publisher = nullptr;
  delete st;
}

void Publisher::loneIs(Subscriber* s) {
  link_ = reinterpret_cast<std::uintptr_t>(s) | 1;
  s->prev_ = s->next_ = nullptr;
  mask_ = maskOf(s->mask_);
}

// With no delivery in progress, a state that holds one subscriber or none is given up.
void Publisher::settle(State& st) {
  if (st.cursors) return;
  if (st.groups.size() > 1) return;
  Subscriber* const only = st.groups.empty() ? nullptr : st.groups.front().head;
  if (only && only->next_) return;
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
    stateIs(st);
    st->append(*first);
  }
  st->append(s);
  mask_ = st->unionOfGroups();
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
    for (std::size_t i = 0; i < c->groups; ++i)
      if (c->next[i] == &s) c->next[i] = s.next_;
  }
  if (st.unlink(s)) mask_ = st.unionOfGroups();
  settle(st);
}

std::size_t Publisher::subscribers() const {
  if (lone()) return 1;
  std::size_t n = 0;
  if (State const* st = state()) {
    for (Group const& g : st->groups)
      for (Subscriber const* s = g.head; s; s = s->next_) ++n;
  }
  return n;
}

bool Publisher::watched(AttrId attr) const { return mask_ && mask_->test(attr); }

// Only a delivery to several watchers has a cursor: with one watcher, the change has reached it.
// Each group's next subscriber is the first of its group not yet called, and a group is in
// subscription order, so `s` waits in a delivery when its group's next one is `s` or before it.
void Publisher::undeliveredKeys(Subscriber const& s, AttrId attr,
                                void (*call)(void const*, void const*), void const* fn) const {
  State const* st = state();
  if (!st || s.publisher_ != this) return;
  WatchMask const* const group = maskOf(s.mask_);
  for (Cursor const* c = st->cursors; c; c = c->outer) {
    if (c->change->attr != attr || s.place_ > c->last) continue;
    for (std::size_t i = 0; i < c->groups; ++i) {
      Subscriber const* const n = c->next[i];
      if (!n || maskOf(n->mask_) != group) continue;
      if (n->place_ <= s.place_) call(fn, c->change->key);
      break;
    }
  }
}

void Publisher::deliver(Change const& c) {
  // Called with several subscribers, when the union lets the change through and the remembered
  // watcher is not the change's (publish() calls a lone subscriber, or that watcher, itself).
  // When one subscriber alone watches the change nothing else can be reached, so no cursor is
  // needed: whatever its handler does (unsubscribe, destroy the publisher, publish again),
  // nothing here is touched after it.
  State& st = *state();
  Subscriber* first = nullptr;
  std::size_t watching = 0;
  if (st.groups.size() == 1) {
    first = st.groups.front().head;  // the union already answered
    watching = 1;
  } else {
    for (Group const& g : st.groups) {
      if (g.mask->test(c.attr) && !watching++) first = g.head;
    }
  }
  if (watching == 1 && !first->next_) {
    st.attr = c.attr;
    st.subscriber = first;
    call(*first, c);  // the one watcher: as with a lone subscriber
    return;
  }
  if (watching) deliverInOrder(st, c);
}

void Publisher::deliverInOrder(State& st, Change const& c) {
  AttrId const attr = c.attr;
  // The state outlives the loop: it is not released while a cursor is linked, and when the
  // publisher dies the loop returns before touching it.
  boost::container::small_vector<Subscriber*, 4> next;
  for (Group const& g : st.groups)
    if (st.groups.size() == 1 || g.mask->test(attr)) next.push_back(g.head);
  std::uint64_t const last = st.places;  // later places joined during this delivery
  Cursor cursor{st.cursors, this, next.data(), next.size(), &c, last};
  st.cursors = &cursor;
  for (;;) {
    // The earliest in subscription order among the groups' next subscribers.
    std::size_t at = 0;
    Subscriber* s = nullptr;
    for (std::size_t i = 0; i < cursor.groups; ++i) {
      Subscriber* const n = cursor.next[i];
      if (n && n->place_ <= last && (!s || n->place_ < s->place_)) {
        s = n;
        at = i;
      }
    }
    if (!s) break;
    cursor.next[at] = s->next_;
    call(*s, c);
    if (!cursor.publisher) return;  // the publisher is gone; so is its state
  }
  st.cursors = cursor.outer;
  settle(st);
}

}  // namespace Pellix
