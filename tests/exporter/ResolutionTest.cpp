/*
 * Checks when an exporter is resolved for IPv4 and IPv6, and which source address, VRF name and
 * reason bits it then shows. A family needs a source address, a usable VRF and a collector
 * address, and the exporter needs a slot within the tracker's limits; ready() supplies these and
 * the tests take them away one by one. The reasons add up: 0x02 limit, 0x04 collector, 0x08 VRF,
 * 0x10 source, while 0x20 marks a resolved family. Losing a slot puts the exporter in the waiting
 * set and schedules an evaluation, which drain() runs.
 */
#include <netdb.h>

#include <map>

#include "tests/exporter/ExporterFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using namespace FlowTracking;

// Exporters that each send from their own interface to their own collector.
class Resolution : public FlowTrackingTest::ExporterFixture {
 protected:
  // A machine for `name` on interface "Eth-<name>" with collector "c-<name>" answered with the
  // given families.
  Pellix::Ptr<ExpConfigSm> ready(std::string const& name, bool v4 = true, bool v6 = false,
                                 ExportFormat format = exportFormatIpfix) {
    // The interface has addresses of both families, so the collector's answers alone decide which
    // family resolves.
    l3s[name] = interface("Eth-" + name, "10.0.0.1", {"2001:db8::1/64"});
    auto e = exporterConfig(name);
    e->localIntfIs("Eth-" + name);
    e->exportFormatIs(format);
    e->collectorHostAndPortIs("c-" + name, Pakto::HostAndPort("c-" + name, 2055));
    if (v4) resolve("c-" + name, {"192.0.2.1"});
    auto m = machine(name, e);
    // Comes after the machine was built, so it arrives as a change, whereas the IPv4 answer is
    // already there during construction.
    if (v6) resolve("c-" + name, {}, {"2001:db8::99"});
    log.take();
    return m;
  }
  // Layer-3 statuses by exporter name, kept so that a test can move an interface to another VRF
  // later.
  std::map<std::string, Pellix::Ptr<L3::Intf::Status>> l3s;
};

TEST_F(Resolution, ExporterLimitKeepsAThirdOutAndAWaitingOneIsScheduled) {
  capabilities->maxExportersPerTrackerIs(2);
  ready("e1");
  ready("e2");
  ready("e3");
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), UnorderedElementsAre("e1", "e2"));
  EXPECT_THAT(names(hwFt->waitingExporterAll()), IsEmpty());
  EXPECT_EQ(reason("e3", Pakto::ipv4), 0x02u);
  EXPECT_EQ(reason("e3", Pakto::ipv6), 0x06u);  // no IPv6 collector either
  drain();
  ASSERT_FALSE(evalExportersScheduled());

  ipStatus->ipIntfStatus(Pakto::IntfId("Eth-e1"))->addrIs(Pakto::IpAddr("0.0.0.0"));
  // e3 does not move up yet: the free slot is offered by the evaluation that has just been
  // scheduled, and the test stops before it runs.
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e2"));
  EXPECT_THAT(names(hwFt->waitingExporterAll()), ElementsAre("e1"));
  EXPECT_TRUE(evalExportersScheduled());
  log.take();
}

// A machine whose hardware entry another machine of its tracker removed (a hook built that one
// while this one's tracker machine was being built) resolves nothing into the tracker's sets.
TEST_F(Resolution, MachineWhoseEntryWentResolvesNothing) {
  // Built without an answer, so that the entry can be removed before the machine has anything to
  // resolve.
  ready("e1", false);
  hwFt->expConfigDel("e1");
  resolve("c-e1", {"192.0.2.1"});
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), IsEmpty());
  EXPECT_THAT(names(hwFt->waitingExporterAll()), IsEmpty());
}

TEST_F(Resolution, SflowLimitCountsOnlySflowExporters) {
  capabilities->maxSflowExportersPerTrackerIs(1);
  ready("s1", true, false, exportFormatSflow);
  ready("s2", true, false, exportFormatSflow);
  ready("t1", true, false, exportFormatTelemetry);
  // t1 is a telemetry exporter and counts towards the general limit of 4 alone; s2 is the second
  // sFlow exporter where one is allowed.
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), UnorderedElementsAre("s1", "t1"));
  EXPECT_FALSE(hw("s2")->exporter4Resolved());
}

TEST_F(Resolution, FormatChangeOffersTheSlotAgain) {
  capabilities->maxSflowExportersPerTrackerIs(1);
  ready("s1", true, false, exportFormatSflow);
  ready("s2", true, false, exportFormatSflow);
  // Clears an evaluation that may be pending, so that the check below sees the one caused by the
  // format change.
  drain();
  configs.back()->exportFormatIs(exportFormatTelemetry);
  EXPECT_TRUE(evalExportersScheduled());
}

TEST_F(Resolution, SecondFamilyJoinsAtTheLimitAndLosingOneKeepsTheSlot) {
  capabilities->maxExportersPerTrackerIs(1);
  auto m = ready("e1", false, true);  // IPv6 only
  EXPECT_TRUE(hw("e1")->exporter6Resolved());
  configs.back()->collectorHostAndPortIs("v4", Pakto::HostAndPort("v4", 2055));
  // The limit counts exporters and not families. e1 already holds the slot, so its second family
  // needs no other.
  resolve("v4", {"192.0.2.1"});  // IPv4 as well, although the tracker is full
  EXPECT_TRUE(hw("e1")->exporter4Resolved());
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x20u);
  drain();

  // IPv4 goes: the slot stays, nothing is scheduled, and IPv4 shows its own reasons.
  ipStatus->ipIntfStatus(Pakto::IntfId("Eth-e1"))->addrIs(Pakto::IpAddr("0.0.0.0"));
  EXPECT_FALSE(hw("e1")->exporter4Resolved());
  EXPECT_TRUE(hw("e1")->exporter6Resolved());
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e1"));
  EXPECT_FALSE(evalExportersScheduled());
  EXPECT_EQ(reason("e1", Pakto::ipv6), 0x20u);
  // 0x14 is 0x10 + 0x04: without a source the family counts as having no collector either,
  // although "v4" still has its answer.
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x14u);  // no source, no collector; not the limit
  log.take();
}

TEST_F(Resolution, WhileOneFamilyIsResolvedEachShowsWhereItStands) {
  capabilities->maxExportersPerTrackerIs(1);
  ready("e1", true, false);  // the IPv4 collector answers first
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x20u);
  // The tracker is full, but it is e1 itself that fills it, so the limit is no reason against its
  // other family.
  EXPECT_EQ(reason("e1", Pakto::ipv6), 0x04u);  // no collector yet; not the limit
  configs.back()->collectorHostAndPortIs("v6", Pakto::HostAndPort("v6", 2055));
  resolve("v6", {}, {"2001:db8::99"});
  ASSERT_TRUE(hw("e1")->exporter6Resolved());
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x20u);
  EXPECT_EQ(reason("e1", Pakto::ipv6), 0x20u);
  log.take();
}

TEST_F(Resolution, SflowCollectorConfigResolvesWithoutAddresses) {
  auto e = exporterConfig("e1");
  // With this flag neither an interface nor a collector is configured, and both families still
  // resolve and take a slot.
  e->useSflowCollectorConfigIs(true);
  machine("e1", e);
  EXPECT_TRUE(hw("e1")->exporter4Resolved());
  EXPECT_TRUE(hw("e1")->exporter6Resolved());
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x20u);
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e1"));
}

TEST_F(Resolution, EveryReasonAtOnce) {
  capabilities->maxExportersPerTrackerIs(0);
  auto e = exporterConfig("e1");
  // Unknown is taken as a configured format, unlike None, which would fall back to a default and
  // raise no 0x40.
  e->exportFormatIs(exportFormatUnknown);
  auto l3 = interface("Eth1", "0.0.0.0");
  l3->vrfNameIs(L3::VrfName("red"));
  e->localIntfIs("Eth1");
  machine("e1", e);
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x1eu);
  EXPECT_EQ(reason("e1", Pakto::ipv6), 0x1eu);
  EXPECT_EQ(reason("e1", Pakto::ipunknown), 0x40u);
}

TEST_F(Resolution, LocalInterfaceChangeUnresolvesThenResolvesAgain) {
  auto m = ready("e1", true, false);
  interface("Eth2", "10.0.0.2");
  auto const& e = configs.back();
  e->localIntfIs("Eth2");
  EXPECT_EQ(hw("e1")->localIntfName(), "Eth2");
  EXPECT_EQ(hw("e1")->srcIpAddr(), Pakto::IpAddr("10.0.0.2"));
  EXPECT_TRUE(hw("e1")->exporter4Resolved());
  // The exporter gives up its slot and takes it back within the one write, and must not stay
  // listed as waiting afterwards.
  EXPECT_THAT(names(hwFt->waitingExporterAll()), IsEmpty());
  drain();

  e->localIntfIs("Eth2");  // unchanged: nothing
  EXPECT_FALSE(evalExportersScheduled());

  // Taking the interface away clears both source addresses, the IPv4 collector list and the VRF
  // name together.
  e->localIntfIs("");
  EXPECT_EQ(hw("e1")->srcIpAddr(), Pakto::IpAddr());
  EXPECT_EQ(hw("e1")->srcIp6Addr(), Pakto::ip6AddrZero);
  EXPECT_THAT(v4Collectors("e1"), IsEmpty());
  EXPECT_FALSE(hw("e1")->exporter4Resolved());
  EXPECT_EQ(hw("e1")->vrfName(), L3::VrfName());
  log.take();
}

TEST_F(Resolution, Ipv6SourceStaysWhileTheInterfaceHoldsIt) {
  interface("Eth1", "10.0.0.1", {"fe80::1/64", "2001:db8::2/64"});
  auto e = exporterConfig("e1");
  e->localIntfIs("Eth1");
  machine("e1", e);
  EXPECT_EQ(hw("e1")->srcIp6Addr(), Pakto::Ip6Addr("2001:db8::2"));  // link-local skipped

  auto ip6 = ip6Status->intf(Pakto::IntfId("Eth1"));
  Pakto::Ip6AddrWithMask const y("2001:db8::1/64");
  ip6->addrIs(y, Ip6::AddressInfo(y));
  // The added address is lower than the one in use, yet the source changes only when the interface
  // loses it, so that exports do not switch address needlessly.
  EXPECT_EQ(hw("e1")->srcIp6Addr(), Pakto::Ip6Addr("2001:db8::2"));  // sticky
  ip6->addrDel(Pakto::Ip6AddrWithMask("2001:db8::2/64"));
  EXPECT_EQ(hw("e1")->srcIp6Addr(), Pakto::Ip6Addr("2001:db8::1"));
  ip6->addrDel(y);
  EXPECT_EQ(hw("e1")->srcIp6Addr(), Pakto::ip6AddrZero);  // only link-local left
}

// Unspecified, broadcast, multicast and IPv6 link-local addresses are refused; an ordinary unicast
// address passes.
TEST_F(Resolution, AddressChecks) {
  for (char const* a : {"0.0.0.0", "255.255.255.255", "224.0.0.1"})
    EXPECT_FALSE(verifyIpAddr(Pakto::IpAddr(a))) << a;
  EXPECT_TRUE(verifyIpAddr(Pakto::IpAddr("10.0.0.1")));
  for (char const* a : {"::", "ff02::1", "ff05::2", "fe80::1"})
    EXPECT_FALSE(verifyIp6Addr(Pakto::Ip6Addr(a))) << a;
  EXPECT_TRUE(verifyIp6Addr(Pakto::Ip6Addr("2001:db8::1")));
}

TEST_F(Resolution, DefaultVrfIsAlwaysUsableOthersNeedStatusAndSupport) {
  auto m = ready("e1", true, true);
  EXPECT_EQ(hw("e1")->vrfName(), L3::VrfName("default"));
  // IPv4 is expected to stay resolved although ready() wrote its IPv6 answer last, and resolve()
  // empties the record before it fills it.
  EXPECT_TRUE(hw("e1")->exporter4Resolved());
  EXPECT_TRUE(hw("e1")->exporter6Resolved());

  l3s["e1"]->vrfNameIs(L3::VrfName("red"));
  // The name is copied to the hardware even while the VRF is not usable.
  EXPECT_EQ(hw("e1")->vrfName(), L3::VrfName("red"));
  EXPECT_FALSE(hw("e1")->exporter4Resolved());
  EXPECT_FALSE(hw("e1")->exporter6Resolved());
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x08u);

  auto red = vrfStatus->vrfIs(L3::VrfName("red"));
  red->stateIs(Ip::vrfStateActive);
  EXPECT_FALSE(hw("e1")->exporter4Resolved());  // the hardware does not support it
  // The second of two conditions: the VRF's status must be active and the hardware must support
  // VRFs other than the default. Losing either one unresolves both families.
  capabilities->nonDefaultVrfSupportedIs(true);
  EXPECT_TRUE(hw("e1")->exporter4Resolved());
  EXPECT_TRUE(hw("e1")->exporter6Resolved());
  vrfStatus->vrfIs(L3::VrfName("blue"))->stateIs(Ip::vrfStateInactive);  // not ours
  EXPECT_TRUE(hw("e1")->exporter4Resolved());
  capabilities->nonDefaultVrfSupportedIs(false);
  EXPECT_FALSE(hw("e1")->exporter4Resolved());
  EXPECT_FALSE(hw("e1")->exporter6Resolved());
  log.take();
}

TEST_F(Resolution, OneFamilyMovesToAnotherVrf) {
  resolve("c4", {"192.0.2.1"});
  resolve("c6", {}, {"2001:db8::6"});
  for (Pakto::AddressFamily const moving : {Pakto::ipv4, Pakto::ipv6}) {
    std::string const n = moving == Pakto::ipv4 ? "4" : "6";
    SCOPED_TRACE("IPv" + n + " moves");
    // IPv4 and IPv6 of the interface have layer-3 statuses of their own.
    Pakto::IntfId const id("Eth" + n);
    auto const l3v4 = Zamo::make<L3::Intf::Status>(id);
    auto const l3v6 = Zamo::make<L3::Intf::Status>(id);
    ipStatus->ipIntfStatusIs(id, l3v4)->addrIs(Pakto::IpAddr("10.0.0.1"));
    Pakto::Ip6AddrWithMask const a6("2001:db8::1/64");
    ip6Status->intfIs(id, l3v6)->addrIs(a6, Ip6::AddressInfo(a6));
    std::string const name = "e" + n;
    auto e = exporterConfig(name);
    e->localIntfIs(id.stringValue());
    e->collectorHostAndPortIs("c4", Pakto::HostAndPort("c4", 1));
    e->collectorHostAndPortIs("c6", Pakto::HostAndPort("c6", 1));
    machine(name, e);
    ASSERT_TRUE(hw(name)->exporter4Resolved());
    ASSERT_TRUE(hw(name)->exporter6Resolved());
    drain();

    bool const v4moves = moving == Pakto::ipv4;
    // The VRF gets a new name in each round, so it has no status at first. In the second round
    // hardware support is already on from the first, and the missing status alone causes the 0x08.
    L3::VrfName const red("red" + n);
    (v4moves ? l3v4 : l3v6)->vrfNameIs(red);
    EXPECT_EQ(hw(name)->exporter4Resolved(), !v4moves);
    EXPECT_EQ(hw(name)->exporter6Resolved(), v4moves);
    // The family that stayed in the default VRF keeps the exporter's slot.
    EXPECT_TRUE(hwFt->resolvedExporterAll().contains(name));
    // The entry holds a single VRF name, which follows the family that moved, whichever of the two
    // it is.
    EXPECT_EQ(hw(name)->vrfName(), red);
    EXPECT_EQ(reason(name, moving), 0x08u);
    EXPECT_EQ(reason(name, v4moves ? Pakto::ipv6 : Pakto::ipv4), 0x20u);
    capabilities->nonDefaultVrfSupportedIs(true);
    vrfStatus->vrfIs(red)->stateIs(Ip::vrfStateActive);  // now watched
    EXPECT_TRUE(hw(name)->exporter4Resolved());
    EXPECT_TRUE(hw(name)->exporter6Resolved());
  }
  log.take();
}

}  // namespace
