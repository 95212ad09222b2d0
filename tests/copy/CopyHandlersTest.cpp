/*
 * Tests the copy handlers on single entities, without a switch: a source and a destination are set
 * up, a handler copies one onto the other, and the test compares the final flags and the exact
 * order in which the destination published its writes. The order counts because a subscriber reads
 * the entity at the moment of each notification. Further tests cover the filters that initialize
 * fills, the refusal of entities of a wrong type, and the directory that makes, parents and
 * removes the handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowTracker/copy/FlowGroupCopyHandler.h"
#include "FlowTracker/copy/FlowTrackerCopyHandler.h"
#include "FlowTracker/copy/FlowTrackingConfigCopyHandlerDir.h"
#include "model/FlowTracking/FlowGroup.h"
#include "model/FlowTracking/FlowTrackerConfig.h"
#include "platform/entity/Dir.h"
#include "platform/entity/Reflection.h"
#include "platform/session/EntityCopy.h"

namespace {

using namespace FlowTracking;

// Records the flag writes that an entity publishes as "name=value", and the tracker's
// resequencing flag as seen while another attribute changes.
struct FlagRecorder : Pellix::Subscriber {
  // The entity is held by reference and must outlive the recorder. Writes made before this point
  // are not recorded, so tests set up their flags first.
  explicit FlagRecorder(Zamo::Entity const& e)
      : Pellix::Subscriber(&FlagRecorder::deliver, nullptr), entity(e) {
    e.subscriberAdd(*this);
  }
  static void deliver(Pellix::Subscriber& s, Pellix::Change const& c) {
    auto& self = static_cast<FlagRecorder&>(s);
    auto text = [](bool b) { return std::string(b ? "true" : "false"); };
    // Only the tracker is recognised by a checked cast; whatever else is recorded must be a
    // FlowGroup, since the cast further down is unchecked.
    if (auto const* ft = dynamic_cast<FlowTrackerConfig const*>(&self.entity)) {
      switch (c.attr) {
        case FlowTrackerConfig::groupResequencingInProgressAttr::id:
          return self.seen.push_back("inProgress=" + text(ft->groupResequencingInProgress()));
        case FlowTrackerConfig::groupResequencingDoneAttr::id:
          return self.seen.push_back("done=" + text(ft->groupResequencingDone()));
        case FlowTrackerConfig::groupsCommittedAttr::id:
          return self.seen.push_back("committed=" + text(ft->groupsCommitted()));
        case FlowTrackerConfig::groupsCommitInProgressAttr::id:
          return self.seen.push_back("commitInProgress=" + text(ft->groupsCommitInProgress()));
        default:
          // Notes the mark as it stands while an ordinary attribute lands, which lets a case prove
          // that the mark was raised before the copy and not after it.
          return self.seen.push_back("attr, inProgress=" + text(ft->groupResequencingInProgress()));
      }
    }
    auto const& fg = static_cast<FlowGroup const&>(self.entity);
    if (c.attr == FlowGroup::groupCommittedAttr::id)
      self.seen.push_back("committed=" + text(fg.groupCommitted()));
    else
      self.seen.push_back("attr");
  }
  Zamo::Entity const& entity;
  std::vector<std::string> seen;
};

// The cases fill this by position: {false, true, true, false} is a tracker that is done
// resequencing and committed.
struct Flags {
  bool inProgress, done, committed, commitInProgress;
};

void flagsIs(FlowTrackerConfig& ft, Flags f) {
  ft.groupResequencingInProgressIs(f.inProgress);
  ft.groupResequencingDoneIs(f.done);
  ft.groupsCommittedIs(f.committed);
  ft.groupsCommitInProgressIs(f.commitInProgress);
}

class CopyHandlers : public ::testing::Test {
 protected:
  CopyHandlers() {
    Zamo::call(*ftHandler, "initialize");
    Zamo::call(*fgHandler, "initialize");
  }
  // No handler is registered with this copier; the tests call the handlers directly.
  Pellix::Ptr<Cli::Session::EntityCopy> copier = Cli::Session::EntityCopy::EntityCopyIs();
  Pellix::Ptr<FlowTrackingConfigCopyHandlerDir> dir =
      flowTrackingConfigCopyHandlerDirFactory("copy");
  // The handlers are made from dir, so dir has to stay declared before them: members are
  // initialised in order of declaration.
  Pellix::Ptr<FlowTrackerCopyHandler> ftHandler = dir->flowTrackerCopyHandlerIs();
  Pellix::Ptr<FlowGroupCopyHandler> fgHandler = dir->flowGroupCopyHandlerIs();
};

TEST_F(CopyHandlers, TrackerFlagsAreLeftOutOfTheCopyAndWrittenByTheHandler) {
  struct Case {
    char const* what;
    Flags src, dst;
    bool attrChanged;
    // Compared as a whole, so a superfluous write fails a case just as a missing or misplaced one
    // does.
    std::vector<std::string> writes;
    Flags after;
  };
  // In the third case the source is done and an attribute differs: the mark goes up, the attribute
  // lands under it, the mark goes down, done is copied, and committed drops and rises again so
  // that subscribers see an edge although it was true before. In the last case the destination is
  // already committed and nothing differs, so the source's commitInProgress is not taken over.
  std::vector<Case> const cases = {
      {"quiet copy clears a stale resequencing mark",
       {false, false, false, false},
       {true, false, false, false},
       false,
       {"inProgress=false"},
       {false, false, false, false}},
      {"committed source pulses an uncommitted destination",
       {false, false, true, true},
       {false, false, false, false},
       false,
       {"committed=true", "commitInProgress=true"},
       {false, false, true, true}},
      {"finished resequencing with a change",
       {false, true, true, false},
       {false, false, true, false},
       true,
       {"inProgress=true", "attr, inProgress=true", "inProgress=false", "done=true",
        "committed=false", "committed=true"},
       {false, true, true, false}},
      // Left set, the mark would keep the tracker from ever programming its groups again.
      {"finished resequencing without a change ends the mark",
       {false, true, true, false},
       {false, false, true, false},
       false,
       {"inProgress=true", "inProgress=false"},
       {false, false, true, false}},
      {"a change re-drives an uncommitted source",
       {false, false, false, false},
       {false, false, true, false},
       true,
       {"attr, inProgress=false", "committed=false"},
       {false, false, false, false}},
      {"flags alone are no change",
       {false, false, true, true},
       {false, false, true, false},
       false,
       {},
       {false, false, true, false}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    auto src = Zamo::make<FlowTrackerConfig>("ft");
    auto dst = Zamo::make<FlowTrackerConfig>("ft");
    flagsIs(*src, c.src);
    flagsIs(*dst, c.dst);
    // An ordinary attribute outside the filter; it alone makes the two trackers differ in a way
    // that counts as a change.
    if (c.attrChanged) src->tcpStateChangeExportIs(true);
    FlagRecorder rec(*dst);
    // The result follows the attribute alone: the first case writes a flag and still returns
    // false.
    EXPECT_EQ(ftHandler->handleEntity(copier, dst, src, "ft"), c.attrChanged);
    EXPECT_EQ(rec.seen, c.writes);
    EXPECT_EQ(dst->groupResequencingInProgress(), c.after.inProgress);
    EXPECT_EQ(dst->groupResequencingDone(), c.after.done);
    EXPECT_EQ(dst->groupsCommitted(), c.after.committed);
    EXPECT_EQ(dst->groupsCommitInProgress(), c.after.commitInProgress);
    EXPECT_EQ(dst->tcpStateChangeExport(), c.attrChanged);
  }
}

TEST_F(CopyHandlers, GroupEndsCommittedAfterAChangeOrWhenItWasNot) {
  struct Case {
    char const* what;
    bool srcCommitted, dstCommitted, attrChanged, result;
    std::vector<std::string> writes;
  };
  // The first case needs the drop to false, because setting a flag that is already true would show
  // subscribers no edge. The third writes the flag but still reports no change, and in the last an
  // uncommitted source does not uncommit the destination.
  std::vector<Case> const cases = {
      {"changed group pulses",
       true,
       true,
       true,
       true,
       {"attr", "committed=false", "committed=true"}},
      {"unchanged committed group is left alone", true, true, false, false, {}},
      {"uncommitted destination is committed", true, false, false, false, {"committed=true"}},
      {"the source's flag is never read", false, true, false, false, {}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    auto src = Zamo::make<FlowGroup>("g");
    auto dst = Zamo::make<FlowGroup>("g");
    src->groupCommittedIs(c.srcCommitted);
    dst->groupCommittedIs(c.dstCommitted);
    if (c.attrChanged) src->seqnoIs(7);
    FlagRecorder rec(*dst);
    EXPECT_EQ(fgHandler->handleEntity(copier, dst, src, "g"), c.result);
    EXPECT_EQ(rec.seen, c.writes);
    // Holds for every case, whatever the source's flag was.
    EXPECT_TRUE(dst->groupCommitted());
  }
}

TEST_F(CopyHandlers, WithoutInitializeTheFlagsAreCopiedLikeAnyAttribute) {
  auto handler = flowGroupCopyHandlerFactory();
  // A handler made by the factory has no filter until initialize runs.
  EXPECT_FALSE(handler->filteredAttribute());
  auto src = Zamo::make<FlowGroup>("g");
  auto dst = Zamo::make<FlowGroup>("g");
  dst->groupCommittedIs(true);
  FlagRecorder rec(*dst);
  // The source's flag is false by default and the destination's is true. With no filter the copy
  // writes false, which counts as a change, and the handler then commits the group again.
  EXPECT_TRUE(handler->handleEntity(copier, dst, src, "g"));
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"committed=false", "committed=true"}));
}

TEST_F(CopyHandlers, InitializeFillsTheFiltersInOrder) {
  auto names = [](Cli::Session::AttributeFilter const& f) {
    std::vector<std::string> out;
    f.attributeNameAll().keysInto(out);
    return out;
  };
  // The expected names are not in byte order: "groupsCommitInProgress" would sort before
  // "groupsCommitted", as 'I' is less than 't'. Sorting this list would break the comparison.
  EXPECT_EQ(names(*ftHandler->filteredAttribute()),
            (std::vector<std::string>{"groupResequencingDone", "groupResequencingInProgress",
                                      "groupsCommitted", "groupsCommitInProgress"}));
  EXPECT_EQ(names(*fgHandler->filteredAttribute()), std::vector<std::string>{"groupCommitted"});
  EXPECT_EQ(ftHandler->filteredAttribute()->parent(), ftHandler.get());
  EXPECT_TRUE(ftHandler->filteredAttribute()->hasNotificationActive());
}

TEST_F(CopyHandlers, EntitiesOfAnotherTypeAreRefusedBeforeAnyWrite) {
  auto ft = Zamo::make<FlowTrackerConfig>("ft");
  auto g = Zamo::make<FlowGroup>("g");
  // A quiet copy would clear this mark, so a handler that wrote flags before checking types would
  // leave a trace in the recorder.
  ft->groupResequencingInProgressIs(true);
  FlagRecorder rec(*ft);
  // The wrong type is the source in the first two calls and the destination in the third, so both
  // casts are exercised.
  EXPECT_THROW(ftHandler->handleEntity(copier, ft, g, "ft"), Zamo::ConversionException);
  EXPECT_THROW(fgHandler->handleEntity(copier, g, ft, "g"), Zamo::ConversionException);
  EXPECT_THROW(fgHandler->handleEntity(copier, ft, g, "g"), Zamo::ConversionException);
  EXPECT_TRUE(rec.seen.empty());
}

TEST(CopyHandlerDir, MakesAndRemovesItsHandlersOnDemand) {
  auto dir = FlowTrackingConfigCopyHandlerDir::FlowTrackingConfigCopyHandlerDirIs("copy");
  EXPECT_TRUE(dir->hasNotificationActive());
  EXPECT_EQ(dir->nameString(), "copy");
  EXPECT_FALSE(dir->flowGroupCopyHandler());
  std::vector<Pellix::AttrId> published;
  // The callback captures nothing and reaches the list through the subscriber it is handed, which
  // is always a Sub here.
  struct Sub : Pellix::Subscriber {
    explicit Sub(std::vector<Pellix::AttrId>& out)
        : Pellix::Subscriber(
              [](Pellix::Subscriber& s, Pellix::Change const& c) {
                static_cast<Sub&>(s).out.push_back(c.attr);
              },
              nullptr),
          out(out) {}
    std::vector<Pellix::AttrId>& out;
  } sub(published);
  dir->subscriberAdd(sub);

  auto fg = dir->flowGroupCopyHandlerIs();
  // Asking again gives the same handler and publishes nothing, which is why the list below has two
  // entries and not three.
  EXPECT_EQ(dir->flowGroupCopyHandlerIs(), fg);
  auto ft = dir->flowTrackerCopyHandlerIs();
  EXPECT_EQ(fg->parent(), dir.get());
  EXPECT_TRUE(fg->hasNotificationActive());
  EXPECT_FALSE(fg->filteredAttribute());
  // The group handler publishes under 258 and the tracker handler under 259, here in the order
  // they were made.
  EXPECT_EQ(published, (std::vector<Pellix::AttrId>{258, 259}));

  EXPECT_EQ(dir->flowGroupCopyHandlerDel(), fg);
  // Removing a handler that is not there returns null and publishes nothing: the list grows by a
  // single 258.
  EXPECT_EQ(dir->flowGroupCopyHandlerDel(), nullptr);
  EXPECT_EQ(fg->parent(), nullptr);
  EXPECT_EQ(published, (std::vector<Pellix::AttrId>{258, 259, 258}));

  dir->subscriberRemove(sub);
  // The test still holds the tracker handler, so it outlives the directory and must have lost its
  // parent.
  dir = nullptr;
  EXPECT_EQ(ft->parent(), nullptr);

  // The end of a directory removes both handlers through their removers, the group handler
  // first, also when somebody still holds them: neither keeps a parent that is gone.
  auto other = flowTrackingConfigCopyHandlerDirFactory("other");
  auto const heldFg = other->flowGroupCopyHandlerIs();
  auto const heldFt = other->flowTrackerCopyHandlerIs();
  published.clear();
  // Subscribed after both handlers were made, so the list holds just what the directory publishes
  // as it ends.
  other->subscriberAdd(sub);
  other = nullptr;
  EXPECT_EQ(published, (std::vector<Pellix::AttrId>{258, 259}));
  EXPECT_EQ(heldFg->parent(), nullptr);
  EXPECT_EQ(heldFt->parent(), nullptr);
}

TEST(CopyHandlerDir, IsMadeByNameWithTheNameAlone) {
  auto parent = Zamo::make<Zamo::Dir>("session");
  auto made = parent->createEntity("FlowTracking::FlowTrackingConfigCopyHandlerDir", "copy");
  auto dir = Pellix::ptrCast<FlowTrackingConfigCopyHandlerDir>(made);
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->name(), "copy");
  EXPECT_TRUE(dir->hasNotificationActive());
  // The name is the sole argument accepted; a second one is refused, not ignored.
  EXPECT_THROW(Zamo::createByName("FlowTracking::FlowTrackingConfigCopyHandlerDir",
                                  {std::string("copy"), 1}),
               Zamo::ConversionException);
  auto handler = Zamo::createByName("FlowTracking::FlowTrackerCopyHandler");
  ASSERT_TRUE(Pellix::ptrCast<FlowTrackerCopyHandler>(handler));
}

}  // namespace
