#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/FlowTracking/AgentReq.h"
#include "model/FlowTracking/Config.h"
#include "model/FlowTracking/ConfigReq.h"
#include "model/FlowTracking/EffectiveCongestionConfig.h"
#include "model/FlowTracking/Status.h"
#include "model/FlowTracking/Types.h"
#include "platform/entity/Reflection.h"

namespace {

using namespace FlowTracking;

// Records the attribute ids that an entity publishes.
struct Recorder : Pellix::Subscriber {
  Recorder() : Pellix::Subscriber(&Recorder::record, nullptr) {}
  static void record(Pellix::Subscriber& s, Pellix::Change const& c) {
    static_cast<Recorder&>(s).ids.push_back(c.attr);
  }
  std::vector<Pellix::AttrId> ids;
};

TEST(FlowTrackingValues, DefaultsAreTheDocumentedValidValues) {
  EXPECT_EQ(FtId().value(), 0u);
  EXPECT_TRUE(FtId().isNull());
  EXPECT_EQ(IpfixMtu().value(), 9152u);
  EXPECT_EQ(IpfixVersion().value(), 10u);
  EXPECT_EQ(TemplateInterval().value(), 3600000u);
  EXPECT_EQ(ActiveInterval().value(), 300000u);
  EXPECT_EQ(InactiveTimeout().value(), 15000u);
  EXPECT_EQ(FlowTableSize().value(), 153600u);
  EXPECT_EQ(DampingTimeout().value(), 127u);
  EXPECT_EQ(CongestionInterval().value(), 0x001E001Eu);
  EXPECT_EQ(ExporterInactiveReason().bits(), 0u);
  EXPECT_EQ(ClearCountersReq(), ClearCountersReq("", "", 0.0));
  EXPECT_NO_THROW(ActiveInterval().validate());
  EXPECT_NO_THROW(IpfixMtu().zamoValidate());
  EXPECT_NO_THROW(InactiveTimeout().zamoValidate());
}

TEST(FlowTrackingValues, RangesRaiseAtTheirBounds) {
  struct Case {
    char const* what;
    std::function<void()> build;
    bool raises;
  };
  std::vector<Case> const cases = {
      {"FtId 65535", [] { FtId(65535); }, false},
      {"FtId 65536", [] { FtId(65536); }, true},
      {"IpfixMtu 511", [] { IpfixMtu(511); }, true},
      {"IpfixMtu 512", [] { IpfixMtu(512); }, false},
      {"IpfixMtu 65472", [] { IpfixMtu(65472); }, false},
      {"IpfixMtu 65473", [] { IpfixMtu(65473); }, true},
      {"InactiveTimeout 2999", [] { InactiveTimeout(2999); }, true},
      {"InactiveTimeout 3000", [] { InactiveTimeout(3000); }, false},
      {"InactiveTimeout 900000", [] { InactiveTimeout(900000); }, false},
      {"InactiveTimeout 900001", [] { InactiveTimeout(900001); }, true},
      {"ActiveInterval 0", [] { ActiveInterval(0); }, true},
      {"ActiveInterval min", [] { ActiveInterval{ActiveInterval::minInterval}; }, false},
      {"ActiveInterval max+1", [] { ActiveInterval{ActiveInterval::maxInterval + 1}; }, true},
      {"reason 0x7e", [] { ExporterInactiveReason(0x7e); }, false},
      {"reason 0x01", [] { ExporterInactiveReason(0x01); }, true},
      {"reason 0x80", [] { ExporterInactiveReason(0x80); }, true},
  };
  for (auto const& c : cases) {
    if (c.raises)
      EXPECT_THROW(c.build(), Zamo::RangeException) << c.what;
    else
      EXPECT_NO_THROW(c.build()) << c.what;
  }
}

TEST(FlowTrackingValues, RangeErrorsNameTypeAndBounds) {
  auto textOf = [](std::function<void()> const& f) -> std::string {
    try {
      f();
    } catch (Zamo::RangeException const& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(textOf([] { IpfixMtu(100); }),
            "FlowTracking::IpfixMtu::value < FlowTracking::IpfixMtu::minMtu or > "
            "FlowTracking::IpfixMtu::maxMtu not allowed");
  EXPECT_EQ(textOf([] { InactiveTimeout(1); }),
            "FlowTracking::InactiveTimeout::value < FlowTracking::InactiveTimeout::minTimeout or > "
            "FlowTracking::InactiveTimeout::maxTimeout not allowed");
}

TEST(FlowTrackingValues, TextFormsPrintAndParseBack) {
  EXPECT_EQ(Zamo::toStrep(IpfixMtu(1500)), "Value('FlowTracking::IpfixMtu', ** {'value': 1500})");
  EXPECT_EQ(Zamo::toStrep(encapVxlan), "encapVxlan");
  EXPECT_EQ(Zamo::fromStrep<EncapType>("encapIpv6"), encapIpv6);
  EXPECT_EQ(Zamo::fromStrep<ExportFormat>("exportFormatSflow"), exportFormatSflow);

  auto roundTrip = [](auto const& v) {
    using T = std::decay_t<decltype(v)>;
    EXPECT_EQ(Zamo::fromStrep<T>(Zamo::toStrep(v)), v) << Zamo::toStrep(v);
  };
  roundTrip(FtId(42));
  roundTrip(InactiveTimeout(3000));
  roundTrip(ActiveInterval(60000));
  roundTrip(TemplateInterval(5000));
  roundTrip(MirrorConfig("s1", InitialCopy(2), selectorAlgoRandom, MirrorIntervalFixed(100),
                         MirrorIntervalRandom(7)));
  roundTrip(AccessList(3, "acl 'v6'", Acl::aclTypeIpv6));
  roundTrip(ExporterInactiveReason(0x1e));
  roundTrip(ClearCountersReq("ft1", "Ethernet1", 1.5e9));

  // A parsed value obeys the range rule like a built one.
  EXPECT_THROW(Zamo::fromStrep<IpfixMtu>("Value('FlowTracking::IpfixMtu', ** {'value': 80})"),
               Zamo::RangeException);
  EXPECT_THROW(Zamo::fromStrep<FtId>("Value('FlowTracking::FtId', ** {'value': 70000})"),
               Zamo::RangeException);
  EXPECT_THROW(Zamo::fromStrep<IpfixMtu>("Value('FlowTracking::IpfixVersion', ** {'value': 9})"),
               Zamo::ParseException);
}

TEST(FlowTrackingValues, ClearCountersReqTextEntries) {
  ClearCountersReq const req("ft1", "", 12.25);
  std::string const text = valueToStrep(req);
  EXPECT_EQ(text,
            "Value('FlowTracking::ClearCountersReq', ** {'ftName': 'ft1', 'intfName': '', "
            "'requestTime': 12.25})");
  Zamo::CharRange in(text);
  ClearCountersReq const parsed(in);
  EXPECT_TRUE(ClearCountersReq::isEq(parsed, req));
  EXPECT_TRUE(in.empty());
  EXPECT_FALSE(ClearCountersReq::isEq(ClearCountersReq(), req));
}

TEST(FlowTrackingValues, ExporterInactiveReasonNamesItsBits) {
  ExporterInactiveReason const r(exporterLimitReached | invalidSrcIp | invalidExportFormat);
  EXPECT_EQ(r.bits(), 0x52u);
  EXPECT_TRUE(r.has(invalidSrcIp));
  EXPECT_FALSE(r.has(familyResolved));
  EXPECT_EQ(Zamo::toStrep(r),
            "Value('FlowTracking::ExporterInactiveReason', ** {'exporterLimitReached': True, "
            "'invalidCollector': False, 'invalidVrf': False, 'invalidSrcIp': True, "
            "'familyResolved': False, 'invalidExportFormat': True})");
  // Every meaningful bit survives the way through its named field.
  for (std::uint32_t bits : {0x00u, 0x02u, 0x04u, 0x08u, 0x10u, 0x1eu, 0x20u, 0x40u, 0x7eu})
    EXPECT_EQ(ExporterInactiveReason(bits).bits(), bits);
}

TEST(FlowTrackingValues, GroupOffsetsAndReservedSequenceNumbers) {
  std::set<std::uint16_t> offsets;
  for (unsigned i = staticGroupIpv4; i <= staticGroupVxlanIpv6; ++i) {
    std::uint16_t const offset = Constants::groupSeqnoOffset(i);
    EXPECT_EQ(offset, i);
    offsets.insert(offset);
    EXPECT_EQ(Constants::reservedGroupSeqno(i), std::uint32_t(offset) - 1001u);
  }
  EXPECT_EQ(offsets.size(), 4u);
  EXPECT_EQ(Constants::reservedGroupIpv4Seqno, 4294966295u);
  EXPECT_EQ(Constants::reservedGroupIpv6Seqno, Constants::reservedGroupSeqno(staticGroupIpv6));
  EXPECT_EQ(Constants::reservedGroupVxlanIpv4Seqno,
            Constants::reservedGroupSeqno(staticGroupVxlanIpv4));
  EXPECT_EQ(Constants::reservedGroupVxlanIpv6Seqno, 4294966298u);
}

TEST(FlowTrackingValues, TypeAndFormatTextsAreDistinct) {
  std::set<std::string> types;
  for (unsigned t = flowTrackingNone; t <= flowTrackingHybrid; ++t)
    types.insert(trackingTypeString(FlowTrackingType(t)));
  EXPECT_EQ(types.size(), 7u);
  std::set<std::string> formats;
  for (unsigned f = exportFormatNone; f <= exportFormatCongestion; ++f)
    formats.insert(formatTypeString(ExportFormat(f)));
  EXPECT_EQ(formats.size(), 6u);
  EXPECT_EQ(formatTypeString(exportFormatSflow), "sFlow");
  EXPECT_EQ(formatTypeString(exportFormatIpfix), "IPFIX");
  EXPECT_FALSE(trackingTypeString(FlowTrackingType(200)).empty());
}

// The ids that the machines dispatch on.
TEST(FlowTrackingEntities, MutatorsPublishTheirIds) {
  auto config = Zamo::make<Config>("cli");
  auto ft = config->flowTrackerConfigIs("ft1");
  auto exp = ft->expConfigIs("e1");
  auto fg = ft->fgConfigIs("g1");
  auto pcap = Zamo::make<CollectorPcap>("pcap");
  auto congestion = Zamo::make<CongestionConfig>("");
  auto status = Zamo::make<Status>("status");
  auto trackerStatus = status->ftStatusIs("ft1");
  auto expStatus = trackerStatus->expStatusIs("e1");
  auto agentReq = Zamo::make<AgentReq>("req");
  auto configReq = Zamo::make<ConfigReq>("req");
  Pakto::IntfId const eth1("Ethernet1");

  struct Case {
    char const* what;
    Zamo::Entity const* entity;
    std::function<void()> change;
    Pellix::AttrId id;
  };
  std::vector<Case> const cases = {
      {"tracker", config.get(), [&] { config->flowTrackerConfigIs("ft2"); }, 258},
      {"ingress", config.get(), [&] { config->flowTrackerIntfConfigIs(eth1, "ft1"); }, 259},
      {"egress", config.get(), [&] { config->flowTrackerEgressIntfConfigIs(eth1, "ft1"); }, 260},
      {"enabled", config.get(), [&] { config->enabledIs(true); }, 261},
      {"sample rate", config.get(), [&] { config->sampleRateIs(1); }, 263},
      {"encap", config.get(), [&] { config->encapIs(encapVxlan); }, 269},
      {"filter", config.get(), [&] { config->filterIs(filterIpv4); }, 270},
      {"shaper burst", config.get(),
       [&] { config->packetBufferShaperBurstIs(PacketBufferBurst(9)); }, 279},
      {"exporter", ft.get(), [&] { ft->expConfigIs("e2"); }, 258},
      {"group", ft.get(), [&] { ft->fgConfigIs("g2"); }, 259},
      {"congestion", ft.get(), [&] { ft->congestionConfigIs(congestion); }, 261},
      {"resequencing", ft.get(), [&] { ft->groupResequencingInProgressIs(true); }, 267},
      {"committed", ft.get(), [&] { ft->groupsCommittedIs(true); }, 269},
      {"pcap", exp.get(), [&] { exp->collectorPcapIs(pcap); }, 258},
      {"format", exp.get(), [&] { exp->exportFormatIs(exportFormatIpfix); }, 265},
      {"collector", exp.get(),
       [&] { exp->collectorHostAndPortIs("c1", Pakto::HostAndPort("c1", 2055)); }, 266},
      {"pcap files", pcap.get(), [&] { pcap->maxFilesIs(4); }, 261},
      {"seqno", fg.get(), [&] { fg->seqnoIs(10); }, 259},
      {"group encap", fg.get(), [&] { fg->encapTypeIs(encapIpv4); }, 263},
      {"group committed", fg.get(), [&] { fg->groupCommittedIs(true); }, 266},
      {"damping", congestion.get(), [&] { congestion->dampingTimeoutIs(DampingTimeout(5)); }, 258},
      {"tracker status", status.get(), [&] { status->ftStatusIs("ft2"); }, 258},
      {"exporter status", trackerStatus.get(), [&] { trackerStatus->expStatusIs("e2"); }, 260},
      {"exporter reason", expStatus.get(),
       [&] { expStatus->inactiveReasonIs(Pakto::ipv4, ExporterInactiveReason(0x04)); }, 259},
      {"agent request", agentReq.get(), [&] { agentReq->templateExportReqInc(1); }, 258},
      {"clear counters", configReq.get(),
       [&] { configReq->clearCountersIs(ClearCountersReq("ft1", "", 1.0)); }, 258},
  };
  for (auto const& c : cases) {
    Recorder r;
    c.entity->subscriberAdd(r);
    c.change();
    EXPECT_EQ(r.ids, std::vector<Pellix::AttrId>{c.id}) << c.what;
    c.entity->subscriberRemove(r);
  }
}

TEST(FlowTrackingEntities, EntityDefaults) {
  auto config = Zamo::make<Config>("cli");
  EXPECT_FALSE(config->enabled());
  EXPECT_FALSE(config->sampleSize().has_value());
  EXPECT_FALSE(config->sampleLimit().has_value());
  auto ft = config->flowTrackerConfigIs("ft1");
  EXPECT_EQ(ft->inactiveTimeout(), InactiveTimeout(15000));
  EXPECT_EQ(ft->activeInterval(), ActiveInterval(300000));
  EXPECT_EQ(ft->flowTableSize(), FlowTableSize(153600));
  EXPECT_EQ(ft->congestionConfig(), nullptr);
  auto exp = ft->expConfigIs("e1");
  EXPECT_EQ(exp->ipfixMtu(), IpfixMtu(9152));
  EXPECT_EQ(exp->exportFormat(), exportFormatNone);
  EXPECT_EQ(exp->collectorHostAndPort("absent"), Pakto::HostAndPort());
  auto ts = Zamo::make<Status>("s")->ftStatusIs("ft1");
  EXPECT_FALSE(ts->active());
  EXPECT_EQ(ts->inactiveReason(), trackerReasonNone);
  EXPECT_EQ(ts->expStatusIs("e1")->inactiveReason(Pakto::ipunknown), ExporterInactiveReason());
}

TEST(FlowTrackingEntities, InterfaceBindingIsItsInputs) {
  auto config = Zamo::make<Config>("cli");
  Pakto::IntfId const eth1("Ethernet1");
  auto b = config->flowTrackerIntfConfigIs(eth1, "ft1", sampleModeAll);
  EXPECT_EQ(b->name(), "Ethernet1");
  EXPECT_EQ(b->intfId(), eth1);
  EXPECT_EQ(b->ftName(), "ft1");
  EXPECT_EQ(b->sampleMode(), sampleModeAll);
  EXPECT_EQ(config->flowTrackerIntfConfigIs(eth1, "ft1", sampleModeAll), b);
  EXPECT_EQ(config->flowTrackerIntfConfigIs(eth1), b);
  EXPECT_THROW(config->flowTrackerIntfConfigIs(eth1, "ft2", sampleModeAll),
               Zamo::ReinstantiationException);
  EXPECT_THROW(config->flowTrackerIntfConfigIs(eth1, "ft1"), Zamo::ReinstantiationException);
  EXPECT_EQ(config->flowTrackerIntfConfig(eth1)->ftName(), "ft1");
  EXPECT_EQ(config->flowTrackerEgressIntfConfig(eth1), nullptr);
}

TEST(FlowTrackingReflection, FindsTypesAndKeepsOldValueOnBadText) {
  for (char const* name :
       {"FlowTracking::Config", "FlowTracking::FlowTrackerConfig", "FlowTracking::ExporterConfig",
        "FlowTracking::FlowGroup", "FlowTracking::FlowTrackerIntfConfig",
        "FlowTracking::CollectorPcap", "FlowTracking::CongestionConfig",
        "FlowTracking::EffectiveCongestionConfig", "FlowTracking::Status",
        "FlowTracking::TrackerStatus", "FlowTracking::ExporterStatus", "FlowTracking::AgentReq",
        "FlowTracking::ConfigReq"}) {
    auto const* info = Zamo::Reflection::findType(name);
    ASSERT_NE(info, nullptr) << name;
    auto e = Zamo::createByName(name, {std::string("x")});
    EXPECT_EQ(dynamic_cast<Zamo::Entity&>(*e).name(), "x") << name;
  }
  for (char const* name :
       {"FlowTracking::FtId", "FlowTracking::IpfixMtu", "FlowTracking::InactiveTimeout",
        "FlowTracking::ActiveInterval", "FlowTracking::MirrorConfig", "FlowTracking::AccessList",
        "FlowTracking::ExporterInactiveReason", "FlowTracking::ClearCountersReq",
        "FlowTracking::EncapType", "FlowTracking::ExportFormat", "FlowTracking::FlowTrackingType",
        "FlowTracking::StaticGroupSeqnoOffset"}) {
    auto const* info = Zamo::Reflection::findType(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->isValue()) << name;
  }
  EXPECT_EQ(std::any_cast<EncapType>(
                Zamo::Reflection::type("FlowTracking::EncapType").parse("encapVxlan")),
            encapVxlan);

  auto exp = Zamo::make<ExporterConfig>("e1");
  Zamo::attributeIs(*exp, "ipfixMtu", "Value('FlowTracking::IpfixMtu', ** {'value': 1500})");
  EXPECT_EQ(exp->ipfixMtu(), IpfixMtu(1500));
  EXPECT_THROW(
      Zamo::attributeIs(*exp, "ipfixMtu", "Value('FlowTracking::IpfixMtu', ** {'value': 70000})"),
      Zamo::RangeException);
  EXPECT_EQ(exp->ipfixMtu(), IpfixMtu(1500));
}

}  // namespace
