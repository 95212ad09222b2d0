/*
 * Adds, removes and replaces exporters through the tracker's configuration, with the whole tree
 * running, and checks how the tracker's limited slots pass from one exporter to another.
 * configure() writes the configuration, the tree builds the machine, and the resolver's answer
 * then lets the exporter take a slot. A freed slot is not passed on at once: the evaluation task
 * is scheduled and does its work in drain(), so a check placed before drain() sees a different
 * state from one placed after it.
 */
#include <netdb.h>

#include "tests/exporter/ExporterFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace FlowTracking;

// Exporters configured in tracker t1, as an operator adds them; each sends from Ethernet1 to
// its own collector "c-<name>", answered with an IPv4 address.
class ExporterSet : public FlowTrackingTest::ExporterFixture {
 protected:
  // The interface exists before the first exporter names it, so the collector's answer is the last
  // thing an exporter waits for.
  ExporterSet() { interface("Ethernet1", "10.0.0.1", {"2001:db8::1/64"}); }
  Pellix::Ptr<ExporterConfig> configure(std::string const& name, bool answered = true) {
    auto e = ftConfig->expConfigIs(name);
    e->localIntfIs("Ethernet1");
    e->collectorHostAndPortIs("c-" + name, Pakto::HostAndPort("c-" + name, 2055));
    // Written last: the exporter has its source by now and takes a slot, if one is free, at this
    // step.
    if (answered) resolve("c-" + name, {"192.0.2.1"});
    return e;
  }
  Pellix::Ptr<FtConfigSm> trackerSm() const { return root->ftConfigSm("t1"); }
};

TEST_F(ExporterSet, AddingAndRemovingAnExporter) {
  // The two reserved groups are created ahead of the exporter so that its name can be seen
  // entering both and leaving the IPv4 one on removal.
  hwFt->hwFgConfigIs(Constants::reservedGroupIpv4Seqno, "IPv4");
  hwFt->hwFgConfigIs(Constants::reservedGroupVxlanIpv6Seqno, "VxlanIPv6");
  auto e = configure("e1");
  e->dscpValueIs(Pakto::DscpValue(46));
  e->ipfixMtuIs(IpfixMtu(1400));
  ASSERT_TRUE(hw("e1"));
  EXPECT_EQ(hw("e1")->dscpValue(), Pakto::DscpValue(46));
  EXPECT_EQ(hw("e1")->ipfixMtu().value(), 1400u);
  EXPECT_EQ(hw("e1")->exportFormat(), exportFormatIpfix);
  EXPECT_EQ(hw("e1")->srcIpAddr(), Pakto::IpAddr("10.0.0.1"));
  EXPECT_EQ(hw("e1")->srcIp6Addr(), Pakto::Ip6Addr("2001:db8::1"));
  EXPECT_EQ(hw("e1")->vrfName(), L3::VrfName("default"));
  EXPECT_THAT(v4Collectors("e1"), ElementsAre("c-e1=192.0.2.1:2055"));
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e1"));
  // 0x20 stands alone when the family is resolved; the bits for something lacking are then clear.
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x20u);
  EXPECT_THAT(log.take(), ElementsAre(collectorLine(true, "c-e1", "e1")));
  for (auto seqno : {Constants::reservedGroupIpv4Seqno, Constants::reservedGroupVxlanIpv6Seqno})
    EXPECT_THAT(names(hwFt->hwFgConfig(seqno)->expNameAll()), ElementsAre("e1"));
  drain();

  ftConfig->expConfigDel("e1");
  EXPECT_FALSE(hw("e1"));
  EXPECT_FALSE(ftStatus->expStatus("e1"));
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), IsEmpty());
  EXPECT_THAT(names(hwFt->hwFgConfig(Constants::reservedGroupIpv4Seqno)->expNameAll()), IsEmpty());
  EXPECT_FALSE(requested("c-e1"));
  // Removal schedules an evaluation even though no other exporter is there to take the slot.
  EXPECT_TRUE(evalExportersScheduled());
  drain();
}

TEST_F(ExporterSet, FreedSlotGoesToTheWaitingExporter) {
  capabilities->maxExportersPerTrackerIs(1);
  configure("e1");
  configure("e2");
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e1"));
  // 0x02 is the limit's reason: e2 has a source and a collector but finds the single slot taken.
  EXPECT_EQ(reason("e2", Pakto::ipv4), 0x02u);
  drain();

  fail("c-e1", EAI_NODATA);  // e1 loses its only collector
  drain();
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e2"));
  // This set names exporters from the loss of a slot until the next evaluation. One that the limit
  // keeps out shows 0x02 in its status instead.
  EXPECT_THAT(names(hwFt->waitingExporterAll()), IsEmpty());
  EXPECT_EQ(reason("e2", Pakto::ipv4), 0x20u);

  // e1 comes back while the tracker is full: it waits its turn until a slot frees.
  resolve("c-e1", {"192.0.2.1"});
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x02u);
  ftConfig->expConfigDel("e2");
  drain();
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e1"));
  log.take();
}

TEST_F(ExporterSet, ExporterRemovedWhileItWaitsLeavesTheWaitingSetAtOnce) {
  configure("e1");
  configure("e2");
  drain();
  // No drain() follows before the removal, since the evaluation would empty the set and hide who
  // took e1 out of it.
  ftConfig->expConfig("e1")->localIntfIs("");  // e1 loses its slot until the next evaluation
  ASSERT_THAT(names(hwFt->waitingExporterAll()), ElementsAre("e1"));
  ftConfig->expConfigDel("e1");
  EXPECT_THAT(names(hwFt->waitingExporterAll()), IsEmpty());  // not at that evaluation
  drain();
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e2"));
  log.take();
}

TEST_F(ExporterSet, ZeroLimitEvaluatesNobody) {
  capabilities->maxExportersPerTrackerIs(0);
  configure("e1");
  // Entered by hand, because with a limit of 0 e1 never held a slot that it could lose.
  hwFt->waitingExporterIs("e1");
  trackerSm()->evalExportersTask()->scheduleTask();
  drain();
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), IsEmpty());
  EXPECT_THAT(names(hwFt->waitingExporterAll()), IsEmpty());
  log.take();
}

TEST_F(ExporterSet, SlotFreedDuringRestartIsOffered) {
  capabilities->maxExportersPerTrackerIs(2);
  configure("e1");
  configure("e2");
  ASSERT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e1", "e2"));
  log.take();
  // While the agent is down the limit shrinks and e2 loses its interface. The restart builds
  // e1 first, which finds the tracker full, then e2, which gives its slot up.
  root = nullptr;
  capabilities->maxExportersPerTrackerIs(1);
  ftConfig->expConfig("e2")->localIntfIs("");
  root = makeRoot();
  root->namquestSm()->hasNotificationActiveIs(false);
  root->handleStartup();
  // e1 was turned away while e2 still counted, and e2 then left for want of a source, so the slot
  // stays empty until the evaluation runs.
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), IsEmpty());
  drain();
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e1"));
  log.take();
}

TEST_F(ExporterSet, ReplacedConfigurationRebuildsTheExporter) {
  configure("e1");
  auto tracker = trackerSm();
  // While the tracker machine is not listening, e1's configuration is replaced by another entity
  // of the same name and the exporter machine keeps the old one.
  tracker->hasNotificationActiveIs(false);
  ftConfig->expConfigDel("e1");
  auto replacement = configure("e1");
  replacement->dscpValueIs(Pakto::DscpValue(20));
  tracker->hasNotificationActiveIs(true);
  // Called by hand because the change came while notifications were off; the handler has to notice
  // that the entity differs and build a new machine.
  tracker->handleExpConfig("e1");
  EXPECT_EQ(hw("e1")->dscpValue(), Pakto::DscpValue(20));
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), ElementsAre("e1"));
  // The find-or-create itself still refuses other inputs.
  EXPECT_THROW(tracker->expConfigSmIs("e1", "t1", exporterConfig("e1"), ftStatus->expStatus("e1"),
                                      hw("e1"), hwFt, ipStatus, ip6Status, vrfStatus, allIntfDir,
                                      capabilities, root->swCapabilities(), scheduler,
                                      root->namquestRequest(), root->namquestRecord(), root.get()),
               Zamo::ReinstantiationException);
  log.take();
}

}  // namespace
