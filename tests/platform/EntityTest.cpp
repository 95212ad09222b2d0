#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/entity/Dir.h"
#include "platform/entity/Input.h"
#include "platform/entity/Reflection.h"

namespace {

class Leaf : public Zamo::Entity {
  ZAMO_ENTITY(Leaf, "Test::Leaf");
  ZAMO_ATTRIBUTE(10, unsigned, weight, 7);

 public:
  explicit Leaf(std::string const& name) : Zamo::Entity(name) {}
};

class Tree : public Zamo::Entity {
  ZAMO_ENTITY(Tree, "Test::Tree");
  ZAMO_ATTRIBUTE(1, bool, enabled);
  ZAMO_ATTRIBUTE(2, std::string, label);
  ZAMO_COLLECTION(3, std::string, unsigned, count);
  ZAMO_ENTITY_COLLECTION(4, std::string, Leaf, leaf);
  ZAMO_SET(5, unsigned, member);
  ZAMO_COUNTER(6, unsigned, requests);

 public:
  explicit Tree(std::string const& name) : Zamo::Entity(name) {}
};

// A counted class with reflected state and an operation, created by a factory.
class Gauge : public Zamo::PtrInterface {
 public:
  using Self = Gauge;
  ZAMO_MEMBERS_BEGIN();
  ZAMO_STATE(bool, muted, false);

 public:
  explicit Gauge(unsigned start) : level_(start) {}
  unsigned raise(unsigned by) { return level_ += by; }

 private:
  unsigned level_;
};

std::shared_ptr<Zamo::TypeInfo> gaugeType() {
  auto info = Zamo::classType<Gauge, unsigned>(
      "Test::Gauge", [](unsigned start) { return Zamo::make<Gauge>(start); });
  Zamo::addOperation<&Gauge::raise>(*info, "raise", &Gauge::raise);
  return info;
}

ZAMO_MODULE(TestTypes, Zamo::entityType<Tree>(), Zamo::entityType<Leaf>(), gaugeType());

// A machine that records what reaches it and can be told to misbehave.
class Watcher : public Zamo::PtrInterface {
 public:
  explicit Watcher(Pellix::Ptr<Tree const> t) : tree_(this, std::move(t)) {}
  void handleEnabled() { seen.push_back("enabled"); }
  void handleCount(std::string const& k) {
    seen.push_back("count " + k);
    if (onCount) onCount(k);
  }
  void handleMember(unsigned const& k) { seen.push_back("member " + std::to_string(k)); }
  using dispatch =
      Zamo::Dispatch<Zamo::On<Tree::enabledAttr, &Watcher::handleEnabled>,
                     Zamo::On<Tree::countAttr, &Watcher::handleCount>,
                     Zamo::On<Tree::memberAttr, &Watcher::handleMember, Zamo::evenIfMarked>>;
  std::vector<std::string> seen;
  std::function<void(std::string const&)> onCount;
  Zamo::Input<Tree const, dispatch> tree_;
};

TEST(Entity, ScalarsPublishOnlyChanges) {
  auto tree = Zamo::make<Tree>("t");
  auto w = Zamo::create<Watcher>(tree);
  tree->enabledIs(true);
  tree->enabledIs(true);
  tree->labelIs("x");  // not in the table
  tree->countIs("a", 1);
  tree->countIs("a", 1);
  tree->countIs("a", 2);
  EXPECT_EQ(tree->countDel("a"), 2u);
  EXPECT_EQ(tree->countDel("a"), 0u);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"enabled", "count a", "count a", "count a"}));
}

TEST(Entity, DeletionMarkSilencesRowsUnlessMarkedToAct) {
  auto tree = Zamo::make<Tree>("t");
  auto w = Zamo::create<Watcher>(tree);
  w->zamoDoZombieReactors(true);
  tree->enabledIs(true);
  tree->memberIs(3);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"member 3"}));
}

TEST(Entity, NotificationSwitchUnsubscribesAndResubscribes) {
  auto tree = Zamo::make<Tree>("t");
  auto w = Zamo::create<Watcher>(tree);
  w->hasNotificationActiveIs(false);
  tree->enabledIs(true);
  EXPECT_FALSE(tree->publisher().hasSubscribers());
  w->hasNotificationActiveIs(true);
  tree->enabledIs(false);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"enabled"}));
  w = nullptr;
  EXPECT_FALSE(tree->publisher().hasSubscribers());
}

TEST(Entity, EntityCollectionFindOrCreate) {
  auto tree = Zamo::make<Tree>("t");
  auto leaf = tree->leafIs("l");
  EXPECT_EQ(tree->leafIs("l"), leaf);
  EXPECT_EQ(leaf->parent(), tree.get());
  EXPECT_EQ(leaf->weight(), 7u);
  EXPECT_EQ(tree->leafDel("l"), leaf);
  EXPECT_EQ(tree->leafDel("l"), nullptr);
  EXPECT_EQ(tree->leaf("l"), nullptr);
}

TEST(Delivery, HandlersMayRemoveThemselvesTheNextAndThePublisher) {
  auto tree = Zamo::make<Tree>("t");
  auto a = Zamo::create<Watcher>(tree);
  auto b = Zamo::create<Watcher>(tree);
  auto c = Zamo::create<Watcher>(tree);
  a->onCount = [&](std::string const&) {
    b = nullptr;  // the next subscriber goes
    a->tree_.unsubscribe();
  };
  tree->countIs("k", 1);
  EXPECT_EQ(c->seen.size(), 1u);
  tree->countIs("k", 2);
  EXPECT_EQ(a->seen.size(), 1u);
  EXPECT_EQ(c->seen.size(), 2u);

  // The last reference to the publisher goes inside a handler.
  Tree* raw = tree.get();
  c->onCount = [&](std::string const& key) {
    tree = nullptr;
    c->tree_ = nullptr;
    EXPECT_EQ(key, "k");  // the key outlives the entity for the handler's run
  };
  raw->countIs("k", 3);
  EXPECT_EQ(c->seen.size(), 3u);
}

TEST(Delivery, EscapingExceptionEndsTheProcess) {
  auto tree = Zamo::make<Tree>("t");
  auto w = Zamo::create<Watcher>(tree);
  w->onCount = [](std::string const&) { throw std::runtime_error("boom"); };
  EXPECT_DEATH(tree->countIs("k", 1), "exception escaped a handler of attribute 3: boom");
}

TEST(Collection, WalkSurvivesRemovalOfCurrentAndReinsertion) {
  Zamo::HashMap2018<int, int> m;
  for (int i = 0; i < 5; ++i) m.set(i, i * 10);
  std::vector<int> visited;
  for (auto& [k, v] : m) {
    visited.push_back(k);
    m.erase(k);
    m.set(k, v + 1);  // re-added: a new entry, not visited again
    if (k == 1) m.erase(2);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(m.size(), 4u);
}

TEST(Collection, DelAllKeyByKeyWhenWatched) {
  auto tree = Zamo::make<Tree>("t");
  for (unsigned i = 0; i < 3; ++i) tree->memberIs(i);
  auto w = Zamo::create<Watcher>(tree);
  tree->memberDelAll();
  EXPECT_EQ(w->seen, (std::vector<std::string>{"member 0", "member 1", "member 2"}));
  EXPECT_TRUE(tree->memberAll().empty());
}

TEST(Reflection, AttributesByName) {
  auto tree = Zamo::make<Tree>("t");
  Zamo::attributeIs(*tree, "label", "'a\\'b'");
  EXPECT_EQ(tree->label(), "a'b");
  EXPECT_EQ(Zamo::attributeText(*tree, "enabled"), "False");
  EXPECT_THROW(Zamo::attributeIs(*tree, "enabled", "yes"), Zamo::ParseException);
  EXPECT_THROW(Zamo::attributeIs(*tree, "nosuch", "1"), Zamo::NameException);
  EXPECT_THROW(Zamo::attributeIs(*tree, "count", "{}"), Zamo::NameException);
  EXPECT_FALSE(tree->enabled());
  auto made = Zamo::createByName("Test::Tree", {std::string("n")});
  EXPECT_EQ(made->fwkType(), "Test::Tree");
  EXPECT_THROW(Zamo::createByName("Test::Tree", {5}), Zamo::ConversionException);
}

TEST(Reflection, ClassesCreatedWithArgumentsAndOperationsCalledByName) {
  auto g = Zamo::createByName("Test::Gauge", {5u});
  EXPECT_EQ(std::any_cast<unsigned>(Zamo::call(*g, "raise", {2u})), 7u);
  EXPECT_THROW(Zamo::call(*g, "raise", {std::string("2")}), Zamo::ConversionException);
  EXPECT_THROW(Zamo::call(*g, "raise", {}), Zamo::ConversionException);
  EXPECT_THROW(Zamo::call(*g, "lower", {1u}), Zamo::NameException);
  EXPECT_EQ(std::any_cast<unsigned>(Zamo::call(*g, "raise", {0u})),
            7u);  // failures changed nothing
  Zamo::attributeIs(*g, "muted", "True");
  EXPECT_TRUE(static_cast<Gauge&>(*g).muted());
  EXPECT_THROW(Zamo::createByName("Test::Gauge", {}), Zamo::ConversionException);
  EXPECT_THROW(Zamo::createByName("Test::Nothing", {}), Zamo::NameException);
}

TEST(Dir, CreateAndDeleteEntries) {
  auto dir = Zamo::make<Zamo::Dir>("agents");
  auto e = dir->createEntity("Zamo::Dir", "base");
  EXPECT_EQ(dir->entityPtr("base"), e);
  EXPECT_EQ(dir->entries(), 1u);
  EXPECT_THROW(dir->createEntity("Test::Tree", "base"), Zamo::ReinstantiationException);
  EXPECT_EQ(dir->deleteEntity("base"), e);
  EXPECT_EQ(dir->entries(), 0u);
}

}  // namespace
