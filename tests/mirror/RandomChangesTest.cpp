/*
 * Puts three kinds of mirrors through 20 rounds of 100 random writes and compares source and copy
 * after each round. Each test builds its entities, hooks a recorder onto the copy, creates the
 * mirror, and hands rounds() its change, mark and comparison functions. The writes are made on the
 * test's thread, while the recorder hooks run on the consumer's. The two threads meet in one
 * atomic: a hook stores the round number with release order and rounds() loads it with acquire
 * order before it reads the copy. Teardown goes through end() for each mirror and then
 * consumer.stop(), while the locals used by the hooks still exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <random>
#include <string>

#include "FlowTracker/mirror/ConfigReqMirror.h"
#include "FlowTracker/mirror/HwConfigMirror.h"
#include "FlowTracker/mirror/HwStatusMirror.h"
#include "FlowTracker/mirror/VrfIdMapMirror.h"
#include "tests/mirror/MirrorFixture.h"

// Seeded random changes to each mirror's source while a real consumer thread applies them; after
// each round the copy equals the source in every mirrored attribute. A marker written last in a
// round tells the test, through a watcher of the copy on the consumer thread, that the round has
// been applied.

namespace {

using MirrorTest::Recorder;

class RandomChanges : public ::testing::Test {
 protected:
  // Drained only in rounds(), on the test's own thread and after the marker has been written.
  Pellix::Ptr<Vumo::TaskSchedulerRoot> producer = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  MirrorTest::ConsumerThread consumer;
  // The seed is fixed and gtest builds a new fixture for each test, so a test draws the same
  // numbers whichever tests ran before it. Adding or removing a pick() shifts every later draw of
  // that test.
  std::mt19937 rng{20261229};
  // The latest round the consumer has reported. It starts at 0, so round numbers start at 1: a
  // round 0 would count as applied before anything was sent.
  std::atomic<std::uint32_t> applied{0};

  // Gives 0 to n - 1, so pick(8) == 0 holds about one time in eight. n must not be 0, because the
  // remainder would be undefined.
  std::uint32_t pick(std::uint32_t n) { return rng() % n; }

  // Runs `rounds` rounds of `changes` random changes, each round closed by `mark(round)`.
  template <class Change, class Mark, class Same>
  void rounds(int rounds, int changes, Change change, Mark mark, Same same) {
    for (std::uint32_t round = 1; round <= std::uint32_t(rounds); ++round) {
      // Nothing is drained between these changes, so one entry can be created, altered and deleted
      // again before the producer's tasks run.
      for (int i = 0; i < changes; ++i) change();
      mark(round);
      // A failed ASSERT here leaves rounds() but not the calling test, which still goes on to
      // end() and stops the consumer.
      ASSERT_TRUE(producer->drain());
      // Testing for equality is enough because the next marker is not written until this one has
      // been seen, so the value cannot run past the round.
      ASSERT_TRUE(MirrorTest::waitFor([&] {
        return applied.load(std::memory_order_acquire) == round;
      })) << "round "
          << round << ": a wake-up was lost";
      // Reads the copy on the test's thread. The acquire load above makes what the consumer wrote
      // before its release store visible here.
      ASSERT_TRUE(same()) << "round " << round;
    }
  }
  // The handshake, and the wait until the consumer has released the mirror. The consumer is
  // stopped before anything it wrote is touched again.
  template <class M>
  void end(Pellix::Ptr<M>& mirror) {
    // The preparation comes before the notification, and the test's own reference goes last. While
    // that reference is held the live count cannot reach 0 and the wait below would time out.
    mirror->prepareNotifyConsumerToCleanup();
    mirror->notifyConsumerToCleanupInternal();
    mirror = nullptr;
    // The count is kept per type, so the wait also needs every other object of type M to be gone.
    ASSERT_TRUE(MirrorTest::waitFor([] { return Zamo::allocTrackTypeInfo<M>().live() == 0; }));
  }
};

// Names come from pools of three at each level (t0 to t2, e0 to e2, c0 to c2), so the draws keep
// hitting the same entries and mix creation, update, deletion and re-creation under one name.
TEST_F(RandomChanges, HardwareConfiguration) {
  using namespace HwFlowTracking;
  auto src = Zamo::create<Config>("hw");
  auto dst = Zamo::create<Config>("copy");
  Recorder watcher(*dst);
  Config* copy = dst.get();
  // The hook is set before the mirror exists, so it is not being assigned while the consumer
  // thread may call it.
  watcher.hook = [&, copy](Pellix::Change const& c) {
    // The sample rate carries the round number. change() must leave it alone, or a stray value
    // would be taken for a round.
    if (c.attr == Config::sampleRateAttr::id)
      applied.store(copy->sampleRate(), std::memory_order_release);
  };
  auto mirror = xtConfigSmFactory(src, dst, consumer.loop(), "RandomHwConfig");

  auto change = [&] {
    std::string const t = "t" + std::to_string(pick(3));
    auto tracker = src->hwFtConfig(t);
    // A missing tracker is created at once, without drawing pick(8); an existing one is deleted
    // one time in eight. A deleted t1 therefore stays away until t1 is drawn again.
    if (!tracker || pick(8) == 0) {
      if (tracker) {
        src->hwFtConfigDel(t);
      } else {
        // The id is 1, 2 or 3, so a tracker can come back under its old name with another id,
        // which same() would notice.
        src->hwFtConfigIs(t, FlowTracking::FtId(1 + pick(3)));
      }
      return;
    }
    // Draws 0 to 3 write the tracker itself; 4 and 5 go on to one of its exporters.
    switch (pick(6)) {
      case 0:
        tracker->mplsExportIs(pick(2));
        return;
      case 1:
        tracker->inactiveTimeoutIs(FlowTracking::InactiveTimeout(3000 + pick(1000)));
        return;
      case 2:
        tracker->activeIntervalIs(FlowTracking::ActiveInterval(1000 + pick(1000)));
        return;
      case 3:
        tracker->flowTableSizeIs(FlowTracking::FlowTableSize(pick(100)));
        return;
      default:
        break;
    }
    std::string const e = "e" + std::to_string(pick(3));
    auto exporter = tracker->expConfig(e);
    if (!exporter || pick(8) == 0) {
      if (exporter) {
        tracker->expConfigDel(e);
      } else {
        tracker->expConfigIs(e);
      }
      return;
    }
    std::string const c = "c" + std::to_string(pick(3));
    switch (pick(6)) {
      case 0:
        exporter->vrfNameIs(L3::VrfName("v" + std::to_string(pick(3))));
        break;
      case 1:
        exporter->rxPort4Is(std::uint16_t(pick(5)));
        break;
      case 2:
        exporter->exporter6ReadyIs(pick(2));
        break;
      case 3:
        exporter->collectorIpAndPortIs(c, Pakto::IpAndPort(Pakto::IpAddr(pick(9)), 2055));
        break;
      case 4:
        // The name is not looked up first, so this also covers deleting a collector that is not
        // there.
        exporter->collectorIpAndPortDel(c);
        break;
      default:
        exporter->collectorIp6AndPortIs(
            c, Pakto::Ip6AndPort(Pakto::Ip6Addr(), std::uint16_t(pick(9))));
        break;
    }
  };
  // Equal sizes plus a match for each source key rule out extra entries in the copy. With t0 in
  // the source and t0 and t1 in the copy, the lookups would all succeed and only the size check
  // fails.
  auto same = [&] {
    if (src->swExport() != dst->swExport()) return false;
    if (src->hwFtConfigAll().size() != dst->hwFtConfigAll().size()) return false;
    for (auto const& te : src->hwFtConfigAll()) {
      auto const& a = te.value;
      auto b = dst->hwFtConfig(te.key);
      if (!b || !(a->ftId() == b->ftId()) || a->mplsExport() != b->mplsExport() ||
          !(a->inactiveTimeout() == b->inactiveTimeout()) ||
          !(a->activeInterval() == b->activeInterval()) ||
          !(a->flowTableSize() == b->flowTableSize()) ||
          a->expConfigAll().size() != b->expConfigAll().size()) {
        return false;
      }
      for (auto const& ee : a->expConfigAll()) {
        auto const& x = ee.value;
        auto y = b->expConfig(ee.key);
        if (!y || !(x->vrfName() == y->vrfName()) || x->rxPort4() != y->rxPort4() ||
            x->exporter6Ready() != y->exporter6Ready() ||
            x->collectorIpAndPortAll().size() != y->collectorIpAndPortAll().size() ||
            x->collectorIp6AndPortAll().size() != y->collectorIp6AndPortAll().size()) {
          return false;
        }
        for (auto const& ce : x->collectorIpAndPortAll()) {
          if (!(y->collectorIpAndPort(ce.key) == ce.value)) return false;
        }
        for (auto const& ce : x->collectorIp6AndPortAll()) {
          if (!(y->collectorIp6AndPort(ce.key) == ce.value)) return false;
        }
      }
    }
    return true;
  };
  rounds(
      20, 100, change, [&](std::uint32_t round) { src->sampleRateIs(round); }, same);
  end(mirror);
  consumer.stop();  // the watcher of the copy goes after the consumer has
}

TEST_F(RandomChanges, HardwareStatus) {
  using namespace HwFlowTracking;
  auto src = Zamo::create<Status>("hw");
  auto dst = Zamo::create<Status>("copy");
  Recorder watcher(*dst);
  Status* copy = dst.get();
  watcher.hook = [&, copy](Pellix::Change const& c) {
    if (c.attr == Status::sampleRateAttr::id)
      applied.store(copy->sampleRate(), std::memory_order_release);
  };
  auto mirror = xtStatusSmFactory(src, dst, consumer.loop(), "RandomHwStatus");

  auto change = [&] {
    // Half of the changes go to trackers and their flow groups, the other half to templates.
    if (pick(2)) {
      std::string const t = "t" + std::to_string(pick(3));
      auto tracker = src->hwFtStatus(t);
      if (!tracker || pick(8) == 0) {
        if (tracker) {
          src->hwFtStatusDel(t);
        } else {
          src->hwFtStatusIs(t);
        }
        return;
      }
      if (pick(3) == 0) {
        tracker->inactiveTimeoutIs(FlowTracking::InactiveTimeout(3000 + pick(100)));
        return;
      }
      std::string const g = "g" + std::to_string(pick(3));
      auto fg = tracker->hwFgStatus(g);
      if (!fg || pick(8) == 0) {
        if (fg) {
          tracker->hwFgStatusDel(g);
        } else {
          tracker->hwFgStatusIs(g);
        }
        return;
      }
      switch (pick(4)) {
        case 0:
          fg->seqnoIs(pick(9));
          break;
        case 1:
          fg->genIdIs(pick(9));
          break;
        case 2:
          // Ids 0 to 7 are added here and removed in the default case without a lookup, so
          // repeated additions and removals of absent ids occur too.
          fg->hwFgIdIs(std::uint16_t(pick(8)));
          break;
        default:
          fg->hwFgIdDel(std::uint16_t(pick(8)));
          break;
      }
      return;
    }
    // Ids 256 to 258; IPFIX reserves the numbers below 256.
    Ipfix::TemplateId const id(std::uint16_t(256 + pick(3)));
    auto tpl = src->templateStatus(id);
    if (!tpl || pick(8) == 0) {
      if (tpl) {
        src->templateStatusDel(id);
      } else {
        src->templateStatusIs(id);
      }
      return;
    }
    std::uint32_t const k = pick(4);
    // Looked up before the switch and used only by its default case, where a missing entry makes
    // the draw a no-op.
    auto entry = tpl->templateEntry(k);
    switch (pick(6)) {
      case 0:
        tpl->templateNameIs("n" + std::to_string(pick(3)));
        break;
      case 1:
        tpl->genIdIs(pick(9));
        break;
      case 2:
        tpl->templateEntryIs(k, Ipfix::recordTypeTemplate);
        break;
      case 3:
        tpl->templateEntryDel(k);
        break;
      default:
        if (entry) entry->fieldLenIs(pick(64));
        break;
    }
  };
  auto same = [&] {
    if (src->hwFtStatusAll().size() != dst->hwFtStatusAll().size() ||
        src->templateStatusAll().size() != dst->templateStatusAll().size()) {
      return false;
    }
    for (auto const& te : src->hwFtStatusAll()) {
      auto b = dst->hwFtStatus(te.key);
      if (!b || !(te.value->inactiveTimeout() == b->inactiveTimeout()) ||
          te.value->hwFgStatusAll().size() != b->hwFgStatusAll().size()) {
        return false;
      }
      for (auto const& ge : te.value->hwFgStatusAll()) {
        auto y = b->hwFgStatus(ge.key);
        if (!y || ge.value->seqno() != y->seqno() || ge.value->genId() != y->genId() ||
            ge.value->hwFgIdAll().size() != y->hwFgIdAll().size()) {
          return false;
        }
        for (auto id : ge.value->hwFgIdAll()) {
          // Membership is tested one way only; the equal sizes checked above make that enough for
          // equal sets.
          if (!y->hwFgIdAll().contains(id)) return false;
        }
      }
    }
    for (auto const& te : src->templateStatusAll()) {
      auto b = dst->templateStatus(te.key);
      if (!b || te.value->templateName() != b->templateName() || te.value->genId() != b->genId() ||
          te.value->templateEntryAll().size() != b->templateEntryAll().size()) {
        return false;
      }
      for (auto const& ee : te.value->templateEntryAll()) {
        auto y = b->templateEntry(ee.key);
        if (!y || ee.value->fieldLen() != y->fieldLen()) return false;
      }
    }
    return true;
  };
  rounds(
      20, 100, change, [&](std::uint32_t round) { src->sampleRateIs(round); }, same);
  end(mirror);
  consumer.stop();  // the watcher of the copy goes after the consumer has
}

TEST_F(RandomChanges, VrfIdMapAndConfigRequests) {
  using namespace Vrf::VrfIdMap;
  auto src = Zamo::create<Status>("vrf");
  auto dst = Zamo::create<Status>("copy");
  auto reqSrc = Zamo::create<FlowTracking::ConfigReq>("req");
  auto reqDst = Zamo::create<FlowTracking::ConfigReq>("reqCopy");
  // Each mirror has its own queue: a round is applied once both markers are in. The watchers run
  // on the consumer thread, one at a time.
  std::uint32_t vrfSeen = 0;
  std::uint32_t reqSeen = 0;
  // The smaller number is the round both mirrors have reached: with vrfSeen at 5 and reqSeen at 4
  // this stores 4, and the request marker then raises it to 5.
  auto seen = [&] { applied.store(std::min(vrfSeen, reqSeen), std::memory_order_release); };
  Recorder reqWatcher(*reqDst);
  FlowTracking::ConfigReq* reqCopy = reqDst.get();
  // No filter on the attribute is needed, since mark() is the only writer of the request source.
  reqWatcher.hook = [&, reqCopy](Pellix::Change const&) {
    reqSeen = std::uint32_t(reqCopy->clearCounters().requestTime());
    seen();
  };
  Recorder watcher(*dst);
  Status* copy = dst.get();
  // Lies outside the ids 0 to 15 that change() draws, so no random change overwrites or deletes
  // the marker.
  VrfId const markerId(1000000);
  watcher.hook = [&, copy, markerId](Pellix::Change const& c) {
    // Other entries must be turned away before the parsing below: std::stoul throws on a name such
    // as "vrf42".
    if (!(*static_cast<VrfId const*>(c.key) == markerId)) return;
    vrfSeen = std::uint32_t(std::stoul(std::string(copy->vrfIdToName(markerId).name())));
    seen();
  };
  auto reqMirror = FlowTracking::xtConfigReqSmFactory(reqSrc, reqDst, consumer.loop(), "RandomReq");
  auto mirror = xtStatusSmFactory(src, dst, consumer.loop(), "RandomVrf");

  auto change = [&] {
    VrfId const id(pick(16));
    if (pick(3) == 0)
      src->vrfIdToNameDel(id);
    else
      src->vrfIdToNameIs(VrfEntry(id, "vrf" + std::to_string(pick(100))));
  };
  auto same = [&] {
    if (src->vrfIdToNameTable().size() != dst->vrfIdToNameTable().size()) return false;
    // forEach goes through a callback that cannot return from same(), so the result is gathered
    // here; once it is false, the && skips further lookups.
    bool equal = true;
    src->vrfIdToNameTable().forEach(
        [&](VrfId const& k, VrfEntry const& v) { equal = equal && dst->vrfIdToName(k) == v; });
    return equal && reqDst->clearCounters() == reqSrc->clearCounters();
  };
  auto mark = [&](std::uint32_t round) {
    reqSrc->clearCountersIs(FlowTracking::ClearCountersReq("t", "", double(round)));
    src->vrfIdToNameIs(VrfEntry(markerId, std::to_string(round)));
  };
  rounds(20, 100, change, mark, same);
  end(reqMirror);
  end(mirror);
  // The fixture's consumer is destroyed after this body's locals, so its thread must be stopped
  // here, while the watchers and the counters they capture still exist.
  consumer.stop();
}

}  // namespace
