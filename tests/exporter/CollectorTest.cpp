/*
 * Checks which collectors an exporter's machine programs into the hardware as names resolve, fail,
 * are removed or exceed the limit. A test sets the configuration, starts a machine, feeds it
 * resolver answers through the fixture, and then reads the IPv4 and IPv6 collector maps, the log
 * lines and the request count of a name. Taking the log also empties it, so many calls of log.take
 * only drop the lines of the setup before the step under test.
 */
#include <netdb.h>

#include "tests/exporter/ExporterFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace FlowTracking;

// Exporter "e1" sends from Ethernet1, which has usable addresses of both families.
class Collectors : public FlowTrackingTest::ExporterFixture {
 protected:
  Collectors() {
    interface("Ethernet1", "10.0.0.1", {"2001:db8::1/64"});
    e1 = exporterConfig("e1");
    e1->localIntfIs("Ethernet1");
  }
  void add(Pellix::Ptr<ExporterConfig> const& e, std::string const& name,
           std::uint16_t port = 2055) {
    // The name serves both as the key of the collector and as the host to resolve.
    e->collectorHostAndPortIs(name, Pakto::HostAndPort(name, port));
  }
  Pellix::Ptr<ExporterConfig> e1;
};

TEST_F(Collectors, RecordProgramsOneFamilyAndLogs) {
  add(e1, "c1");
  machine("e1", e1);
  // The name is requested as soon as the machine starts, before there is an answer.
  EXPECT_EQ(requests("c1"), 1u);
  EXPECT_THAT(v4Collectors("e1"), IsEmpty());  // no record yet

  resolve("c1", {"192.0.2.1"}, {"2001:db8::53"});  // IPv4 wins
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c1=192.0.2.1:2055"));
  EXPECT_THAT(v6Collectors("e1"), IsEmpty());
  EXPECT_THAT(log.take(), ElementsAre(collectorLine(true, "c1", "e1")));
  EXPECT_TRUE(hw("e1")->exporter4Resolved());
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x20u);

  // The same answer again writes and logs nothing; a new port rewrites and logs.
  resolve("c1", {"192.0.2.1"});
  EXPECT_THAT(log.take(), IsEmpty());
  e1->collectorHostAndPortIs("c1", Pakto::HostAndPort("c1", 4739));
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c1=192.0.2.1:4739"));
  EXPECT_THAT(log.take(), ElementsAre(collectorLine(true, "c1", "e1")));

  // A change of family adds the other entry and keeps the first: one collector still.
  resolve("c1", {}, {"2001:db8::53"});
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c1=192.0.2.1:4739"));
  EXPECT_THAT(v6Collectors("e1"), ElementsAre("c1=[2001:db8::53]:4739"));
  log.take();
}

TEST_F(Collectors, ResolutionFailuresRemoveOnlyWhenTheNameHasNoAddress) {
  // Leaves room for all five names, so that the limit plays no part here.
  capabilities->maxCollectorsPerExporterIs(8);
  for (int error : {EAI_AGAIN, EAI_NONAME, EAI_NODATA, EAI_FAMILY, EAI_ADDRFAMILY}) {
    SCOPED_TRACE(error);
    // Each name carries its error number with the sign turned: with glibc, EAI_NODATA is -5 and
    // gives "c5", the name used at the end of the test.
    std::string const name = "c" + std::to_string(-error);
    add(e1, name);
  }
  machine("e1", e1);
  for (auto const& e : e1->collectorHostAndPortAll())
    resolve(e.key, {"192.0.2.1"}, {"2001:db8::5"});
  // Stand in both maps: an IPv6-only answer adds the second entry.
  for (auto const& e : e1->collectorHostAndPortAll()) resolve(e.key, {}, {"2001:db8::5"});
  log.take();
  fail("c" + std::to_string(-EAI_AGAIN), EAI_AGAIN);
  fail("c" + std::to_string(-EAI_NONAME), EAI_NONAME);
  fail("c" + std::to_string(-EAI_FAMILY), 0);  // not yet an answer
  EXPECT_EQ(v4Collectors("e1").size(), 5u);
  EXPECT_THAT(log.take(), IsEmpty());
  // These three errors remove the collector from both maps, but log one line for it. Of five
  // collectors, the two with EAI_AGAIN and EAI_NONAME remain.
  for (int error : {EAI_NODATA, EAI_FAMILY, EAI_ADDRFAMILY}) {
    std::string const name = "c" + std::to_string(-error);
    fail(name, error);
    EXPECT_THAT(log.take(), ElementsAre(collectorLine(false, name, "e1")));  // once, not twice
  }
  EXPECT_EQ(v4Collectors("e1").size(), 2u);
  EXPECT_EQ(v6Collectors("e1").size(), 2u);
  EXPECT_EQ(requests("c5"), 1u);  // still counted: a later answer programs it again
  resolve("c5", {"192.0.2.7"});
  EXPECT_EQ(v4Collectors("e1").size(), 3u);
}

TEST_F(Collectors, LimitRefusesThenTheTaskAdmits) {
  capabilities->maxCollectorsPerExporterIs(2);
  for (char const* n : {"c1", "c2", "c3"}) add(e1, n);
  machine("e1", e1);
  resolve("c1", {"192.0.2.1"});
  resolve("c2", {"192.0.2.2"});
  resolve("c3", {"192.0.2.3"});
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c1=192.0.2.1:2055", "c2=192.0.2.2:2055"));
  log.take();

  // Frees one of the two places. The refused c3 is not admitted by the removal itself but by
  // queued work, so it shows up only after the drain.
  e1->collectorHostAndPortDel("c1");
  EXPECT_THAT(log.take(), ElementsAre(collectorLine(false, "c1", "e1")));
  EXPECT_FALSE(requested("c1"));
  drain();
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c2=192.0.2.2:2055", "c3=192.0.2.3:2055"));
  EXPECT_THAT(log.take(), ElementsAre(collectorLine(true, "c3", "e1")));
}

TEST_F(Collectors, FullPassEvictsIpv4NamesFirst) {
  for (char const* n : {"a", "b", "c", "d"}) add(e1, n);
  auto m = machine("e1", e1);
  resolve("a", {"192.0.2.1"});
  resolve("b", {}, {"2001:db8::b"});
  resolve("c", {"192.0.2.3"});
  resolve("d", {}, {"2001:db8::d"});
  log.take();
  // Lowering the limit evicts nothing by itself; the pass that handleSrcAddress runs does. Two of
  // four must go, and these are a and c, the IPv4 ones, although b comes before c by name.
  capabilities->maxCollectorsPerExporterIs(2);
  m->handleSrcAddress();
  EXPECT_THAT(v4Collectors("e1"), IsEmpty());
  EXPECT_THAT(v6Collectors("e1"), ElementsAre("b=[2001:db8::b]:2055", "d=[2001:db8::d]:2055"));
  EXPECT_THAT(log.take(),
              ElementsAre(collectorLine(false, "a", "e1"), collectorLine(false, "c", "e1")));

  capabilities->maxCollectorsPerExporterIs(0);
  m->handleSrcAddress();
  EXPECT_THAT(v6Collectors("e1"), IsEmpty());
  EXPECT_FALSE(hw("e1")->exporter6Resolved());
}

TEST_F(Collectors, RemovalThatEmptiesAFamilyAtTheLimitUnresolvesIt) {
  add(e1, "v4");
  add(e1, "v6");
  auto m = machine("e1", e1);
  resolve("v4", {"192.0.2.1"});
  resolve("v6", {}, {"2001:db8::6"});
  ASSERT_TRUE(hw("e1")->exporter6Resolved());
  capabilities->maxCollectorsPerExporterIs(1);  // now above the limit, nothing evicted yet
  // Two collectors stand against a limit of one. The failure removes the only IPv6 one, which
  // brings the count to exactly the limit, and the family must still be marked unresolved after
  // the drain.
  fail("v6", EAI_NODATA);
  EXPECT_THAT(v6Collectors("e1"), IsEmpty());
  drain();
  EXPECT_FALSE(hw("e1")->exporter6Resolved());
  EXPECT_TRUE(hw("e1")->exporter4Resolved());
  log.take();
}

TEST_F(Collectors, UnusableAddressesRemoveCollectors) {
  for (char const* n : {"both", "only6", "bad"}) add(e1, n);
  machine("e1", e1);
  resolve("both", {}, {"2001:db8::1"});
  // The IPv4 answer comes second, so "both" now stands in both maps.
  resolve("both", {"192.0.2.1"});
  resolve("only6", {}, {"2001:db8::2"});
  // A multicast address is no usable collector address, so "bad" is never programmed.
  resolve("bad", {"224.0.0.1"});
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("both=192.0.2.1:2055"));
  log.take();

  // The interface loses its IPv4 address: IPv4 collectors go with their IPv6 entries.
  ipStatus->ipIntfStatus(Pakto::IntfId("Ethernet1"))->addrIs(Pakto::IpAddr("0.0.0.0"));
  EXPECT_EQ(hw("e1")->srcIpAddr(), Pakto::IpAddr());
  EXPECT_THAT(v4Collectors("e1"), IsEmpty());
  // The IPv6 entry of "both" was usable on its own but goes with its IPv4 one; "only6" is
  // untouched.
  EXPECT_THAT(v6Collectors("e1"), ElementsAre("only6=[2001:db8::2]:2055"));
  EXPECT_THAT(log.take(), ElementsAre(collectorLine(false, "both", "e1")));
  EXPECT_EQ(reason("e1", Pakto::ipv6), 0x20u);
}

TEST_F(Collectors, RequestsCountExportersAndWithdrawOnlyTheirOwn) {
  auto e2 = exporterConfig("e2");
  add(e1, "shared");
  add(e2, "shared");
  machine("e1", e1);
  auto m2 = machine("e2", e2);
  EXPECT_EQ(requests("shared"), 2u);
  m2->handleSrcAddress();  // handled again: counted once
  EXPECT_EQ(requests("shared"), 2u);

  // A name that e2 never counted does not take e1's request away.
  auto e3 = exporterConfig("e3");
  auto m3 = machine("e3", e3);
  // e3 has no such collector, so the machine handles the name as a removal of something it never
  // counted.
  m3->handleCollectorHostAndPort("shared");
  EXPECT_EQ(requests("shared"), 2u);

  e2->collectorHostAndPortDel("shared");
  EXPECT_EQ(requests("shared"), 1u);
  // Destruction withdraws what the machine counted, and nothing else.
  machines.clear();
  m2 = nullptr;
  m3 = nullptr;
  EXPECT_FALSE(requested("shared"));
}

TEST_F(Collectors, SuppressedLogsChangeNothingElse) {
  // Set before the machine starts; programming and removal must work as usual with the log silent.
  Zamo::attributeIs(*root, "ftLogDisabled", "True");
  add(e1, "c1");
  machine("e1", e1);
  resolve("c1", {"192.0.2.1"});
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c1=192.0.2.1:2055"));
  e1->collectorHostAndPortDel("c1");
  EXPECT_THAT(v4Collectors("e1"), IsEmpty());
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(Collectors, RecordWatchers) {
  add(e1, "c1");
  auto m = machine("e1", e1);
  resolve("c1", {"192.0.2.1"});
  log.take();
  // A record removed from the directory leaves the collector as it is.
  root->namquestRecord()->recordDel("c1");
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c1=192.0.2.1:2055"));
  // A new record object is watched without being evaluated...
  auto rec = Zamo::make<Namquest::ResolutionRecord>("c1");
  rec->ipAddressIs(Pakto::IpAddr("192.0.2.9"));
  rec->validIs(true);
  root->namquestRecord()->recordIs("c1");
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c1=192.0.2.1:2055"));
  // ...until its next notification.
  resolve("c1", {"192.0.2.8"});
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c1=192.0.2.8:2055"));
  EXPECT_THROW(m->recordIs(nullptr), Zamo::NullPointerException);
  log.take();
}

TEST_F(Collectors, OddNamesNeitherCrashNorBlock) {
  std::string const huge(100000, 'x');
  // The length is given explicitly and covers seven bytes, from the invalid UTF-8 byte to the
  // newline. The percent signs must come through as plain text wherever a name is formatted.
  std::string const odd("\xff\x01%s%n\n", 7);
  for (std::string const& n : {std::string(), std::string("%s%s%s"), huge, odd}) add(e1, n);
  e1->localIntfIs(std::string(5000, 'E') + "%s");
  machine("e1", e1);
  resolve("%s%s%s", {"192.0.2.1"});
  EXPECT_THAT(log.take(), IsEmpty());  // no source address: nothing programmed
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x1cu);
  // Moving to an interface with an address programs the name from the answer already received,
  // without a new one.
  e1->localIntfIs("Ethernet1");
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("%s%s%s=192.0.2.1:2055"));
  EXPECT_THAT(log.take(), ElementsAre(collectorLine(true, "%s%s%s", "e1")));
  EXPECT_EQ(requests(huge), 1u);
  EXPECT_EQ(requests(odd), 1u);
}

}  // namespace
