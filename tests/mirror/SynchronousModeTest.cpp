/*
 * Runs mirrors without a consumer loop, so a write to the source has updated the copy by the time
 * the setter returns. The mode comes from an environment variable set during static
 * initialization, before a container is first built, and it must stay set between tests.
 * Everything happens on the test's thread, so the checks follow the writes directly, and watchers
 * of the copy run nested inside the source's setter. The scheduler is drained only for what is
 * left at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FlowTracker/mirror/ConfigReqMirror.h"
#include "FlowTracker/mirror/HwConfigMirror.h"
#include "FlowTracker/mirror/IntfIndexMapMirror.h"
#include "tests/mirror/MirrorFixture.h"

namespace {

// Every container class of this binary decides its mode at its first build: synchronous.
int const synchronous = ::setenv("MIRDO_BREADTH_TEST", "", 1);

using FlowTracking::IntfIndexMap;
using MirrorTest::Recorder;
using Pakto::IntfId;

class SynchronousMirror : public ::testing::Test {
 protected:
  Pellix::Ptr<Vumo::TaskSchedulerRoot> scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  void TearDown() override { ASSERT_TRUE(scheduler->drain()); }
};

TEST_F(SynchronousMirror, ChangesReachTheCopyBeforeTheirNotificationReturns) {
  // setenv returns 0 on success; without the variable the rest of the test would not be in
  // synchronous mode.
  ASSERT_EQ(synchronous, 0);
  auto src = IntfIndexMap::IntfIndexMapIs();
  auto dst = IntfIndexMap::IntfIndexMapIs();
  // Written before the mirror exists, to check that the factory itself brings over what the source
  // already holds.
  src->intfIndexIs(IntfId("Ethernet1"), 1);
  auto mirror = FlowTracking::xtIntfIndexMapSmFactory(src, dst, nullptr, "Sync");
  EXPECT_FALSE(mirror->signalSm());
  EXPECT_FALSE(mirror->event());
  EXPECT_EQ(dst->intfIndex(IntfId("Ethernet1")), 1u);
  src->intfIdIs(1, IntfId("Ethernet1"));
  EXPECT_EQ(dst->intfId(1), IntfId("Ethernet1"));

  // The variable is read again for every record: without it nothing is forwarded.
  ::unsetenv("MIRDO_BREADTH_TEST");
  // This write is dropped, not postponed: the copy still lacks Ethernet2 after the variable is
  // back.
  src->intfIndexIs(IntfId("Ethernet2"), 2);
  ::setenv("MIRDO_BREADTH_TEST", "", 1);
  EXPECT_FALSE(dst->intfIndexAll().contains(IntfId("Ethernet2")));
}

TEST_F(SynchronousMirror, TheSourceHolderDropsARepeatedRecord) {
  auto src = Zamo::create<FlowTracking::ConfigReq>("req");
  auto dst = Zamo::create<FlowTracking::ConfigReq>("copy");
  auto mirror = FlowTracking::xtConfigReqSmFactory(src, dst, nullptr, "Sync");
  // Watches the holder between source and copy, so it counts the records passed on and not the
  // writes to the source.
  Recorder forwarded(*mirror->syncInfoHolderSrc());
  src->clearCountersIs(FlowTracking::ClearCountersReq("t1", "", 1.0));
  // Calling the handler directly makes it run even if the source does not publish an equal value.
  mirror->srcSm()->handle_clearCounters();  // the same value again
  EXPECT_EQ(forwarded.ids.size(), 1u);
  // Only the request time differs, 2.0 after 1.0, and that is enough for a second record.
  src->clearCountersIs(FlowTracking::ClearCountersReq("t1", "", 2.0));
  EXPECT_EQ(forwarded.ids.size(), 2u);
  EXPECT_EQ(dst->clearCounters().requestTime(), 2.0);
}

TEST_F(SynchronousMirror, TheCleanupPairDropsTheSourceAndLeavesNothingBehind) {
  // Taken before the block, whose end releases the entities and the mirror so that the totals can
  // be compared.
  std::int64_t const before = Zamo::AllocTrackTypeInfo::liveTotal();
  {
    auto src = IntfIndexMap::IntfIndexMapIs();
    auto dst = IntfIndexMap::IntfIndexMapIs();
    auto mirror = FlowTracking::xtIntfIndexMapSmFactory(src, dst, nullptr, "Sync");
    mirror->notifyConsumerToCleanupInternal();  // without the preparation: harmless
    mirror->prepareNotifyConsumerToCleanup();
    mirror->notifyConsumerToCleanupInternal();
    // The test still holds the mirror here, so these check that the cleanup itself dropped both
    // references.
    EXPECT_FALSE(mirror->srcSm());
    EXPECT_FALSE(mirror->selfReference());
    src->intfIndexIs(IntfId("Ethernet1"), 1);
    EXPECT_TRUE(dst->intfIndexAll().empty());
  }
  // Runs queued work before counting, because such work can still hold references.
  ASSERT_TRUE(scheduler->drain());
  EXPECT_EQ(Zamo::AllocTrackTypeInfo::liveTotal(), before);
}

// A watcher of the copy that writes the source while a record is applied.
TEST_F(SynchronousMirror, WritesOfTheSourceFromAWatcherOfTheCopyFollowInOrder) {
  auto src = IntfIndexMap::IntfIndexMapIs();
  auto dst = IntfIndexMap::IntfIndexMapIs();
  Recorder watcher(*dst);
  std::vector<std::string> seen;
  watcher.hook = [&](Pellix::Change const& c) {
    auto const& key = *static_cast<IntfId const*>(c.key);
    seen.push_back(key.stringValue());
    // The nested write happens inside the outer write of A. The test on the key ends the
    // recursion, as the notification for B writes nothing.
    if (key == IntfId("A")) src->intfIndexIs(IntfId("B"), 2);
  };
  auto mirror = FlowTracking::xtIntfIndexMapSmFactory(src, dst, nullptr, "Sync");
  src->intfIndexIs(IntfId("A"), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(dst->intfIndex(IntfId("B")), 2u);
}

TEST_F(SynchronousMirror, AnEntryReplacedByAWatcherIsTheOneStillWatched) {
  using namespace HwFlowTracking;
  auto src = Zamo::create<Config>("hw");
  auto dst = Zamo::create<Config>("copy");
  Recorder watcher(*dst);
  bool replaced = false;
  watcher.hook = [&](Pellix::Change const& c) {
    if (c.attr != Config::hwFtConfigAttr::id || replaced) return;
    // Set before the two writes below, because they change the same attribute and re-enter this
    // hook.
    replaced = true;
    src->hwFtConfigDel("T");
    src->hwFtConfigIs("T", FlowTracking::FtId(2));
  };
  auto mirror = xtConfigSmFactory(src, dst, nullptr, "Sync");
  // The hook swaps the entry during this call, so `first` ends up holding the replaced entry with
  // id 1 while the source has the one with id 2.
  auto first = src->hwFtConfigIs("T", FlowTracking::FtId(1));
  ASSERT_TRUE(replaced);
  ASSERT_TRUE(dst->hwFtConfig("T"));
  EXPECT_EQ(dst->hwFtConfig("T")->ftId(), FlowTracking::FtId(2));
  // One source state machine is left, for the new entry; one still attached to `first` would make
  // it two.
  EXPECT_EQ(Zamo::allocTrackTypeInfo<FtConfigXtSrcSm>().live(), 1);

  first->mplsExportIs(true);  // the replaced entry: nobody watches it any more
  EXPECT_FALSE(dst->hwFtConfig("T")->mplsExport());
  // The same write through the current entry does arrive, so the false above is due to the entry
  // and not to the attribute.
  src->hwFtConfig("T")->mplsExportIs(true);
  EXPECT_TRUE(dst->hwFtConfig("T")->mplsExport());
}

}  // namespace
