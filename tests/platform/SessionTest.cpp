#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/entity/Entity.h"
#include "platform/entity/Errors.h"
#include "platform/session/AttributeFilter.h"
#include "platform/session/EntityCopy.h"
#include "platform/session/EntityCopyGlobalSessionHandler.h"

namespace {

using Cli::Session::AttributeFilter;
using Cli::Session::EntityCopy;
using Cli::Session::EntityCopyGlobalSessionHandler;

// A child whose kind is part of its identity.
class Leaf : public Zamo::Entity {
  ZAMO_ENTITY(Leaf, "SessionTest::Leaf");
  ZAMO_CONSTANT(258, std::string, kind);
  ZAMO_ATTRIBUTE(259, std::uint32_t, weight, 0);
  ZAMO_ATTRIBUTE(260, bool, enabled, false);

 public:
  explicit Leaf(std::string const& name) : Zamo::Entity(name) {}
  Leaf(std::string const& name, std::string kind) : Zamo::Entity(name), kind_(std::move(kind)) {}
  bool zamoInputsEqual(std::string const& kind) const { return kind == kind_; }
};

class Tree : public Zamo::Entity {
  ZAMO_ENTITY(Tree, "SessionTest::Tree");
  ZAMO_ATTRIBUTE(258, bool, enabled, false);
  ZAMO_ATTRIBUTE(259, std::string, label);
  ZAMO_COUNTER(260, std::uint32_t, hits);
  ZAMO_COLLECTION(261, std::string, std::uint32_t, count);
  ZAMO_SET(262, std::string, tag);
  ZAMO_ENTITY_COLLECTION(263, std::string, Leaf, leaf);
  ZAMO_ATTRIBUTE(264, Pellix::Ptr<Leaf>, extra);

 public:
  explicit Tree(std::string const& name) : Zamo::Entity(name) {}
};

// Not registered and never reached from a registered type.
class Stray : public Zamo::Entity {
  ZAMO_ENTITY(Stray, "SessionTest::Stray");
  ZAMO_ATTRIBUTE(258, bool, on, false);

 public:
  explicit Stray(std::string const& name) : Zamo::Entity(name) {}
};

Cli::Session::CopyTypes<Tree> const copyTypes;

// Records the changes an entity publishes, as "id" or "id key", and can look at the entity
// while a change is delivered.
struct Recorder : Pellix::Subscriber {
  explicit Recorder(Zamo::Entity const& e) : Pellix::Subscriber(&Recorder::deliver, nullptr) {
    e.subscriberAdd(*this);
  }
  static void deliver(Pellix::Subscriber& s, Pellix::Change const& c) {
    auto& self = static_cast<Recorder&>(s);
    std::string line = std::to_string(c.attr);
    if (c.key && (c.attr == 261 || c.attr == 262 || c.attr == 263))
      line += " " + *static_cast<std::string const*>(c.key);
    self.seen.push_back(line);
    if (self.onChange) self.onChange(c);
  }
  std::vector<std::string> seen;
  std::function<void(Pellix::Change const&)> onChange;
};

// Answers for leaves, recording the paths it is given; it copies all but `enabled`.
class LeafHandler : public EntityCopyGlobalSessionHandler {
 public:
  LeafHandler() : filter(Zamo::create<AttributeFilter>()) { filter->attributeNameIs("enabled"); }
  bool handleEntity(Pellix::Ptr<EntityCopy> const& copier, Pellix::Ptr<Zamo::Entity> const& dst,
                    Pellix::Ptr<Zamo::Entity const> const& src, std::string const& path) override {
    paths.push_back(path);
    return copier->doCopyEntityAttrs(dst, src, path, filter);
  }
  Pellix::Ptr<Zamo::Entity> resolveEntityPtr(Pellix::Ptr<EntityCopy> const& copier,
                                             Pellix::Ptr<Zamo::Entity const> const& src) override {
    ++resolved;
    return EntityCopyGlobalSessionHandler::resolveEntityPtr(copier, src);
  }
  Pellix::Ptr<AttributeFilter> filter;
  std::vector<std::string> paths;
  int resolved = 0;
};

class SessionCopy : public ::testing::Test {
 protected:
  SessionCopy() {
    src->enabledIs(true);
    src->labelIs("core");
    src->hitsInc(7);
    src->countIs("a", 1);
    src->countIs("b", 2);
    src->tagIs("x");
    src->leafIs("l1", std::string("oak"))->weightIs(5);
    src->leafIs("l2", std::string("elm"));
    src->extraIs(Zamo::make<Leaf>("spare", "ash"));
    src->extra()->weightIs(9);
  }
  bool copy(Pellix::Ptr<AttributeFilter const> const& filter = nullptr) {
    return copier->doCopyEntityAttrs(dst, src, "tree", filter);
  }

  Pellix::Ptr<EntityCopy> copier = EntityCopy::EntityCopyIs();
  Pellix::Ptr<Tree> src = Zamo::make<Tree>("src");
  Pellix::Ptr<Tree> dst = Zamo::make<Tree>("dst");
};

TEST_F(SessionCopy, MakesTheDestinationEqualAndThenHasNothingToDo) {
  ASSERT_TRUE(copy());
  EXPECT_TRUE(dst->enabled());
  EXPECT_EQ(dst->label(), "core");
  EXPECT_EQ(dst->hits(), 7u);
  EXPECT_EQ(dst->count("b"), 2u);
  EXPECT_EQ(dst->tag("x"), "x");
  ASSERT_TRUE(dst->leaf("l1"));
  EXPECT_NE(dst->leaf("l1"), src->leaf("l1"));
  EXPECT_EQ(dst->leaf("l1")->kind(), "oak");
  EXPECT_EQ(dst->leaf("l1")->weight(), 5u);
  EXPECT_EQ(dst->leaf("l1")->parent(), dst.get());
  ASSERT_TRUE(dst->extra());
  EXPECT_NE(dst->extra(), src->extra());
  EXPECT_EQ(dst->extra()->kind(), "ash");
  EXPECT_EQ(dst->extra()->weight(), 9u);
  EXPECT_EQ(dst->extra()->parent(), dst.get());

  Recorder rec(*dst);
  EXPECT_FALSE(copy());
  EXPECT_TRUE(rec.seen.empty());
}

TEST_F(SessionCopy, WritesOnlyWhatDiffers) {
  copy();
  auto l1 = dst->leaf("l1");
  auto extra = dst->extra();
  dst->countIs("gone", 3);
  dst->countIs("a", 4);
  dst->tagIs("old");
  dst->leafIs("stale", std::string("fir"));
  dst->hitsInc(2);
  src->labelIs("edge");

  Recorder rec(*dst);
  ASSERT_TRUE(copy());
  // Keys the source lacks leave first; the counter steps back to the source's value.
  EXPECT_EQ(rec.seen,
            (std::vector<std::string>{"259", "260", "261 gone", "261 a", "262 old", "263 stale"}));
  EXPECT_EQ(dst->hits(), 7u);
  EXPECT_EQ(dst->count("a"), 1u);
  EXPECT_EQ(dst->leaf("l1"), l1);
  EXPECT_EQ(dst->extra(), extra);
}

TEST_F(SessionCopy, ChildrenAreCopiedInPlaceOrReplacedWhenTheirIdentityDiffers) {
  copy();
  auto l1 = dst->leaf("l1");
  auto l2 = dst->leaf("l2");
  auto extra = dst->extra();

  // A change inside a child alone is a change of the copy.
  src->leaf("l1")->weightIs(6);
  {
    Recorder rec(*dst);
    Recorder child(*l1);
    EXPECT_TRUE(copy());
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_EQ(child.seen, std::vector<std::string>{"259"});
  }
  EXPECT_EQ(dst->leaf("l1"), l1);
  EXPECT_EQ(l1->weight(), 6u);

  // Another kind is another entity: the old one leaves, a finished new one comes.
  src->leafDel("l2");
  src->leafIs("l2", std::string("yew"))->weightIs(3);
  src->extraIs(Zamo::make<Leaf>("other", "ash"));
  Recorder rec(*dst);
  std::vector<std::uint32_t> weightsSeen;
  rec.onChange = [&](Pellix::Change const& c) {
    if (c.attr == 263 && dst->leaf("l2")) weightsSeen.push_back(dst->leaf("l2")->weight());
    if (c.attr == 264 && dst->extra()) weightsSeen.push_back(dst->extra()->weight());
  };
  EXPECT_TRUE(copy());
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"263 l2", "263 l2", "264"}));
  EXPECT_EQ(weightsSeen, (std::vector<std::uint32_t>{3, 0}));
  EXPECT_EQ(dst->leaf("l2")->kind(), "yew");
  EXPECT_EQ(l2->parent(), nullptr);
  EXPECT_EQ(dst->extra()->name(), "other");
  EXPECT_EQ(extra->parent(), nullptr);

  src->extraIs(nullptr);
  EXPECT_TRUE(copy());
  EXPECT_FALSE(dst->extra());
}

TEST_F(SessionCopy, FilterLeavesOutTheNamedAttributesOfTheTopEntityOnly) {
  auto filter = Zamo::create<AttributeFilter>();
  filter->attributeNameIs("label");
  filter->attributeNameIs("enabled");
  src->leaf("l1")->enabledIs(true);
  ASSERT_TRUE(copy(filter));
  EXPECT_FALSE(dst->enabled());
  EXPECT_EQ(dst->label(), "");
  EXPECT_EQ(dst->count("a"), 1u);
  EXPECT_TRUE(dst->leaf("l1")->enabled());

  // Only filtered attributes differ: nothing to do.
  EXPECT_FALSE(copy(filter));
  EXPECT_TRUE(copy(nullptr));
  EXPECT_EQ(dst->label(), "core");
}

TEST_F(SessionCopy, HandlersTakeTheirTypeAtAnyDepth) {
  auto handler = Zamo::create<LeafHandler>();
  copier->handlerIs("SessionTest::Leaf", handler);
  src->leaf("l1")->enabledIs(true);
  ASSERT_TRUE(copy());
  EXPECT_FALSE(dst->leaf("l1")->enabled());
  EXPECT_EQ(dst->leaf("l1")->weight(), 5u);
  EXPECT_EQ(handler->resolved, 3);
  EXPECT_EQ(handler->paths.size(), 3u);
  EXPECT_NE(std::find(handler->paths.begin(), handler->paths.end(), "tree/leaf/l1"),
            handler->paths.end());
  EXPECT_NE(std::find(handler->paths.begin(), handler->paths.end(), "tree/extra"),
            handler->paths.end());

  // The handler's answer is the child's change: a filtered difference is none.
  handler->paths.clear();
  EXPECT_FALSE(copy());
  EXPECT_EQ(handler->paths.size(), 3u);
  EXPECT_EQ(handler->resolved, 3);

  // copyEntity hands the top entity to its handler; doCopyEntityAttrs does not.
  auto leafDst = Zamo::make<Leaf>("d", "oak");
  auto leafSrc = Zamo::make<Leaf>("s", "oak");
  leafSrc->enabledIs(true);
  EXPECT_FALSE(copier->copyEntity(leafDst, leafSrc, "leaf"));
  EXPECT_TRUE(copier->doCopyEntityAttrs(leafDst, leafSrc, "leaf", nullptr));
  EXPECT_TRUE(leafDst->enabled());

  EXPECT_EQ(copier->handlerDel("SessionTest::Leaf"), handler);
  EXPECT_EQ(copier->handlerDel("SessionTest::Leaf"), nullptr);
}

TEST_F(SessionCopy, RefusesWrongAndMissingEntitiesBeforeWriting) {
  auto leaf = Zamo::make<Leaf>("l", "oak");
  auto stray = Zamo::make<Stray>("s");
  Recorder rec(*dst);
  EXPECT_THROW(copier->doCopyEntityAttrs(dst, leaf, "", nullptr), Zamo::ConversionException);
  EXPECT_THROW(copier->copyEntity(leaf, src), Zamo::ConversionException);
  EXPECT_THROW(copier->copyEntity(stray, Zamo::make<Stray>("t")), Zamo::ConversionException);
  EXPECT_THROW(copier->copyEntity(nullptr, src), Zamo::NullPointerException);
  EXPECT_THROW(copier->copyEntity(dst, nullptr), Zamo::NullPointerException);
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_FALSE(dst->enabled());
}

TEST(SessionCopyTypes, AreFoundByNameAndTypeWithTheirChildren) {
  auto const* tree = Cli::Session::copyType("SessionTest::Tree");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree, Cli::Session::copyTypeOf(typeid(Tree)));
  EXPECT_EQ(Cli::Session::copyTypeOf(typeid(Stray)), nullptr);
  // Copying a tree once makes its child type known.
  auto copier = EntityCopy::EntityCopyIs();
  auto a = Zamo::make<Tree>("a");
  a->leafIs("l", std::string("oak"));
  copier->copyEntity(Zamo::make<Tree>("b"), a);
  ASSERT_NE(Cli::Session::copyType("SessionTest::Leaf"), nullptr);
  EXPECT_EQ(Cli::Session::copyType("SessionTest::Leaf")->type, std::type_index(typeid(Leaf)));
}

}  // namespace
