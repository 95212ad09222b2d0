#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Publisher.h"
#include "platform/entity/HashMap2018.h"
#include "platform/entity/OrderedMap.h"

namespace {

// A subscriber whose handler is any function; it records the attributes it saw.
struct Probe : Pellix::Subscriber {
  explicit Probe(std::function<void(Probe&)> f = {}, Pellix::WatchMask const* mask = nullptr)
      : Pellix::Subscriber(&Probe::call, mask), onChange(std::move(f)) {}
  static void call(Pellix::Subscriber& s, Pellix::Change const& c) {
    auto& p = static_cast<Probe&>(s);
    p.seen.push_back(c.attr);
    if (p.onChange) p.onChange(p);
  }
  std::function<void(Probe&)> onChange;
  std::vector<Pellix::AttrId> seen;
};

TEST(Delivery, JoinersWaitForTheNextChange) {
  Pellix::Publisher pub;
  std::unique_ptr<Probe> late;
  Probe a([&](Probe&) {
    if (!late) {
      late = std::make_unique<Probe>();
      pub.subscriberAdd(*late);
    }
  });
  pub.subscriberAdd(a);
  pub.publish(1);
  EXPECT_TRUE(late->seen.empty());
  pub.publish(2);
  EXPECT_EQ(late->seen, (std::vector<Pellix::AttrId>{2}));
}

TEST(Delivery, NestedPublishAndRemovalOfTheNext) {
  Pellix::Publisher pub;
  Probe c;
  Probe b;
  Probe a([&](Probe& self) {
    if (self.seen.size() == 1) {
      pub.publish(9);  // nested: everybody sees 9 before the rest of 1
      pub.subscriberRemove(b);
    }
  });
  pub.subscriberAdd(a);
  pub.subscriberAdd(b);
  pub.subscriberAdd(c);
  pub.publish(1);
  EXPECT_EQ(a.seen, (std::vector<Pellix::AttrId>{1, 9}));
  EXPECT_EQ(b.seen, (std::vector<Pellix::AttrId>{9}));
  EXPECT_EQ(c.seen, (std::vector<Pellix::AttrId>{9, 1}));
}

// A lone subscriber is held without the list; these changes move between the two forms.
TEST(Delivery, ALoneSubscriberGainsAndLosesCompany) {
  static constexpr Pellix::WatchMask only5 = [] {
    Pellix::WatchMask m;
    m.add(5);
    return m;
  }();
  Pellix::Publisher pub;
  Probe b(nullptr, &only5);
  Probe a([&](Probe& self) {
    if (self.seen.size() == 1) {
      pub.subscriberAdd(b);  // joins during a delivery to a lone subscriber
      pub.publish(5);        // and takes part in the nested one
      pub.subscriberRemove(self);
    }
  });
  pub.subscriberAdd(a);
  pub.publish(5);
  EXPECT_EQ(a.seen, (std::vector<Pellix::AttrId>{5, 5}));
  EXPECT_EQ(b.seen, (std::vector<Pellix::AttrId>{5}));
  EXPECT_EQ(pub.subscribers(), 1u);
  // b is alone now, and its mask alone decides.
  EXPECT_FALSE(pub.watched(6));
  pub.publish(6);
  pub.publish(5);
  EXPECT_EQ(b.seen, (std::vector<Pellix::AttrId>{5, 5}));
  pub.subscriberAdd(a);
  EXPECT_TRUE(pub.watched(6));
  pub.subscriberRemove(a);
  EXPECT_FALSE(pub.watched(6));
  {
    Probe c;
    pub.subscriberAdd(c);
    EXPECT_EQ(pub.subscribers(), 2u);
  }  // c leaves by its destructor
  pub.subscriberRemove(b);
  EXPECT_FALSE(pub.hasSubscribers());
  pub.publish(5);
  EXPECT_EQ(b.seen.size(), 2u);
}

TEST(Delivery, PublisherDestroyedByAHandler) {
  auto pub = std::make_unique<Pellix::Publisher>();
  Probe b;
  Probe a([&](Probe&) { pub.reset(); });
  pub->subscriberAdd(a);
  pub->subscriberAdd(b);
  pub->publish(1);
  EXPECT_TRUE(b.seen.empty());
  EXPECT_FALSE(a.subscribed());
  EXPECT_FALSE(b.subscribed());
  // The same with a lone subscriber.
  pub = std::make_unique<Pellix::Publisher>();
  pub->subscriberAdd(a);
  pub->publish(1);
  EXPECT_FALSE(a.subscribed());
}

TEST(Delivery, UnwatchedAttributesReachNobody) {
  static constexpr Pellix::WatchMask only5 = [] {
    Pellix::WatchMask m;
    m.add(5);
    return m;
  }();
  Pellix::Publisher pub;
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < 100; ++i) {
    probes.push_back(std::make_unique<Probe>(nullptr, &only5));
    pub.subscriberAdd(*probes.back());
  }
  EXPECT_FALSE(pub.watched(6));
  pub.publish(6);
  pub.publish(5);
  for (auto const& p : probes) EXPECT_EQ(p->seen, (std::vector<Pellix::AttrId>{5}));
}

// Dispatch tables for the filtering tests: what each group of subscribers watches.
constexpr Pellix::WatchMask maskOf(std::initializer_list<Pellix::AttrId> ids) {
  Pellix::WatchMask m;
  for (auto id : ids) m.add(id);
  return m;
}
constexpr Pellix::WatchMask kOne = maskOf({1});
constexpr Pellix::WatchMask kOneTwo = maskOf({1, 2});
constexpr Pellix::WatchMask kTwo = maskOf({2});
constexpr Pellix::WatchMask kNine = maskOf({9});

// Probes under several tables, subscribed in an interleaved order, among many bystanders that
// watch another attribute; `calls` records who was called, in order.
struct Crowd {
  explicit Crowd(int bystanders = 1000) {
    for (int i = 0; i < bystanders; ++i) {
      others.push_back(std::make_unique<Probe>(nullptr, &kNine));
      pub.subscriberAdd(*others.back());
    }
  }
  Probe& add(std::string name, Pellix::WatchMask const* mask) {
    auto p = std::make_unique<Probe>(
        [this, name](Probe& self) {
          calls.push_back(name);
          if (auto it = actions.find(name); it != actions.end()) it->second(self);
        },
        mask);
    pub.subscriberAdd(*p);
    // Bystanders between the probes, so that no group is contiguous in subscription order.
    others.push_back(std::make_unique<Probe>(nullptr, &kNine));
    pub.subscriberAdd(*others.back());
    return *probes.emplace(name, std::move(p)).first->second;
  }
  std::vector<std::string> deliver(Pellix::AttrId attr) {
    calls.clear();
    pub.publish(attr);
    return calls;
  }
  Pellix::Publisher pub;
  std::vector<std::unique_ptr<Probe>> others;
  std::map<std::string, std::unique_ptr<Probe>> probes;
  std::map<std::string, std::function<void(Probe&)>> actions;
  std::vector<std::string> calls;
};

using Names = std::vector<std::string>;

TEST(Filtering, WatchersAreCalledInSubscriptionOrderAcrossTables) {
  Crowd c;
  c.add("a", &kOne);
  c.add("b", &kOneTwo);
  c.add("c", &kOne);
  c.add("d", nullptr);  // every attribute
  c.add("e", &kTwo);
  c.add("f", &kOneTwo);
  EXPECT_EQ(c.deliver(1), (Names{"a", "b", "c", "d", "f"}));
  EXPECT_EQ(c.deliver(2), (Names{"b", "d", "e", "f"}));
  EXPECT_EQ(c.deliver(3), (Names{"d"}));
  EXPECT_EQ(c.pub.subscribers(), 6u + 1006u);
  for (auto const& o : c.others) EXPECT_TRUE(o->seen.empty());
  // The one watcher of an attribute, then company for it, then the first one leaves.
  c.probes.erase("d");
  EXPECT_EQ(c.deliver(3), Names{});
  EXPECT_FALSE(c.pub.watched(3));
  c.add("g", nullptr);
  EXPECT_EQ(c.deliver(3), (Names{"g"}));
  c.add("h", nullptr);
  EXPECT_EQ(c.deliver(3), (Names{"g", "h"}));
  c.probes.erase("g");
  EXPECT_EQ(c.deliver(3), (Names{"h"}));
  EXPECT_EQ(c.deliver(1), (Names{"a", "b", "c", "f", "h"}));
}

TEST(Filtering, HandlersRemoveAndAddWatchersOfOtherTables) {
  Crowd c;
  c.add("a", &kOne);
  c.add("b", &kOneTwo);
  c.add("c", &kOne);
  c.add("d", &kOneTwo);
  // a removes the next watcher (of another table) and one of its own table further on, and
  // adds a watcher, which waits for the next change.
  c.actions["a"] = [&](Probe&) {
    c.pub.subscriberRemove(*c.probes.at("b"));
    c.pub.subscriberRemove(*c.probes.at("c"));
    if (!c.probes.count("late")) c.add("late", &kOne);
  };
  EXPECT_EQ(c.deliver(1), (Names{"a", "d"}));
  EXPECT_EQ(c.deliver(1), (Names{"a", "d", "late"}));
  // A watcher that leaves and comes back during a delivery is a joiner: it waits too.
  c.actions.clear();
  c.actions["a"] = [&](Probe& self) {
    if (self.seen.size() > 3) return;
    c.pub.subscriberRemove(*c.probes.at("d"));
    c.pub.subscriberAdd(*c.probes.at("d"));
  };
  EXPECT_EQ(c.deliver(1), (Names{"a", "late"}));
  EXPECT_EQ(c.deliver(1), (Names{"a", "late", "d"}));
  // A watcher that removes itself and the last of another table.
  c.actions.clear();
  c.actions["late"] = [&](Probe& self) {
    c.pub.subscriberRemove(self);
    c.pub.subscriberRemove(*c.probes.at("d"));
  };
  EXPECT_EQ(c.deliver(1), (Names{"a", "late"}));
  EXPECT_EQ(c.deliver(1), (Names{"a"}));
  EXPECT_EQ(c.pub.subscribers(), 1u + 1005u);
}

TEST(Filtering, NestedPublicationAmongBystanders) {
  Crowd c;
  c.add("a", &kOne);
  c.add("b", &kTwo);
  c.add("c", &kOneTwo);
  c.add("d", &kOne);
  c.actions["a"] = [&](Probe& self) {
    if (self.seen.size() == 1) {
      c.pub.publish(2);  // nested: its watchers are called before the rest of 1
      c.pub.subscriberRemove(*c.probes.at("c"));
    }
  };
  c.actions["b"] = [&](Probe&) { c.add("x", &kOne); };  // joins during both deliveries
  EXPECT_EQ(c.deliver(1), (Names{"a", "b", "c", "d"}));
  EXPECT_EQ(c.probes.at("c")->seen, (std::vector<Pellix::AttrId>{2}));
  EXPECT_EQ(c.probes.at("d")->seen, (std::vector<Pellix::AttrId>{1}));
  EXPECT_TRUE(c.probes.at("x")->seen.empty());
  c.actions.clear();
  EXPECT_EQ(c.deliver(1), (Names{"a", "d", "x"}));
}

// At each call, the deliveries that have not reached each subscriber yet, innermost first, as
// "subscriber:key".
TEST(Filtering, SubscribersLearnWhichDeliveriesHaveNotReachedThem) {
  Crowd c;
  c.add("a", &kOne);
  c.add("b", nullptr);
  c.add("c", &kOneTwo);
  c.add("d", &kOne);
  c.add("e", &kTwo);
  std::string const x = "x", y = "y";
  std::map<std::string, Names> waiting;  // by the call, "name key"
  std::string key;                       // of the change being delivered
  auto look = [&](std::string const& who) {
    Names& w = waiting[who + " " + key];
    for (auto const& [name, p] : c.probes) {
      c.pub.undelivered(*p, 1, [&, n = name](void const* k) {
        w.push_back(n + ":" + *static_cast<std::string const*>(k));
      });
      c.pub.undelivered(*p, 2, [&](void const*) { w.push_back("attribute 2"); });
    }
    c.pub.undelivered(*c.others.front(), 1, [&](void const*) { w.push_back("bystander"); });
  };
  for (auto n : {"b", "c", "d"}) c.actions[n] = [&, n](Probe&) { look(n); };
  c.actions["a"] = [&](Probe& self) {
    if (self.seen.size() > 1) return look("a");
    key = y;
    c.pub.publish(1, &y);  // nested: everybody sees y before the rest of x
    key = x;
    c.add("late", &kOne);  // joins behind d: it waits for the next change, not for this one
    c.pub.subscriberRemove(*c.probes.at("d"));
    look("a");
  };
  key = x;
  c.pub.publish(1, &x);
  EXPECT_EQ(waiting["a y"], (Names{"b:y", "b:x", "c:y", "c:x", "d:y", "d:x"}));
  EXPECT_EQ(waiting["b y"], (Names{"b:x", "c:y", "c:x", "d:y", "d:x"}));
  EXPECT_EQ(waiting["d y"], (Names{"b:x", "c:x", "d:x"}));
  EXPECT_EQ(waiting["a x"], (Names{"b:x", "c:x"}));
  EXPECT_EQ(waiting["b x"], (Names{"c:x"}));
  EXPECT_EQ(waiting["c x"], Names{});
  c.pub.undelivered(*c.probes.at("a"), 1, [](void const*) { ADD_FAILURE() << "after delivery"; });
}

TEST(Filtering, PublisherDestroyedByAWatcherAmongBystanders) {
  for (bool alone : {false, true}) {  // the one watcher, or the first of two
    auto pub = std::make_unique<Pellix::Publisher>();
    Probe first([&](Probe&) { pub.reset(); }, &kOne);
    Probe second(nullptr, &kOneTwo);
    std::vector<std::unique_ptr<Probe>> bystanders;
    for (int i = 0; i < 100; ++i) {
      bystanders.push_back(std::make_unique<Probe>(nullptr, &kNine));
      pub->subscriberAdd(*bystanders.back());
    }
    pub->subscriberAdd(first);
    if (!alone) pub->subscriberAdd(second);
    pub->publish(1);
    EXPECT_FALSE(pub);
    EXPECT_TRUE(second.seen.empty());
    EXPECT_FALSE(first.subscribed());
    EXPECT_FALSE(second.subscribed());
    for (auto const& b : bystanders) EXPECT_FALSE(b->subscribed());
  }
}

// Random subscriptions under three tables, with handlers that remove and add subscribers,
// against a model of the list in subscription order.
TEST(Filtering, RandomChangesMatchAModel) {
  std::mt19937 rng(11);
  Pellix::WatchMask const* const tables[] = {&kOne, &kTwo, &kOneTwo, nullptr, &kNine};
  Pellix::Publisher pub;
  std::vector<std::unique_ptr<Probe>> pool;
  std::vector<Probe*> model;  // subscribed, in subscription order
  std::vector<Probe*> calls, expected;
  std::map<Probe*, Pellix::WatchMask const*> maskOfProbe;
  // What a handler does, as a function of the probe and the change: remove some subscriber,
  // subscribe some unsubscribed one, or nothing. Drawn before delivery so the model can replay it.
  struct Act {
    int remove = -1;
    int add = -1;
  };
  std::map<Probe*, Act> acts;
  auto inModel = [&](Probe* p) { return std::find(model.begin(), model.end(), p) != model.end(); };
  auto watches = [&](Probe* p, Pellix::AttrId a) {
    auto const* m = maskOfProbe[p];
    return !m || m->test(a);
  };
  for (int i = 0; i < 60; ++i) {
    auto const* m = tables[rng() % 5];
    pool.push_back(std::make_unique<Probe>(
        [&](Probe& self) {
          calls.push_back(&self);
          Act const act = acts[&self];
          if (act.remove >= 0) pub.subscriberRemove(*pool[std::size_t(act.remove)]);
          if (act.add >= 0) pub.subscriberAdd(*pool[std::size_t(act.add)]);
        },
        m));
    maskOfProbe[pool.back().get()] = m;
  }
  for (int step = 0; step < 3000; ++step) {
    acts.clear();
    for (auto& p : pool) {
      if (rng() % 4 == 0) acts[p.get()].remove = int(rng() % pool.size());
      if (rng() % 6 == 0) acts[p.get()].add = int(rng() % pool.size());
    }
    if (rng() % 2) {
      Probe* p = pool[rng() % pool.size()].get();
      if (inModel(p)) {
        pub.subscriberRemove(*p);
        model.erase(std::find(model.begin(), model.end(), p));
      } else {
        pub.subscriberAdd(*p);
        model.push_back(p);
      }
      continue;
    }
    Pellix::AttrId const attr = 1 + rng() % 3;
    // The model's delivery: everyone subscribed at the start who is still subscribed when
    // reached and watches the attribute, in order; joiners wait.
    expected.clear();
    std::vector<Probe*> const start = model;
    std::set<Probe*> joined;  // also those that left and came back during this delivery
    for (Probe* p : start) {
      if (!inModel(p) || joined.count(p) || !watches(p, attr)) continue;
      expected.push_back(p);
      Act const act = acts[p];
      if (act.remove >= 0) {
        Probe* r = pool[std::size_t(act.remove)].get();
        auto it = std::find(model.begin(), model.end(), r);
        if (it != model.end()) model.erase(it);
      }
      if (act.add >= 0) {
        Probe* a = pool[std::size_t(act.add)].get();
        if (!inModel(a)) {
          model.push_back(a);
          joined.insert(a);
        }
      }
    }
    calls.clear();
    pub.publish(attr);
    ASSERT_EQ(pub.subscribers(), model.size()) << step;
    ASSERT_EQ(calls, expected) << "step " << step << " attribute " << attr;
  }
}

TEST(Collection, WalkEndsWhenEveryVisitReaddsItsKey) {
  Zamo::HashMap2018<std::string> set;
  for (char c = 'a'; c <= 'e'; ++c) set.set(std::string(1, c));
  int visits = 0;
  for (auto const& k : set) {
    set.erase(k);  // the entry walked stays readable until the walk moves on
    set.set(k);
    ++visits;
  }
  EXPECT_EQ(visits, 5);
  EXPECT_EQ(set.size(), 5u);
}

TEST(Collection, WalkSurvivesClearAndKeepsInsertionOrder) {
  Zamo::HashMap2018<int, std::string> m;
  for (int i : {5, 3, 9, 1}) m.set(i, std::to_string(i));
  std::vector<int> order;
  for (auto const& e : m) order.push_back(e.key);
  EXPECT_EQ(order, (std::vector<int>{5, 3, 9, 1}));
  int visits = 0;
  for (auto const& e : m) {
    (void)e;
    ++visits;
    m.clear();
  }
  EXPECT_EQ(visits, 1);
  EXPECT_TRUE(m.empty());
  m.set(2, "2");
  EXPECT_EQ(*m.find(2), "2");
}

// Keys whose hashes collide in groups, so that probe runs form, wrap around the end of the index
// and are broken up by removals.
struct Clumped {
  std::size_t operator()(int k) const { return std::size_t(k % 7); }
};

TEST(Collection, RandomChangesMatchAModel) {
  Zamo::HashMap2018<int, int, Clumped> m;
  std::map<int, int> model;
  std::mt19937 rng(7);
  int range = 0;
  for (int step = 0; step < 200000; ++step) {
    if (step % 10000 == 0) {
      // Empty it key by key, then go on with another number of keys: small indexes wrap often.
      for (auto const& [key, value] : model) ASSERT_EQ(*m.erase(key), value) << key;
      model.clear();
      ASSERT_TRUE(m.empty());
      range = std::vector<int>{6, 24, 500}[(step / 10000) % 3];
    }
    int const k = int(rng() % unsigned(range));
    switch (rng() % 3) {
      case 0:
        EXPECT_EQ(m.set(k, step), model.insert_or_assign(k, step).second);
        break;
      case 1: {
        auto const removed = m.erase(k);
        auto const it = model.find(k);
        ASSERT_EQ(removed.has_value(), it != model.end()) << step;
        if (it != model.end()) {
          EXPECT_EQ(*removed, it->second);
          model.erase(it);
        }
        break;
      }
      default: {
        int const* v = m.find(k);
        auto const it = model.find(k);
        ASSERT_EQ(v != nullptr, it != model.end()) << step;
        if (v) {
          EXPECT_EQ(*v, it->second);
        }
        // The prefetching steps read what a lookup reads, also in an empty index, and the last
        // one finds what find() finds.
        auto const hashed = m.hashOf(k);
        m.prefetchSlot(hashed);
        m.prefetchEntry(hashed);
        auto const* e = m.prefetchRemoval(k, hashed);
        ASSERT_EQ(e ? &e->value : nullptr, v) << step;
      }
    }
    ASSERT_EQ(m.size(), model.size());
    if (step % 50000 == 0) {
      for (auto const& [key, value] : model) ASSERT_EQ(*m.find(key), value) << key;
    }
  }
}

TEST(Collection, OrderedWalkAscendsAndSurvivesRemoval) {
  Zamo::OrderedMap<unsigned, int> m;
  for (unsigned k : {30u, 10u, 20u, 40u}) m.set(k, int(k));
  std::vector<unsigned> order;
  for (auto const& e : m) {
    order.push_back(e.key);
    if (e.key == 10) m.erase(20);
    m.erase(e.key);
    m.set(e.key, 0);
  }
  EXPECT_EQ(order, (std::vector<unsigned>{10, 30, 40}));
}

}  // namespace
