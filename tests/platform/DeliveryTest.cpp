#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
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
