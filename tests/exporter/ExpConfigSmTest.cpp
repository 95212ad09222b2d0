/*
 * Builds a single exporter machine from a configuration that no tracker holds, changes its inputs,
 * and checks what the machine writes to the hardware entry and the status. A test fills the
 * configuration first, because machine() runs the initial pass before it returns; later writes to
 * the configuration are expected in hw() straight away, with no drain() in between. Reasons are
 * bit sums kept per address family, and the ipunknown slot carries the one that concerns the
 * export format.
 */
#include "tests/exporter/ExporterFixture.h"

namespace {

using ::testing::IsEmpty;
using namespace FlowTracking;

class Exporter : public FlowTrackingTest::ExporterFixture {};

TEST_F(Exporter, ConstructionCopiesSettingsAndStartsWithZeroReasons) {
  auto e = exporterConfig("e1");
  e->dscpValueIs(Pakto::DscpValue(46));
  e->templateIntervalIs(TemplateInterval(5000));
  // The status reads 0 for both families at the start of the initial pass; the rest of the
  // pass writes the reasons again.
  ftStatus->expStatusIs("e1")->inactiveReasonIs(Pakto::ipv4, ExporterInactiveReason(0x20));
  machine("e1", e);
  EXPECT_EQ(hw("e1")->dscpValue(), Pakto::DscpValue(46));
  EXPECT_EQ(hw("e1")->ipfixVersion().value(), 10);
  EXPECT_EQ(hw("e1")->templateInterval().value(), 5000u);
  EXPECT_EQ(hw("e1")->exportFormat(), exportFormatIpfix);  // the tracking type's default
  // 0x1c is 0x10 (no source address) + 0x08 (no usable VRF) + 0x04 (no collector); the 0x20
  // written beforehand must be gone.
  EXPECT_EQ(reason("e1", Pakto::ipv4), 0x1cu);             // no source, VRF or collector
  // reason() gives 0xffffffff for a family that has no entry, so 0 shows that the slot was written
  // and that the format raised nothing.
  EXPECT_EQ(reason("e1", Pakto::ipunknown), 0u);
  EXPECT_THAT(names(hwFt->resolvedExporterAll()), IsEmpty());
}

// The result is the smaller of the configured 1500 and the interface's MTU, but not below 512: 400
// is raised to 512, 9000 leaves 1500, and without an interface 1500 stands.
TEST_F(Exporter, MtuIsBoundedByTheLocalInterface) {
  struct Case {
    std::uint32_t intfMtu;  // 0: no local interface
    std::uint32_t expected;
  };
  for (Case c : {Case{400, 512}, Case{9000, 1500}, Case{0, 1500}}) {
    SCOPED_TRACE(c.intfMtu);
    std::string const name = "e" + std::to_string(c.intfMtu);
    auto e = exporterConfig(name);
    e->ipfixMtuIs(IpfixMtu(1500));
    // The case without an interface adds nothing to intfStatuses, so its last element after the
    // loop is still Ethernet9000, which the final step relies on.
    if (c.intfMtu) {
      interface("Ethernet" + std::to_string(c.intfMtu), "10.0.0.1", {}, c.intfMtu);
      e->localIntfIs("Ethernet" + std::to_string(c.intfMtu));
    }
    machine(name, e);
    EXPECT_EQ(hw(name)->ipfixMtu().value(), c.expected);
  }
  // The interface's MTU is followed.
  intfStatuses.back()->mtuIs(1000);
  EXPECT_EQ(hw("e9000")->ipfixMtu().value(), 1000u);
}

TEST_F(Exporter, ExportFormatFallsBackToHardwareThenTrackingType) {
  // Released before makeRoot() runs; a plain assignment would build the new tree while the old one
  // was still reacting to the same entities.
  root = nullptr;
  root = makeRoot(flowTrackingMirror);
  root->namquestSm()->hasNotificationActiveIs(false);
  root->handleStartup();
  // Both are looked up again so that the test reads the entries the new root works with.
  hwFt = hwConfig->hwFtConfig("t1");
  ftStatus = status->ftStatus("t1");
  auto e = exporterConfig("e1");
  machine("e1", e);
  EXPECT_EQ(hw("e1")->exportFormat(), exportFormatUnknown);  // the mirror type's default
  EXPECT_EQ(reason("e1", Pakto::ipunknown), 0x40u);
  capabilities->defaultExportFormatIs(exportFormatSflow);
  e->exportFormatIs(exportFormatTelemetry);
  EXPECT_EQ(hw("e1")->exportFormat(), exportFormatTelemetry);  // configured wins
  // None counts as "not configured", so the choice moves on to the hardware's default, sFlow, and
  // the 0x40 reason for an unknown format goes away.
  e->exportFormatIs(exportFormatNone);
  EXPECT_EQ(hw("e1")->exportFormat(), exportFormatSflow);
  EXPECT_EQ(reason("e1", Pakto::ipunknown), 0u);
}

TEST_F(Exporter, MarkedMachineStillCopiesDscpButNotFormat) {
  auto e = exporterConfig("e1");
  auto m = machine("e1", e);
  // From here the DSCP value is still followed while the format is not, so the format stays at the
  // IPFIX written during construction.
  m->zamoDoZombieReactors(true);
  e->dscpValueIs(Pakto::DscpValue(10));
  e->exportFormatIs(exportFormatTelemetry);
  EXPECT_EQ(hw("e1")->dscpValue(), Pakto::DscpValue(10));
  EXPECT_EQ(hw("e1")->exportFormat(), exportFormatIpfix);
}

TEST_F(Exporter, ConstructionClearsWhatAnEarlierRunLeft) {
  // An earlier run of this exporter left its interface, addresses, MTU and a capture collector.
  auto old = hwFt->expConfigIs("e1");
  old->localIntfNameIs("Ethernet9");
  old->srcIpAddrIs(Pakto::IpAddr("10.9.9.9"));
  old->srcIp6AddrIs(Pakto::Ip6Addr("2001:db8::9"));
  old->ipfixMtuIs(IpfixMtu(600));
  old->collectorPcapIs("");
  // machine() fetches the hardware entry by the same name, so `old` is the very entry that the new
  // machine writes and can be read to see the clearing.
  auto e = exporterConfig("e1");
  e->ipfixMtuIs(IpfixMtu(1400));
  machine("e1", e);
  EXPECT_EQ(old->localIntfName(), "");
  EXPECT_EQ(old->srcIpAddr(), Pakto::IpAddr());
  EXPECT_EQ(old->srcIp6Addr(), Pakto::ip6AddrZero);
  // No local interface is set, so nothing lowers the configured 1400.
  EXPECT_EQ(old->ipfixMtu().value(), 1400u);
  EXPECT_FALSE(old->collectorPcap());
}

TEST_F(Exporter, PacketCaptureCollectorFollowsTheConfiguration) {
  auto e = exporterConfig("e1");
  auto pcap = Zamo::make<CollectorPcap>("p1");  // with the defaults, "/mnt/flash" and 10
  e->collectorPcapIs(pcap);
  auto m = machine("e1", e);
  ASSERT_TRUE(hw("e1")->collectorPcap());
  EXPECT_EQ(hw("e1")->collectorPcap()->name(), "");
  EXPECT_EQ(hw("e1")->collectorPcap()->dirPath(), "/mnt/flash");
  EXPECT_EQ(hw("e1")->collectorPcap()->maxFiles(), 10);

  // Going to 20 and back to 10 shows that a value equal to the default is copied too.
  for (std::uint8_t n : {20, 10}) {
    pcap->maxFilesIs(n);
    EXPECT_EQ(hw("e1")->collectorPcap()->maxFiles(), n);
  }

  // Another entity: the same hardware collector takes its values.
  auto other = Zamo::make<CollectorPcap>("p2");
  other->dirPathIs("/var/capture");
  // Kept to prove that changing the configured entity updates this collector in place and does not
  // create another.
  auto const hwPcap = hw("e1")->collectorPcap();
  e->collectorPcapIs(other);
  EXPECT_EQ(hw("e1")->collectorPcap(), hwPcap);
  EXPECT_EQ(hwPcap->dirPath(), "/var/capture");
  pcap->dirPathIs("/elsewhere");  // no longer watched
  EXPECT_EQ(hwPcap->dirPath(), "/var/capture");
  other->dirPathIs("/mnt/flash");  // the default again: copied like any other path
  EXPECT_EQ(hwPcap->dirPath(), "/mnt/flash");

  m->zamoDoZombieReactors(true);
  other->maxFilesIs(7);
  // `other` still had the default of 10 files when it was taken over; the 7 is ignored while the
  // mark is set.
  EXPECT_EQ(hwPcap->maxFiles(), 10);
  m->zamoDoZombieReactors(false);

  e->collectorPcapIs(nullptr);
  EXPECT_FALSE(hw("e1")->collectorPcap());
  EXPECT_FALSE(m->collectorPcap());
}

TEST_F(Exporter, NotificationSwitchAndTeardown) {
  auto e = exporterConfig("e1");
  auto m = machine("e1", e);
  m->hasNotificationActiveIs(true);  // already on: nothing changes
  m->hasNotificationActiveIs(false);
  e->dscpValueIs(Pakto::DscpValue(5));
  EXPECT_EQ(hw("e1")->dscpValue(), Pakto::DscpValue());
  m->hasNotificationActiveIs(true);
  // A new value is written so that the check does not depend on whether switching on copies the 5
  // that was missed.
  e->dscpValueIs(Pakto::DscpValue(6));
  EXPECT_EQ(hw("e1")->dscpValue(), Pakto::DscpValue(6));
  // Destroying the machine leaves the hardware entry and the status as they are.
  machines.clear();
  // The fixture's vector and `m` both hold the machine, so both must let go before it is
  // destroyed.
  m = nullptr;
  e->dscpValueIs(Pakto::DscpValue(7));
  EXPECT_EQ(hw("e1")->dscpValue(), Pakto::DscpValue(6));
  EXPECT_TRUE(ftStatus->expStatus("e1"));
}

TEST_F(Exporter, MissingRequiredInputIsRefused) {
  EXPECT_THROW(ExpConfigSm::ExpConfigSmIs(
                   "e1", "t1", nullptr, ftStatus->expStatusIs("e1"), hwFt->expConfigIs("e1"), hwFt,
                   ipStatus, ip6Status, vrfStatus, allIntfDir, capabilities, root->swCapabilities(),
                   scheduler, root->namquestRequest(), root->namquestRecord(), root.get()),
               Zamo::NullPointerException);
  // The defaults were written all the same.
  EXPECT_EQ(hw("e1")->templateInterval().value(), 3600000u);
}

}  // namespace
