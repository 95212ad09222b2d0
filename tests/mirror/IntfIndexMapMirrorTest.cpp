/*
 * Keeps one interface index map equal to another across two event loops, and checks the order, the
 * wake-ups and the end of that link. Changes in the source become records in a queue, a kick task
 * on the producer's side wakes the consumer, and the consumer applies the records through a holder
 * and a destination machine. The first tests run both sides on one thread and step them with
 * pump(); later ones use a real consumer thread. An orderly end is a handshake: the owner
 * prepares, notifies, and the consumer's cleanup gives up the last hold. Live object counts show
 * that nothing stays behind.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FlowTracker/mirror/IntfIndexMapMirror.h"
#include "platform/entity/Reflection.h"
#include "platform/runtime/KickFifoTask.h"
#include "tests/mirror/MirrorFixture.h"

namespace {

using FlowTracking::IntfIndexMap;
using FlowTracking::IntfIndexMapSyncInfo;
using MirrorTest::Recorder;
using Pakto::IntfId;

// The two attributes a Recorder sees on the copy, one for each direction of the map. Comparing
// lists of them checks the order of the changes and not only the result.
constexpr Pellix::AttrId kIndex = IntfIndexMap::intfIndexAttr::id;
constexpr Pellix::AttrId kId = IntfIndexMap::intfIdAttr::id;

// Fills the fields of the index direction alone; the id direction keeps its defaults.
IntfIndexMapSyncInfo record(std::uint32_t code, std::string const& key, std::uint32_t index) {
  IntfIndexMapSyncInfo r;
  r.updateTypeIs(code);
  r.intfIndexKeyIs(IntfId(key));
  r.intfIndexIs(index);
  return r;
}

// With equal sizes one pass is enough: if every key of a is in b with the same value, b has no
// room for a further key. contains() is asked first, so the answer does not depend on what a
// lookup of an absent key returns.
bool sameMaps(IntfIndexMap const& a, IntfIndexMap const& b) {
  if (a.intfIndexAll().size() != b.intfIndexAll().size()) return false;
  if (a.intfIdAll().size() != b.intfIdAll().size()) return false;
  for (auto const& e : a.intfIndexAll()) {
    if (!b.intfIndexAll().contains(e.key) || b.intfIndex(e.key) != e.value) return false;
  }
  for (auto const& e : a.intfIdAll()) {
    if (!b.intfIdAll().contains(e.key) || b.intfId(e.key) != e.value) return false;
  }
  return true;
}

class IntfIndexMapMirror : public MirrorTest::OneThread {
 protected:
  Pellix::Ptr<IntfIndexMap> src = IntfIndexMap::IntfIndexMapIs();
  Pellix::Ptr<IntfIndexMap> dst = IntfIndexMap::IntfIndexMapIs();

  Pellix::Ptr<FlowTracking::XtIntfIndexMapSm> build() {
    return FlowTracking::xtIntfIndexMapSmFactory(src, dst, loop, "IntfIndexMapMirror");
  }
};

TEST_F(IntfIndexMapMirror, InitialCopyArrivesThroughTheConsumerInSourceOrder) {
  src->intfIndexIs(IntfId("Ethernet1"), 11);
  src->intfIndexIs(IntfId("Ethernet2"), 12);
  src->intfIdIs(11, IntfId("Ethernet1"));
  // Subscribed before the mirror is built, so that the initial entries are seen arriving one by
  // one.
  Recorder seen(*dst);

  auto mirror = build();
  runTasks();
  EXPECT_TRUE(seen.ids.empty()) << "nothing is applied before the consumer's loop runs";

  pump();
  // The index direction is copied completely before the id direction starts.
  EXPECT_EQ(seen.ids, (std::vector<Pellix::AttrId>{kIndex, kIndex, kId}));
  EXPECT_TRUE(sameMaps(*src, *dst));
}

TEST_F(IntfIndexMapMirror, ChangesFollowInOrderAndEmptyingSendsOneDelPerKey) {
  auto mirror = build();
  src->intfIndexIs(IntfId("Ethernet1"), 1);
  src->intfIndexIs(IntfId("Ethernet1"), 2);  // the index of an id changes
  src->intfIdIs(2, IntfId("Ethernet1"));
  src->intfIndexIs(IntfId("Ethernet3"), 3);
  // Added and deleted before the consumer has run at all. Were the two records swapped on the way,
  // Ethernet3 would stay in the copy.
  src->intfIndexDel(IntfId("Ethernet3"));
  pump();
  EXPECT_TRUE(sameMaps(*src, *dst));
  EXPECT_EQ(dst->intfIndex(IntfId("Ethernet1")), 2u);
  EXPECT_FALSE(dst->intfIndexAll().contains(IntfId("Ethernet3")));

  Recorder seen(*dst);
  src->intfIndexIs(IntfId("Ethernet4"), 4);
  pump();
  // Ethernet4 has already arrived and been recorded. The list starts again here, so it holds the
  // effect of clear() alone.
  seen.ids.clear();
  src->clear();
  pump();
  // Ethernet1 and Ethernet4 leave the index direction and the key 2 leaves the other: three
  // deletes for three keys.
  EXPECT_EQ(seen.ids, (std::vector<Pellix::AttrId>{kIndex, kIndex, kId}));
  EXPECT_TRUE(dst->intfIndexAll().empty());
  EXPECT_TRUE(dst->intfIdAll().empty());
}

TEST_F(IntfIndexMapMirror, OneProducerTurnIsOneWakeUpAndSuspendedKicksResume) {
  auto mirror = build();
  // Lets the wake-up for the initial copy pass before counting begins.
  pump();
  struct Wakeups : Pellix::Subscriber {
    Wakeups() : Pellix::Subscriber(&Wakeups::on, nullptr) {}
    static void on(Pellix::Subscriber& s, Pellix::Change const&) { ++static_cast<Wakeups&>(s).n; }
    int n = 0;
  } wakeups;
  mirror->event()->subscriberAdd(wakeups);

  src->intfIndexIs(IntfId("Ethernet1"), 1);
  src->intfIndexIs(IntfId("Ethernet2"), 2);
  pump();
  // Two changes, one wake-up: the kick is shared by everything queued before it runs, and the
  // consumer then empties the queue in one go.
  EXPECT_EQ(wakeups.n, 1);
  EXPECT_TRUE(sameMaps(*src, *dst));

  // Holds back the kick. The change is still queued, but nobody tells the consumer about it.
  mirror->signalSm()->suspendSchedulingKickFifoTaskForTestIs(true);
  src->intfIndexIs(IntfId("Ethernet3"), 3);
  pump();
  EXPECT_EQ(wakeups.n, 1);
  EXPECT_FALSE(dst->intfIndexAll().contains(IntfId("Ethernet3")));
  // Lifting the suspension has to make up for the missed kick by itself, since no further change
  // follows that could start one.
  mirror->signalSm()->suspendSchedulingKickFifoTaskForTestIs(false);
  pump();
  EXPECT_EQ(wakeups.n, 2);
  EXPECT_TRUE(sameMaps(*src, *dst));
  // The counter is declared after the mirror and so is destroyed before it; it leaves the event
  // while both still exist.
  mirror->event()->subscriberRemove(wakeups);
}

TEST_F(IntfIndexMapMirror, HandshakeAppliesWhatWasQueuedThenReleasesEverything) {
  // The thread's kick task belongs to the thread, not to a mirror: it is left out of the count.
  auto live = [] {
    return Zamo::AllocTrackTypeInfo::liveTotal() -
           Zamo::allocTrackTypeInfo<Vumo::CrossThread::KickFifoTask>().live();
  };
  std::int64_t const before = live();
  {
    auto mirror = build();
    src->intfIndexIs(IntfId("Ethernet1"), 1);
    // The mirror now holds a reference to itself, which keeps it alive until the consumer has
    // finished, whatever the owner does in the meantime.
    mirror->prepareNotifyConsumerToCleanup();
    EXPECT_TRUE(mirror->selfReference());
    mirror->notifyConsumerToCleanupInternal();
    mirror->notifyConsumerToCleanupInternal();  // a second call changes nothing
    src->intfIndexIs(IntfId("Ethernet2"), 2);   // the source machine is gone
    pump();
    EXPECT_FALSE(mirror->selfReference());
    // Ethernet1 was queued ahead of the notification and is still applied. Ethernet2 came after it
    // and never leaves the source.
    EXPECT_EQ(dst->intfIndex(IntfId("Ethernet1")), 1u);
    EXPECT_FALSE(dst->intfIndexAll().contains(IntfId("Ethernet2")));
  }
  pump();
  EXPECT_EQ(live(), before);

  // The owner lets go first: the consumer's cleanup releases the mirror.
  {
    // The owner's pointer ends with this block, before any pump. From there on only the self
    // reference keeps the mirror alive, and the consumer's cleanup drops it in the pump below.
    auto mirror = build();
    mirror->prepareNotifyConsumerToCleanup();
    mirror->notifyConsumerToCleanupInternal();
  }
  pump();
  EXPECT_EQ(live(), before);
}

TEST_F(IntfIndexMapMirror, NullInputsAreRefusedAtTheFactory) {
  EXPECT_THROW(FlowTracking::xtIntfIndexMapSmFactory(nullptr, dst, loop, "m"),
               Zamo::NullPointerException);
  EXPECT_THROW(FlowTracking::xtIntfIndexMapSmFactory(src, nullptr, loop, "m"),
               Zamo::NullPointerException);
}

// The destination side alone: the holder's de-duplication and the deferred reset.
TEST_F(IntfIndexMapMirror, HolderDropsRepeatsUntilTheResetTaskHasRun) {
  auto holder = FlowTracking::intfIndexMapSyncInfoHolderFactory();
  auto sm = FlowTracking::intfIndexMapXtDstSmFactory("Copy", holder, dst);
  Recorder seen(*dst);
  int applied = 0;
  seen.hook = [&](Pellix::Change const&) { ++applied; };

  auto const add = record(1000, "Ethernet1", 7);
  auto const del = record(1001, "Ethernet1", 0);
  holder->syncInfoIs(add);
  ASSERT_TRUE(sm->resetSyncInfoTask());
  EXPECT_EQ(sm->resetSyncInfoTask()->taskName(), "Copy;ResetSyncInfo");
  EXPECT_EQ(sm->resetSyncInfoTask()->taskPriority(), 4);
  holder->syncInfoIs(del);  // reset at once after the first record: applied
  holder->syncInfoIs(del);  // held still: dropped, and an absent key publishes nothing anyway
  // Three records went in and two changes came out: one add and one delete.
  EXPECT_EQ(applied, 2);
  holder->syncInfoIs(add);
  holder->syncInfoIs(add);  // dropped by the holder
  EXPECT_EQ(dst->intfIndex(IntfId("Ethernet1")), 7u);
  // Runs the deferred reset, after which the holder no longer remembers the last add.
  runTasks();
  dst->intfIndexDel(IntfId("Ethernet1"));
  // Deleting the entry by hand also went through the hook, so the count starts again.
  applied = 0;
  holder->syncInfoIs(add);  // after the reset the same record is applied again
  EXPECT_EQ(applied, 1);

  struct Case {
    std::uint32_t code;
    bool handled;
  };
  // A code outside the known set is answered with false and raises nothing. The record is handled
  // once on arrival and once more by the direct call, which is the one that returns the answer.
  for (auto c :
       {Case{1000, true}, Case{1003, true}, Case{0, false}, Case{3001, false}, Case{1004, false}}) {
    holder->resetSyncInfo();
    holder->syncInfoIs(record(c.code, "Ethernet9", 9));
    EXPECT_EQ(sm->handleSyncInfo(), c.handled) << c.code;
  }
}

TEST(IntfIndexMapSyncInfoText, PrintsAndParsesEveryField) {
  IntfIndexMapSyncInfo const def;
  EXPECT_FALSE(bool(def));
  EXPECT_EQ(Zamo::toStrep(def),
            "Value('FlowTracking::IntfIndexMapSyncInfo', ** {'updateType': 0, 'intfIndex': 0, "
            "'intfIndexKey': '', 'intfId': '', 'intfIdKey': 0})");
  auto r = record(1000, "Ethernet1", 5);
  r.intfIdIs(IntfId("Ethernet2"));
  r.intfIdKeyIs(6);
  EXPECT_TRUE(bool(r));
  // The constructor takes its arguments in the order of the printed text: type, index, index key,
  // id, id key. Two neighbours have the same type, so swapping them would compile without notice.
  EXPECT_EQ(IntfIndexMapSyncInfo(1000u, 5u, IntfId("Ethernet1"), IntfId("Ethernet2"), 6u), r);
  auto const text = FlowTracking::valueToStrep(r);
  Zamo::CharRange in(text);
  EXPECT_EQ(IntfIndexMapSyncInfo(in), r);
  // The text has to be used up completely; a single trailing blank is refused.
  EXPECT_THROW(Zamo::fromStrep<IntfIndexMapSyncInfo>(text + " "), Zamo::ParseException);
  // Printing by type name, with the value wrapped in std::any, has to give the same text as the
  // typed function.
  EXPECT_EQ(Zamo::Reflection::type("FlowTracking::IntfIndexMapSyncInfo").print(std::any(r)), text);
  EXPECT_NE(Zamo::Reflection::findType("FlowTracking::XtIntfIndexMapSm"), nullptr);
}

// A real consumer thread: random changes while it runs, and many build-and-handshake rounds in
// both release orders with records in flight.
class IntfIndexMapAcrossThreads : public ::testing::Test {
 protected:
  // The test's own thread is the producer, and its scheduled work, the kicks among it, runs when a
  // test calls drain().
  Pellix::Ptr<Vumo::TaskSchedulerRoot> producer = Vumo::TaskSchedulerRoot::findOrCreateScheduler();

  // The copy is written only on the consumer thread: a marker entry written last tells the test
  // that everything before it has been applied.
  static void watchForMarker(Pellix::Ptr<IntfIndexMap> const& dst, std::atomic<std::uint32_t>& seen,
                             std::unique_ptr<Recorder>& recorder) {
    recorder = std::make_unique<Recorder>(*dst);
    IntfIndexMap* copy = dst.get();
    // Runs on the consumer thread and holds a plain pointer to the copy and a reference to the
    // counter, so both must outlive the recorder. The release store pairs with the acquire load in
    // the tests: whoever reads the new marker also sees every change to the copy made before it.
    recorder->hook = [copy, &seen](Pellix::Change const& c) {
      // The key comes as an untyped pointer. The attribute is checked first, because only for the
      // index direction does it point to an interface id.
      if (c.attr == kIndex && *static_cast<IntfId const*>(c.key) == IntfId("marker")) {
        seen.store(copy->intfIndex(IntfId("marker")), std::memory_order_release);
      }
    };
  }
};

TEST_F(IntfIndexMapAcrossThreads, RandomChangesEndInAnEqualCopy) {
  MirrorTest::ConsumerThread consumer;
  auto src = IntfIndexMap::IntfIndexMapIs();
  auto dst = IntfIndexMap::IntfIndexMapIs();
  std::atomic<std::uint32_t> marker{0};
  std::unique_ptr<Recorder> recorder;
  watchForMarker(dst, marker, recorder);
  // A fixed seed gives the same changes on every run, so a failing round can be repeated.
  std::mt19937 rng(20261229);
  for (int i = 0; i < 50; ++i) src->intfIndexIs(IntfId("Ethernet" + std::to_string(i)), i);

  auto mirror = FlowTracking::xtIntfIndexMapSmFactory(src, dst, consumer.loop(), "Random");
  for (std::uint32_t round = 1; round <= 20; ++round) {
    for (int i = 0; i < 200; ++i) {
      // Keys run from 0 to 63, while the source starts with 0 to 49: some changes meet existing
      // entries and others make new ones or delete what is absent.
      auto const k = rng() % 64;
      IntfId const id("Ethernet" + std::to_string(k));
      switch (rng() % 4) {
        case 0:
          src->intfIndexIs(id, rng() % 1000);
          break;
        case 1:
          src->intfIndexDel(id);
          break;
        case 2:
          src->intfIdIs(k, id);
          break;
        default:
          src->intfIdDel(k);
          break;
      }
    }
    // Written last in the round and with a new value each time, so the marker for round 5 cannot
    // be mistaken for that of round 4.
    src->intfIndexIs(IntfId("marker"), round);
    ASSERT_TRUE(producer->drain());
    ASSERT_TRUE(MirrorTest::waitFor([&] {
      return marker.load(std::memory_order_acquire) == round;
    })) << "round "
        << round << ": a wake-up was lost";
    // The copy belongs to the consumer thread and may be read here only because the marker was the
    // last record queued and nothing more is sent until the next round.
    ASSERT_TRUE(sameMaps(*src, *dst)) << "round " << round;
  }
  mirror->prepareNotifyConsumerToCleanup();
  mirror->notifyConsumerToCleanupInternal();
  mirror = nullptr;
  // The consumer must still be running at this point, for its cleanup is what releases the mirror.
  // The recorder goes after the stop, when no callback can be using it any more.
  ASSERT_TRUE(MirrorTest::waitFor(
      [] { return Zamo::allocTrackTypeInfo<FlowTracking::XtIntfIndexMapSm>().live() == 0; }));
  consumer.stop();
  recorder.reset();
}

TEST_F(IntfIndexMapAcrossThreads, BuildAndHandshakeRoundsReleaseEverything) {
  // Creates this thread's kick task before counting. It outlives the mirrors, and made later it
  // would look like a leak.
  Thread::XtThreadSpecificGlobals::getKickFifoTask();
  std::int64_t const before = Zamo::AllocTrackTypeInfo::liveTotal();
  {
    MirrorTest::ConsumerThread consumer;
    auto src = IntfIndexMap::IntfIndexMapIs();
    for (int i = 0; i < 8; ++i) src->intfIndexIs(IntfId("Ethernet" + std::to_string(i)), i);
    for (int round = 0; round < 2000; ++round) {
      auto dst = IntfIndexMap::IntfIndexMapIs();
      auto mirror = FlowTracking::xtIntfIndexMapSmFactory(src, dst, consumer.loop(), "Round");
      src->intfIndexIs(IntfId("Ethernet0"), std::uint32_t(round));  // a kick is pending
      // Every fourth round the owner skips the preparation: the notification alone is enough.
      if (round % 4 != 3) mirror->prepareNotifyConsumerToCleanup();
      mirror->notifyConsumerToCleanupInternal();
      if (round % 2) {
        // The owner lets go after the consumer's callback: the mirror dies here.
        ASSERT_TRUE(MirrorTest::waitFor([&] { return mirror->references() == 1; }))
            << "round " << round << ": the cleanup never reached the consumer";
      }
      mirror = nullptr;
      ASSERT_TRUE(producer->drain());
      // In even rounds the last reference is dropped on the consumer's side, at a time this thread
      // cannot know, so it waits for the live count to reach zero before the next mirror is built.
      if (round % 2 == 0) {
        ASSERT_TRUE(MirrorTest::waitFor([&] {
          return Zamo::allocTrackTypeInfo<FlowTracking::XtIntfIndexMapSm>().live() == 0;
        })) << "round "
            << round << ": the consumer never released the mirror";
      }
    }
    consumer.stop();
  }
  EXPECT_EQ(Zamo::AllocTrackTypeInfo::liveTotal(), before);
}

TEST_F(IntfIndexMapAcrossThreads, MirrorDroppedAfterItsConsumerStoppedFreesAll) {
  Thread::XtThreadSpecificGlobals::getKickFifoTask();
  std::int64_t const before = Zamo::AllocTrackTypeInfo::liveTotal();
  {
    MirrorTest::ConsumerThread consumer;
    auto src = IntfIndexMap::IntfIndexMapIs();
    auto dst = IntfIndexMap::IntfIndexMapIs();
    std::atomic<std::uint32_t> marker{0};
    std::unique_ptr<Recorder> recorder;
    watchForMarker(dst, marker, recorder);
    auto mirror = FlowTracking::xtIntfIndexMapSmFactory(src, dst, consumer.loop(), "Stopped");
    src->intfIndexIs(IntfId("marker"), 1);
    ASSERT_TRUE(producer->drain());
    // Waiting for the marker makes sure that the consumer has really worked through records before
    // it is stopped.
    ASSERT_TRUE(MirrorTest::waitFor([&] { return marker.load(std::memory_order_acquire) == 1; }));
    consumer.stop();
    src->intfIndexIs(IntfId("Ethernet1"), 1);  // queued for a consumer that is gone
    ASSERT_TRUE(producer->drain());
    // No handshake takes place here. Dropping the last pointer has to free the mirror together
    // with the record that nobody will read.
    mirror = nullptr;
    recorder.reset();
  }
  EXPECT_EQ(Zamo::AllocTrackTypeInfo::liveTotal(), before);
}

}  // namespace
