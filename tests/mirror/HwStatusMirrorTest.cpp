/*
 * Mirrors a hardware status tree, trackers with their groups on one side and templates with their
 * entries on the other, and checks what travels and what arrives. The source machine writes coded
 * records into a holder while it is built and after each change; the destination machine reads
 * them and uses the keys to choose between the tracker and the template branch. Some tests collect
 * the source's records, one feeds the destination by hand, and others run both ends through a
 * mirror and pump the loop before looking at the copy. The last test covers the printed form and
 * its range checks.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FlowTracker/mirror/HwStatusMirror.h"
#include "tests/mirror/MirrorFixture.h"

namespace {

using namespace HwFlowTracking;
using Ipfix::TemplateId;

// The records a source machine sends, in order, caught from a holder it writes directly.
struct Records : Pellix::Subscriber {
  explicit Records(Pellix::Ptr<StatusSyncInfoHolder> const& h)
      : Pellix::Subscriber(&Records::on, nullptr), holder(h) {
    h->subscriberAdd(*this);
  }
  // Runs inside the write to the holder, so a hook can change the producer in the middle of a
  // copy. The record passed to the hook lives in the vector, and such a change may append another
  // record and move it. A hook therefore has to finish reading the record before it changes
  // anything.
  static void on(Pellix::Subscriber& s, Pellix::Change const&) {
    auto& r = static_cast<Records&>(s);
    r.records.push_back(r.holder->syncInfo());
    if (r.hook) r.hook(r.records.back());
  }
  std::vector<std::uint32_t> codes() const {
    std::vector<std::uint32_t> c;
    for (auto const& r : records) c.push_back(r.updateType());
    return c;
  }
  Pellix::Ptr<StatusSyncInfoHolder> holder;
  std::vector<StatusSyncInfo> records;
  std::function<void(StatusSyncInfo const&)> hook;
};

class HwStatusMirror : public MirrorTest::OneThread {
 protected:
  HwStatusMirror() {
    src->sampleRateIs(100);
    auto t1 = src->hwFtStatusIs("t1");
    t1->inactiveTimeoutIs(FlowTracking::InactiveTimeout(20000));
    auto g1 = t1->hwFgStatusIs("g1");
    g1->seqnoIs(10);
    // Group g1 has two ids, which makes two 1004 records in the full copy; g2 has none and sends
    // none.
    g1->hwFgIdIs(7);
    g1->hwFgIdIs(9);
    src->hwFtStatusIs("t2")->hwFgStatusIs("g2");
    auto tpl = src->templateStatusIs(TemplateId(256));
    tpl->templateNameIs("v4");
    // The keys go in out of order on purpose, so that key order and insertion order differ. The
    // length is twice the key, which lets a test tell the entries apart: entry 3 has length 6.
    for (std::uint32_t k : {5u, 1u, 3u})
      tpl->templateEntryIs(k, Ipfix::recordTypeTemplate)->fieldLenIs(k * 2);
  }
  Pellix::Ptr<Status> src = Zamo::create<Status>("hw");
  Pellix::Ptr<Status> dst = Zamo::create<Status>("copy");
};

TEST_F(HwStatusMirror, BuildingSendsTheTreeDepthFirstWithEntriesInKeyOrder) {
  auto holder = statusSyncInfoHolderFactory();
  Records seen(holder);
  // A reactor on the producer removes entry 3 while the record of entry 1 goes out.
  seen.hook = [&](StatusSyncInfo const& r) {
    if (r.updateType() == 3004 && r.templateEntryKey() == 1)
      src->templateStatus(TemplateId(256))->templateEntryDel(3);
  };
  // The whole tree is sent during this call, and the hook fires within it.
  auto sm = statusXtSrcSmFactory(nullptr, holder, src);
  EXPECT_EQ(seen.codes(),
            (std::vector<std::uint32_t>{5001, 5002, 5003,                                      //
                                        5004, 4001, 4002, 4003, 1001, 1002, 1003, 1004, 1004,  // t1
                                        5004, 4001, 4002, 4003, 1001, 1002, 1003,              // t2
                                        5006, 3001, 3002, 3003,     // the template
                                        3004,                       // entry 1,
                                        3005,                       // 3 removed then
                                        2002, 2003, 2004,           // entry 1's fields
                                        3004, 2002, 2003, 2004}));  // entry 5
  std::vector<std::uint32_t> entryKeys;
  // Code 3004 announces an entry. The walk was about to reach entry 3 when the hook removed it:
  // its delete goes out between the announcement of entry 1 and the fields of entry 1, and the
  // walk goes on with 5. Entry 3 itself is never announced.
  for (auto const& r : seen.records) {
    if (r.updateType() == 3004) entryKeys.push_back(r.templateEntryKey());
  }
  EXPECT_EQ(entryKeys, (std::vector<std::uint32_t>{1, 5}));

  seen.records.clear();
  src->hwFtStatus("t1")->hwFgStatus("g1")->hwFgIdIs(12);
  src->hwFtStatusDel("t2");
  // Deleting t2 takes one record, with nothing sent for the group g2 beneath it. A delete carries
  // the key and no object.
  ASSERT_EQ(seen.codes(), (std::vector<std::uint32_t>{1004, 5005}));
  EXPECT_EQ(seen.records[0].hwFgIdKey(), 12);
  EXPECT_EQ(seen.records[0].hwFtStatusKey(), "t1");
  EXPECT_EQ(seen.records[0].hwFgStatusKey(), "g1");
  EXPECT_EQ(seen.records[1].hwFtStatusKey(), "t2");
  EXPECT_FALSE(seen.records[1].hwFtStatus());
}

TEST_F(HwStatusMirror, TheCopyFollowsTheTree) {
  auto mirror = xtStatusSmFactory(src, dst, loop, "HwStatusCopy");
  pump();
  EXPECT_EQ(dst->sampleRate(), 100u);
  auto g1 = dst->hwFtStatus("t1")->hwFgStatus("g1");
  ASSERT_TRUE(g1);
  EXPECT_EQ(dst->hwFtStatus("t1")->inactiveTimeout().value(), 20000u);
  EXPECT_EQ(g1->seqno(), 10u);
  EXPECT_EQ(g1->hwFgIdAll().size(), 2u);
  ASSERT_TRUE(dst->hwFtStatus("t2"));
  auto tpl = dst->templateStatus(TemplateId(256));
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->templateName(), "v4");
  EXPECT_EQ(tpl->templateEntry(3)->fieldLen(), 6u);
  EXPECT_EQ(tpl->templateEntry(3)->recordType(), Ipfix::recordTypeTemplate);

  // Both changes to t1 are queued before the consumer runs. The id leaves the group first and then
  // the tracker goes, so the copy shows only the end state.
  src->hwFtStatus("t1")->hwFgStatus("g1")->hwFgIdDel(7);
  src->templateStatus(TemplateId(256))->templateEntry(5)->flowKeyIs(true);
  src->hwFtStatusDel("t1");
  pump();
  EXPECT_FALSE(dst->hwFtStatus("t1"));
  // tpl was fetched before the changes, so the template was updated in place, and the loss of the
  // tracker did not touch the template branch.
  EXPECT_TRUE(tpl->templateEntry(5)->flowKey());
  mirror->prepareNotifyConsumerToCleanup();
  mirror->notifyConsumerToCleanupInternal();
  pump();
}

// Entries whose key names nothing still get their fields, and a tracker named "" does not take
// the templates' records.
TEST_F(HwStatusMirror, EntryZeroAndTheUnnamedTrackerAreMirroredWhole) {
  // Key values that could be taken for "no key" are put in on purpose: an empty tracker name,
  // entry number 0 and an unusual template id. A test for an empty key would drop their fields.
  src->hwFtStatusIs("")->inactiveTimeoutIs(FlowTracking::InactiveTimeout(9000));
  src->templateStatus(TemplateId(256))
      ->templateEntryIs(0, Ipfix::recordTypeTemplate)
      ->fieldLenIs(44);
  src->templateStatusIs(TemplateId(7))->lenIs(3);  // an id that is not a valid template id
  auto mirror = xtStatusSmFactory(src, dst, loop, "HwStatusCopy");
  pump();
  ASSERT_TRUE(dst->hwFtStatus(""));
  EXPECT_EQ(dst->hwFtStatus("")->inactiveTimeout().value(), 9000u);
  EXPECT_EQ(dst->templateStatus(TemplateId(256))->templateEntry(0)->fieldLen(), 44u);
  // Template 256 still gets its name although the copy now has a tracker named "". An empty
  // tracker key alone must not decide where a record goes.
  EXPECT_EQ(dst->templateStatus(TemplateId(256))->templateName(), "v4");
  ASSERT_TRUE(dst->templateStatus(TemplateId(7)));
  EXPECT_EQ(dst->templateStatus(TemplateId(7))->len(), 3u);
  mirror->prepareNotifyConsumerToCleanup();
  mirror->notifyConsumerToCleanupInternal();
  pump();
}

TEST_F(HwStatusMirror, RoutingByKeysAndReplacedIdentities) {
  auto holder = statusSyncInfoHolderFactory();
  auto sm = statusXtDstSmFactory("Copy", holder, dst);
  // Resets the holder directly, so no scheduled task has to run between two records.
  auto give = [&](StatusSyncInfo const& r) {
    holder->resetSyncInfo();
    holder->syncInfoIs(r);
  };
  StatusSyncInfo addT;
  addT.updateTypeIs(5004);
  addT.hwFtStatusKeyIs("t1");
  // An Add carries the object as well as the key, here a tracker made apart from both trees.
  addT.hwFtStatusIs(Zamo::make<FtStatus>("t1"));
  give(addT);
  StatusSyncInfo addTpl;
  addTpl.updateTypeIs(5006);
  addTpl.templateStatusKeyIs(TemplateId(300));
  addTpl.templateStatusIs(Zamo::make<Ipfix::TemplateStatus>(TemplateId(300)));
  give(addTpl);

  // Both keys set: the tracker takes it.
  StatusSyncInfo both;
  both.updateTypeIs(4001);
  both.hwFtStatusKeyIs("t1");
  both.templateStatusKeyIs(TemplateId(300));
  both.inactiveTimeoutIs(FlowTracking::InactiveTimeout(4000));
  give(both);
  EXPECT_EQ(dst->hwFtStatus("t1")->inactiveTimeout().value(), 4000u);

  struct Case {
    std::uint32_t code;
    std::string tracker;
    std::uint16_t tpl;
    bool handled;
  };
  // Only the third row finds a receiver, template 300 added above. The first and last rows name
  // nothing that exists, and "t9" is a tracker that was never added. All three are reported as not
  // handled and raise no error.
  for (auto const& c : {Case{9999, "", 0xFFFF, false}, Case{4001, "t9", 0xFFFF, false},
                        Case{3001, "", 300, true}, Case{3001, "", 0xFFFF, false}}) {
    StatusSyncInfo r;
    r.updateTypeIs(c.code);
    r.hwFtStatusKeyIs(c.tracker);
    r.templateStatusKeyIs(TemplateId(c.tpl));
    give(r);
    holder->resetSyncInfo();
    holder->syncInfoIs(r);
    // give() has already delivered the record once. It is put in again and handled by a direct
    // call, because only that call returns the verdict.
    EXPECT_EQ(sm->handleSyncInfo(), c.handled) << c.code << " '" << c.tracker << "' " << c.tpl;
  }

  // An Add for an entry held with another record type replaces it.
  StatusSyncInfo addEntry;
  addEntry.updateTypeIs(3004);
  addEntry.templateStatusKeyIs(TemplateId(300));
  addEntry.templateEntryKeyIs(9);
  addEntry.templateEntryIs(Zamo::make<Ipfix::FtTemplateEntry>(9, Ipfix::recordTypeTemplate));
  give(addEntry);
  // The key stays 9 and only the record type differs, so finding the key is not enough to keep the
  // entry that is there.
  addEntry.templateEntryIs(Zamo::make<Ipfix::FtTemplateEntry>(9, Ipfix::recordTypeOptionsTemplate));
  give(addEntry);
  EXPECT_EQ(dst->templateStatus(TemplateId(300))->templateEntry(9)->recordType(),
            Ipfix::recordTypeOptionsTemplate);
}

TEST(StatusSyncInfoText, DefaultsPrintAndParseBack) {
  StatusSyncInfo const def;
  // Emptiness is judged against the defaults and not against zero: this record counts as empty
  // although its timeouts are 15000 and 300000.
  EXPECT_FALSE(bool(def));
  EXPECT_EQ(def.inactiveTimeout().value(), 15000u);
  EXPECT_EQ(def.activeInterval().value(), 300000u);
  EXPECT_FALSE(bool(def.templateStatusKey()));
  auto const text = HwFlowTracking::valueToStrep(def);
  EXPECT_EQ(Zamo::fromStrep<StatusSyncInfo>(text), def);
  std::ostringstream printed;
  printed << def;
  EXPECT_EQ(printed.str(), text);
  auto const at = text.find("'inactiveTimeout': ");
  ASSERT_NE(at, std::string::npos);
  auto bad = text;
  // Exchanges the whole field, name and value, up to the comma before the next one. The text
  // remains well formed, and the only thing wrong with it is the value 1.
  bad.replace(at, text.find(", 'activeInterval'") - at,
              "'inactiveTimeout': Value('FlowTracking::InactiveTimeout', ** {'value': 1})");
  try {
    Zamo::fromStrep<StatusSyncInfo>(bad);
    FAIL() << "an inactive timeout of 1 parsed";
  } catch (Zamo::RangeException const& e) {
    EXPECT_NE(std::string(e.what()).find("inactiveTimeout"), std::string::npos) << e.what();
  }
}

}  // namespace
