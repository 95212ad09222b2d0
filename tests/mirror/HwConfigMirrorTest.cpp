/*
 * Copies a hardware flow-tracking configuration from one tree to another and checks both halves of
 * the way. A source machine turns each change into a coded record in a holder, and a destination
 * machine reads the holder and applies the record to the copy. The keys in a record lead it down
 * the tree, first to a tracker and then to an exporter. The source is tested by collecting its
 * records, the destination by feeding it records made by hand, and both together through a mirror
 * whose copy changes only once the loop is pumped. The hand-fed tests reset the holder between
 * records. The last test covers the printed form of a record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowTracker/mirror/HwConfigMirror.h"
#include "tests/mirror/MirrorFixture.h"

namespace {

using namespace HwFlowTracking;
using FlowTracking::FtId;

// The codes a source machine sends, in order, caught from a holder it writes directly.
struct Codes : Pellix::Subscriber {
  // Subscribes during construction. A source machine sends the whole tree while it is being built,
  // so the collector has to exist before the machine does.
  explicit Codes(Pellix::Ptr<ConfigSyncInfoHolder> const& h)
      : Pellix::Subscriber(&Codes::on, nullptr), holder(h) {
    h->subscriberAdd(*this);
  }
  // The holder has room for one record at a time, so the record is copied out before the next one
  // replaces it. The cast holds because this function is registered for Codes objects only.
  static void on(Pellix::Subscriber& s, Pellix::Change const&) {
    auto& c = static_cast<Codes&>(s);
    c.codes.push_back(c.holder->syncInfo().updateType());
    c.records.push_back(c.holder->syncInfo());
  }
  Pellix::Ptr<ConfigSyncInfoHolder> holder;
  std::vector<std::uint32_t> codes;
  std::vector<ConfigSyncInfo> records;
};

class HwConfigMirror : public MirrorTest::OneThread {
 protected:
  // Fills the source before any machine exists, so the tests start with the copying of a tree that
  // is already there, and not with single changes. Both exporters get the same values and one
  // collector for each address family.
  HwConfigMirror() {
    src->sampleRateIs(1000);
    src->swExportIs(true);
    auto t = src->hwFtConfigIs("T", FtId(7));
    t->mplsExportIs(true);
    t->inactiveTimeoutIs(FlowTracking::InactiveTimeout(20000));
    for (char const* name : {"E1", "E2"}) {
      auto e = t->expConfigIs(name);
      e->vrfNameIs(L3::VrfName("red"));
      e->rxPort4Is(4739);
      e->collectorIpAndPortIs("c4", Pakto::IpAndPort(Pakto::IpAddr("10.0.0.1"), 2055));
      e->collectorIp6AndPortIs("c6", Pakto::Ip6AndPort(Pakto::Ip6Addr("2001:db8::1"), 2055));
    }
  }

  Pellix::Ptr<Config> src = Zamo::create<Config>("hw");
  Pellix::Ptr<Config> dst = Zamo::create<Config>("copy");

  Pellix::Ptr<XtConfigSm> build() { return xtConfigSmFactory(src, dst, loop, "HwConfigCopy"); }
};

// Sixteen codes for one exporter: 2006, the thirteen from 1001 to 1013, then 1014 and 1016 once
// each, since the fixture gives every exporter one collector of each family. A second collector
// would make the list longer.
std::vector<std::uint32_t> exporterCodes() {
  std::vector<std::uint32_t> c{2006};
  for (std::uint32_t code = 1001; code <= 1013; ++code) c.push_back(code);
  c.push_back(1014);
  c.push_back(1016);
  return c;
}

TEST_F(HwConfigMirror, BuildingSendsTheTreeDepthFirst) {
  auto holder = configSyncInfoHolderFactory();
  Codes seen(holder);
  auto sm = configXtSrcSmFactory(nullptr, holder, src);

  // Seven codes before the exporters and twice sixteen for E1 and E2 make 39 records. A parent has
  // to come before its children, because the receiver finds the parent by key when it applies a
  // child's record.
  std::vector<std::uint32_t> expected{3001, 3002, 3003, 2002, 2003, 2004, 2005};
  for (int i = 0; i < 2; ++i) {
    auto e = exporterCodes();
    expected.insert(expected.end(), e.begin(), e.end());
  }
  EXPECT_EQ(seen.codes, expected);
  for (auto const& r : seen.records) {
    if (r.updateType() < 3000) {
      EXPECT_EQ(r.hwFtConfigKey(), "T") << r.updateType();
    }
    // E1 and E2 both send records in this range, so the exporter key is only required to be
    // present.
    if (r.updateType() < 2000) {
      EXPECT_FALSE(r.expConfigKey().empty()) << r.updateType();
    }
  }
  EXPECT_EQ(seen.records[2].hwFtConfig()->ftId(), FtId(7));
  EXPECT_NE(seen.records[2].hwFtConfig(), src->hwFtConfig("T")) << "a detached instance travels";

  // Deleting a collector, then the tracker: one record each, nothing for what the tracker held.
  seen.codes.clear();
  src->hwFtConfig("T")->expConfig("E2")->collectorIp6AndPortDel("c6");
  ASSERT_EQ(seen.records.back().updateType(), 1017u);
  EXPECT_EQ(seen.records.back().collectorIp6AndPortKey(), "c6");
  EXPECT_EQ(seen.records.back().expConfigKey(), "E2");
  EXPECT_EQ(seen.records.back().hwFtConfigKey(), "T");
  src->hwFtConfigDel("T");
  EXPECT_EQ(seen.codes, (std::vector<std::uint32_t>{1017, 3004}));
  // The top source machine is still alive here. The counts show that deleting the tracker released
  // the machine below it and, with that, those of its exporters.
  EXPECT_EQ(Zamo::allocTrackTypeInfo<FtConfigXtSrcSm>().live(), 0);
  EXPECT_EQ(Zamo::allocTrackTypeInfo<ExporterConfigXtSrcSm>().live(), 0);
}

TEST_F(HwConfigMirror, TheCopyFollowsTheTree) {
  auto mirror = build();
  runTasks();
  // The producer's tasks alone change nothing in the copy; the records wait until pump() lets the
  // consumer read them.
  EXPECT_FALSE(dst->hwFtConfig("T"));
  pump();
  EXPECT_EQ(dst->sampleRate(), 1000u);
  EXPECT_TRUE(dst->swExport());
  auto t = dst->hwFtConfig("T");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ftId(), FtId(7));
  EXPECT_TRUE(t->mplsExport());
  EXPECT_EQ(t->inactiveTimeout().value(), 20000u);
  for (char const* name : {"E1", "E2"}) {
    auto e = t->expConfig(name);
    ASSERT_TRUE(e) << name;
    EXPECT_EQ(e->vrfName().value(), "red");
    EXPECT_EQ(e->rxPort4(), 4739);
    EXPECT_EQ(e->collectorIpAndPort("c4").port(), 2055);
    EXPECT_EQ(e->collectorIp6AndPort("c6").addr(), Pakto::Ip6Addr("2001:db8::1"));
  }

  // Two kinds of change go out before one pump. They are checked through the pointer t taken
  // earlier, so the tracker in the copy must have been updated in place and not made anew.
  src->hwFtConfig("T")->expConfig("E1")->exporter4ReadyIs(true);
  src->hwFtConfig("T")->expConfigDel("E2");
  pump();
  EXPECT_TRUE(t->expConfig("E1")->exporter4Ready());
  EXPECT_FALSE(t->expConfig("E2"));

  src->hwFtConfigDel("T");
  pump();
  EXPECT_FALSE(dst->hwFtConfig("T"));
  EXPECT_EQ(Zamo::allocTrackTypeInfo<FtConfigXtDstSm>().live(), 0);
  // The orderly end: prepare, notify, then one more pump so that the consumer's side gets to run
  // its cleanup.
  mirror->prepareNotifyConsumerToCleanup();
  mirror->notifyConsumerToCleanupInternal();
  pump();
}

// The destination side alone, fed record by record.
class HwConfigCopy : public MirrorTest::OneThread {
 protected:
  Pellix::Ptr<Config> producer = Zamo::create<Config>("hw");
  Pellix::Ptr<Config> dst = Zamo::create<Config>("copy");
  Pellix::Ptr<ConfigSyncInfoHolder> holder = configSyncInfoHolderFactory();
  // Members are constructed in the order of their declaration, so the machine stands last: it
  // needs the holder and the copy.
  Pellix::Ptr<ConfigXtDstSm> sm = configXtDstSmFactory("Copy", holder, dst);

  // Gives the holder a record, as the read task does, after the holder's reset.
  void feed(ConfigSyncInfo const& r) {
    runTasks();
    holder->syncInfoIs(r);
  }
  ConfigSyncInfo addTracker(std::string const& name, std::uint32_t id) {
    ConfigSyncInfo r;
    r.updateTypeIs(3003);
    r.hwFtConfigKeyIs(name);
    r.hwFtConfigIs(Zamo::make<FtConfig>(name, FtId(id)));
    return r;
  }
  // The record takes the number as it is. A value such as 2999 travels without complaint and meets
  // its range check only when the destination applies it.
  ConfigSyncInfo timeout(std::string const& name, std::uint32_t value) {
    ConfigSyncInfo r;
    r.updateTypeIs(2004);
    r.hwFtConfigKeyIs(name);
    r.inactiveTimeoutIs(value);
    return r;
  }
};

TEST_F(HwConfigCopy, TimeoutsOutsideTheirRangeAreSkipped) {
  feed(addTracker("T", 1));
  struct Case {
    std::uint32_t value;
    std::uint32_t kept;
  };
  // The order of the rows matters, since a refused value shows by what the row before it left
  // behind. 3000 is stored and 2999 leaves it; 900000 is stored and 900001 leaves it. Both limits
  // belong to the range.
  for (auto c : {Case{3000, 3000}, Case{2999, 3000}, Case{900000, 900000}, Case{900001, 900000}}) {
    feed(timeout("T", c.value));
    EXPECT_EQ(dst->hwFtConfig("T")->inactiveTimeout().value(), c.kept) << c.value;
  }
  holder->resetSyncInfo();
  holder->syncInfoIs(timeout("T", 1));                       // skipped here...
  // The holder still has the refused record, so the direct call reads the same one again.
  EXPECT_THROW(sm->handleSyncInfo(), Zamo::RangeException);  // ...raised when called directly
}

TEST_F(HwConfigCopy, EmptyNamesAndOtherIdentitiesAreMirroredToo) {
  // A tracker named "" gets its attributes.
  feed(addTracker("", 1));
  feed(timeout("", 5000));
  EXPECT_EQ(dst->hwFtConfig("")->inactiveTimeout().value(), 5000u);

  // An Add for a present tracker with another id replaces the entry.
  feed(addTracker("T", 1));
  feed(timeout("T", 4000));
  feed(addTracker("T", 2));
  ASSERT_TRUE(dst->hwFtConfig("T"));
  EXPECT_EQ(dst->hwFtConfig("T")->ftId(), FtId(2));

  struct Case {
    std::uint32_t code;
    std::string tracker;
    bool handled;
  };
  // Tracker "T" exists and "U" does not. An unknown code counts as handled once its tracker is
  // found, while anything addressed below "U" does not. Deleting "U" counts as handled too,
  // because its absence is what a delete asks for.
  for (auto const& c : {Case{9999, "T", true}, Case{9999, "U", false}, Case{1001, "U", false},
                        Case{3004, "U", true}}) {
    ConfigSyncInfo r;
    r.updateTypeIs(c.code);
    r.hwFtConfigKeyIs(c.tracker);
    holder->resetSyncInfo();
    holder->syncInfoIs(r);
    EXPECT_EQ(sm->handleSyncInfo(), c.handled) << c.code << " " << c.tracker;
  }
  // An Add without its entry is not handled.
  ConfigSyncInfo r;
  r.updateTypeIs(3003);
  r.hwFtConfigKeyIs("V");
  holder->resetSyncInfo();
  holder->syncInfoIs(r);
  EXPECT_FALSE(sm->handleSyncInfo());
  EXPECT_FALSE(dst->hwFtConfig("V"));
}

TEST(ConfigSyncInfoText, DefaultsPrintAndParseBack) {
  ConfigSyncInfo const def;
  EXPECT_FALSE(bool(def));
  EXPECT_EQ(def.ipfixMtu().value(), 9152u);
  EXPECT_EQ(def.flowTableSize().value(), 153600u);
  ConfigSyncInfo keyOnly;
  keyOnly.expConfigKeyIs("E");
  // A single key is enough to make a record count as filled, even while its update type is still
  // 0.
  EXPECT_TRUE(bool(keyOnly));
  auto const text = HwFlowTracking::valueToStrep(def);
  // The first 72 characters reach exactly to the start of the VRF name's value.
  EXPECT_EQ(text.substr(0, 72),
            "Value('HwFlowTracking::ConfigSyncInfo', ** {'updateType': 0, 'vrfName': ");
  EXPECT_EQ(Zamo::fromStrep<ConfigSyncInfo>(text), def);
  EXPECT_THROW(Zamo::fromStrep<ConfigSyncInfo>(text + "x"), Zamo::ParseException);

  ConfigSyncInfo a;
  a.hwFtConfigIs(Zamo::make<FtConfig>("T", FtId(1)));
  ConfigSyncInfo b;
  b.hwFtConfigIs(Zamo::make<FtConfig>("T", FtId(1)));
  EXPECT_FALSE(ConfigSyncInfo::isEq(a, b)) << "entries compare by identity";

  std::string longName(101, 'v');
  // The text searched for is 11 characters long, so this is the position of the first character of
  // the value. Everything from there up to the next field is exchanged for the long name, and the
  // rest of the text stays parseable.
  auto const at = text.find("'vrfName': ") + 11;
  auto const bad = text.substr(0, at) + "Value('L3::VrfName', ** {'value': '" + longName + "'})" +
                   text.substr(text.find(", 'ipfixMtu'"));
  try {
    Zamo::fromStrep<ConfigSyncInfo>(bad);
    FAIL() << "a 101-byte VRF name parsed";
  } catch (Zamo::RangeException const& e) {
    // The error has to name the field: a record has many, and the bare range message would not
    // tell which one was wrong.
    EXPECT_NE(std::string(e.what()).find("vrfName"), std::string::npos) << e.what();
  }
}

}  // namespace
