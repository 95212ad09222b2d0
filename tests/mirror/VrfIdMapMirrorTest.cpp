#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FlowTracker/mirror/ConfigReqMirror.h"
#include "FlowTracker/mirror/VrfIdMapMirror.h"
#include "platform/entity/Reflection.h"
#include "tests/mirror/MirrorFixture.h"

namespace {

using namespace Vrf::VrfIdMap;

struct Records : Pellix::Subscriber {
  explicit Records(Pellix::Ptr<StatusSyncInfoHolder> const& h)
      : Pellix::Subscriber(&Records::on, nullptr), holder(h) {
    h->subscriberAdd(*this);
  }
  static void on(Pellix::Subscriber& s, Pellix::Change const&) {
    auto& r = static_cast<Records&>(s);
    r.records.push_back(r.holder->syncInfo());
  }
  Pellix::Ptr<StatusSyncInfoHolder> holder;
  std::vector<StatusSyncInfo> records;
};

class VrfIdMapMirror : public MirrorTest::OneThread {
 protected:
  VrfIdMapMirror() {
    for (std::uint32_t id : {3u, 1u, 2u})
      src->vrfIdToNameIs(VrfEntry(VrfId(id), "vrf" + std::to_string(id)));
  }
  // Makes the reads of `kind` find the table corrupt, from the `nth` such read on (counting 1).
  void corruptFrom(Brisko::Read kind, int nth) {
    auto count = std::make_shared<int>(0);
    src->vrfIdToNameTable().corruptionCheckIs(
        [kind, nth, count](Brisko::Read r) { return r == kind && ++*count >= nth; });
  }
  Pellix::Ptr<Status> src = Zamo::create<Status>("vrf");
  Pellix::Ptr<Status> dst = Zamo::create<Status>("copy");
  Pellix::Ptr<StatusSyncInfoHolder> holder = statusSyncInfoHolderFactory();
};

TEST_F(VrfIdMapMirror, TheCopyFollowsTheTable) {
  auto mirror = xtStatusSmFactory(src, dst, loop, "VrfCopy");
  pump();
  EXPECT_EQ(dst->vrfIdToNameTable().size(), 3u);
  EXPECT_EQ(dst->vrfIdToName(VrfId(2)).name(), "vrf2");
  src->vrfIdToNameDel(VrfId(2));
  src->vrfIdToNameIs(VrfEntry(VrfId(1), "blue"));
  pump();
  EXPECT_FALSE(dst->vrfIdToNameTable().contains(VrfId(2)));
  EXPECT_EQ(dst->vrfIdToName(VrfId(1)).name(), "blue");
  mirror->prepareNotifyConsumerToCleanup();
  mirror->notifyConsumerToCleanupInternal();
  pump();
}

TEST_F(VrfIdMapMirror, AWalkThatMeetsCorruptionStopsAndTheMirrorStillComesUp) {
  corruptFrom(Brisko::Read::next, 1);
  Records seen(holder);
  auto sm = statusXtSrcSmFactory(nullptr, holder, src);
  ASSERT_EQ(seen.records.size(), 1u);
  EXPECT_EQ(seen.records[0].updateType(), 1001u);
  EXPECT_EQ(seen.records[0].vrfIdToName().name(), "vrf1");
  EXPECT_EQ(src->vrfIdToNameTable().corruptionReports(), 1u);
  EXPECT_EQ(src->vrfIdToNameTable().lastCorruption(), "table corrupt at next entry");
}

TEST_F(VrfIdMapMirror, CorruptReadsNeverRemoveOrMisplaceAnEntry) {
  auto sm = statusXtSrcSmFactory(nullptr, holder, src);
  Records seen(holder);  // ahead of the destination machine, which resets the holder
  auto dstSm = statusXtDstSmFactory("Copy", holder, dst);

  // A presence test that finds corruption counts as present: an Add, never a Del.
  corruptFrom(Brisko::Read::lookup, 1);
  src->vrfIdToNameIs(VrfEntry(VrfId(9), "nine"));
  ASSERT_FALSE(seen.records.empty());
  EXPECT_EQ(seen.records.back().updateType(), 1001u);
  // ...and the value read that also failed sent the table's default entry, which the copy does
  // not store under another key.
  EXPECT_EQ(seen.records.back().vrfIdToName().vrfId(), VrfId(VrfId::invalidVrfId));
  EXPECT_FALSE(dst->vrfIdToNameTable().contains(VrfId(VrfId::invalidVrfId)));
  EXPECT_GE(src->vrfIdToNameTable().corruptionReports(), 2u);

  // Only the presence test fails: the entry itself travels.
  src->vrfIdToNameTable().corruptionCheckIs([n = 0](Brisko::Read) mutable { return ++n == 1; });
  src->vrfIdToNameIs(VrfEntry(VrfId(9), "nueve"));
  EXPECT_EQ(seen.records.back().updateType(), 1001u);
  EXPECT_EQ(dst->vrfIdToName(VrfId(9)).name(), "nueve");

  // The presence test fails, but the value read finds the key cleanly gone: it is removed.
  auto& table = src->vrfIdToNameTable();
  table.corruptionCheckIs([&table, failed = false](Brisko::Read) mutable {
    if (failed || table.contains(VrfId(9))) return false;  // the first read once it is gone
    return failed = true;
  });
  auto const reports = table.corruptionReports();
  src->vrfIdToNameDel(VrfId(9));
  EXPECT_EQ(table.corruptionReports(), reports + 1);
  EXPECT_EQ(seen.records.back().updateType(), 1002u);
  EXPECT_EQ(seen.records.back().vrfIdToNameKey(), VrfId(9));
  EXPECT_FALSE(dst->vrfIdToNameTable().contains(VrfId(9)));

  // An Add is stored under its entry's own id, whatever key the record names; only the default
  // entry standing in for another key is refused.
  StatusSyncInfo add;
  add.updateTypeIs(1001);
  add.vrfIdToNameIs(VrfEntry(VrfId(5), "five"));
  add.vrfIdToNameKeyIs(VrfId(7));
  holder->syncInfoIs(add);
  EXPECT_EQ(dst->vrfIdToName(VrfId(5)).name(), "five");
  EXPECT_FALSE(dst->vrfIdToNameTable().contains(VrfId(7)));
}

TEST(VrfEntry, NamesUpToTheCapacityAreCopiedWhole) {
  VrfEntry full(VrfId(1), std::string(101, 'n'));
  std::vector<VrfEntry> copies{full};
  EXPECT_EQ(copies[0].name().size(), 101u);
  EXPECT_THROW(VrfEntry(VrfId(1), std::string(102, 'n')), Zamo::RangeException);
  VrfEntry damaged(VrfId(2));
  damaged.rawLengthIs(102);
  try {
    std::vector<VrfEntry> copies{damaged};
    FAIL() << "a stored length of 102 was copied";
  } catch (Zamo::RangeException const& e) {
    EXPECT_EQ(std::string(e.what()), "length 102 > capacity 101 not allowed");
  }
  StatusSyncInfo const def;
  EXPECT_EQ(Zamo::fromStrep<StatusSyncInfo>(Vrf::VrfIdMap::valueToStrep(def)), def);
  EXPECT_NE(Vrf::VrfIdMap::valueToStrep(def).find("16777215"), std::string::npos);
}

// A record field whose text does not parse is a range error that names the field, down to the
// nested field at fault.
TEST(MirrorRecordText, AFieldThatDoesNotParseNamesTheField) {
  StatusSyncInfo record;
  record.vrfIdToNameIs(VrfEntry(VrfId(5), "blue"));
  std::string text = Vrf::VrfIdMap::valueToStrep(record);
  text.replace(text.find("'blue'"), 6, "blue");
  try {
    Zamo::fromStrep<StatusSyncInfo>(text);
    FAIL() << text;
  } catch (Zamo::RangeException const& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("vrfIdToName: name: expected a quoted string"));
  }
  try {
    Zamo::fromStrep<FlowTracking::ConfigReqSyncInfo>(
        "Value('FlowTracking::ConfigReqSyncInfo', ** {'updateType': 1001, 'clearCounters': x})");
    FAIL();
  } catch (Zamo::RangeException const& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("clearCounters: expected 'Value("));
  }
}

TEST(ConfigReqMirror, EveryRequestReachesTheCopy) {
  auto scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  auto src = Zamo::create<FlowTracking::ConfigReq>("req");
  auto dst = Zamo::create<FlowTracking::ConfigReq>("copy");
  auto holder = FlowTracking::configReqSyncInfoHolderFactory();
  int records = 0;
  MirrorTest::Recorder seen(*holder);
  seen.hook = [&](Pellix::Change const&) { ++records; };
  auto dstSm = FlowTracking::configReqXtDstSmFactory("Copy", holder, dst);
  auto srcSm = FlowTracking::configReqXtSrcSmFactory(nullptr, holder, src);
  EXPECT_EQ(records, 1) << "one record when built, even for the default request";

  FlowTracking::ClearCountersReq const req("t1", "Ethernet1", 12.5);
  src->clearCountersIs(req);
  EXPECT_EQ(dst->clearCounters(), req);

  FlowTracking::ConfigReqSyncInfo other;
  other.updateTypeIs(1000);
  holder->resetSyncInfo();
  holder->syncInfoIs(other);
  EXPECT_FALSE(dstSm->handleSyncInfo());
  EXPECT_EQ(Zamo::fromStrep<FlowTracking::ConfigReqSyncInfo>(
                FlowTracking::valueToStrep(FlowTracking::ConfigReqSyncInfo())),
            FlowTracking::ConfigReqSyncInfo());
  ASSERT_TRUE(scheduler->drain());
}

}  // namespace

namespace {

TEST(MirrorModules, EveryMirrorClassIsKnownByName) {
  auto const modules = Zamo::zamoModules();
  for (char const* m : {"NotifyingFlowTrackingTypes_XtGen", "NotifyingHwFlowTrackingTypes_XtGen",
                        "NotifyingVrfIdTypes_XtGen"}) {
    EXPECT_NE(std::find(modules.begin(), modules.end(), m), modules.end()) << m;
  }
  for (std::string p :
       {"FlowTracking::IntfIndexMap", "FlowTracking::ConfigReq", "Vrf::VrfIdMap::Status",
        "HwFlowTracking::Config", "HwFlowTracking::Status"}) {
    auto const ns = p.substr(0, p.rfind("::") + 2);
    auto const name = p.substr(p.rfind("::") + 2);
    for (auto const& t :
         {p + "SyncInfo", p + "SyncInfoHolder", p + "XtSrcSm", p + "XtDstSm",
          p + "CrossThreadNotifyBase", p + "CrossThreadNotifierSm", p + "CrossThreadNotifieeSm",
          ns + "Xt" + name + "Sm", ns + "Xt" + name + "SignalSm"}) {
      EXPECT_NE(Zamo::Reflection::findType(t), nullptr) << t;
    }
    auto const& container = Zamo::Reflection::type(ns + "Xt" + name + "Sm");
    for (char const* op : {"oneShotHighPrioEventIs", "handleInitialized", "handleDestroy"}) {
      EXPECT_NO_THROW(container.operation(op)) << p << " " << op;
    }
    EXPECT_NO_THROW(Zamo::Reflection::type(p + "SyncInfoHolder").operation("resetSyncInfo")) << p;
  }
  for (char const* t :
       {"HwFlowTracking::FtConfigXtSrcSm", "HwFlowTracking::ExporterConfigXtDstSm",
        "HwFlowTracking::IpfixFtTemplateEntryXtSrcSm", "HwFlowTracking::FgStatusXtDstSm"}) {
    EXPECT_NE(Zamo::Reflection::findType(t), nullptr) << t;
  }
  auto holder = Zamo::createByName("FlowTracking::ConfigReqSyncInfoHolder");
  EXPECT_EQ(holder->fwkType(), "FlowTracking::ConfigReqSyncInfoHolder");
  auto& typed = dynamic_cast<FlowTracking::ConfigReqSyncInfoHolder&>(*holder);
  FlowTracking::ConfigReqSyncInfo r;
  r.updateTypeIs(1001);
  typed.syncInfoIs(r);
  ASSERT_EQ(typed.syncInfo(), r);
  Zamo::call(*holder, "resetSyncInfo");
  EXPECT_EQ(typed.syncInfo(), FlowTracking::ConfigReqSyncInfo());
}

}  // namespace
