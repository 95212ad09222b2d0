#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/HwFlowTracking/Capabilities.h"
#include "model/HwFlowTracking/Config.h"
#include "model/HwFlowTracking/Status.h"
#include "platform/entity/Reflection.h"

namespace {

using HwFlowTracking::Config;
using HwFlowTracking::ExporterConfig;
using HwFlowTracking::FgConfig;
using HwFlowTracking::FgConfigChangeBitMap;
using HwFlowTracking::FgNameAndSeqno;
using HwFlowTracking::FtConfig;

// Records the attribute ids an entity publishes.
struct Recorder : Pellix::Subscriber {
  Recorder() : Pellix::Subscriber(&record, nullptr) {}
  static void record(Pellix::Subscriber& s, Pellix::Change const& c) {
    static_cast<Recorder&>(s).ids.push_back(c.attr);
  }
  std::vector<Pellix::AttrId> ids;
};

template <class E>
std::vector<Pellix::AttrId> published(Pellix::Ptr<E> const& e,
                                      std::function<void(E&)> const& change) {
  Recorder r;
  e->subscriberAdd(r);
  change(*e);
  e->subscriberRemove(r);
  return r.ids;
}

using Ids = std::vector<Pellix::AttrId>;

TEST(HwFlowTrackingModel, MutatorsPublishTheIdsMachinesDispatchOn) {
  auto config = Zamo::make<Config>("hw");
  EXPECT_EQ(published<Config>(config,
                              [](Config& c) {
                                c.sampleRateIs(1);
                                c.hwFtConfigIs("t", FlowTracking::FtId(1));
                                c.swExportIs(true);
                                c.hwExportFlagsIs(Config::mplsExportFlag);
                                c.hwFtConfigDel("t");
                              }),
            (Ids{259, 267, 270, 271, 267}));

  auto ft = Zamo::make<FtConfig>("t", FlowTracking::FtId(1));
  EXPECT_EQ(published<FtConfig>(ft,
                                [](FtConfig& f) {
                                  f.inactiveTimeoutIs(FlowTracking::InactiveTimeout(3000));
                                  f.activeIntervalIs(FlowTracking::ActiveInterval(1000));
                                  f.flowTableSizeIs(FlowTracking::FlowTableSize(1));
                                  f.mplsExportIs(true);
                                  f.expConfigIs("e");
                                  f.resolvedExporterIs("e");
                                }),
            (Ids{265, 266, 267, 269, 270, 271}));

  auto exp = Zamo::make<ExporterConfig>("e");
  EXPECT_EQ(published<ExporterConfig>(exp,
                                      [](ExporterConfig& e) {
                                        e.vrfNameIs(L3::VrfName("red"));
                                        e.ipfixMtuIs(FlowTracking::IpfixMtu(1500));
                                        e.dscpValueIs(Pakto::DscpValue(8));
                                        e.ipfixVersionIs(FlowTracking::IpfixVersion(9));
                                        e.templateIntervalIs(FlowTracking::TemplateInterval(1));
                                        e.srcIpAddrIs(Pakto::IpAddr(1));
                                        e.srcIp6AddrIs(Pakto::Ip6Addr("::1"));
                                        e.collectorIpAndPortIs("c", Pakto::IpAndPort());
                                        e.collectorIp6AndPortIs("c", Pakto::Ip6AndPort());
                                        e.exporter4ResolvedIs(true);
                                        e.exporter6ResolvedIs(true);
                                        e.exporter4ReadyIs(true);
                                        e.exporter6ReadyIs(true);
                                        e.rxPort4Is(1);
                                        e.rxPort6Is(1);
                                      }),
            (Ids{258, 260, 264, 265, 266, 267, 268, 269, 270, 272, 273, 274, 275, 276, 277}));

  auto caps = Zamo::make<HwFlowTracking::Capabilities>("caps");
  EXPECT_EQ(published<HwFlowTracking::Capabilities>(caps,
                                                    [](HwFlowTracking::Capabilities& c) {
                                                      c.flowTrackingSupportedIs(true);
                                                      c.swExportSupportedIs(true);
                                                      c.nonDefaultVrfSupportedIs(true);
                                                      c.hwOffloadIpv4SupportedIs(true);
                                                      c.hwOffloadIpv6SupportedIs(true);
                                                      c.flowGroupConfigSupportedIs(true);
                                                      c.mirroringSupportedIs(true);
                                                      c.packetBufferShaperSupportIs(true);
                                                      c.maxPacketBufferShaperRateIs(1);
                                                      c.maxPacketBufferShaperBurstIs(1);
                                                      c.defaultSampleLimitIs(500u);
                                                      c.monitoredCpuQueueSupportedIs("q", 3);
                                                    }),
            (Ids{258, 259, 268, 270, 271, 274, 275, 285, 286, 287, 289, 296}));

  auto status = Zamo::make<HwFlowTracking::Status>("status");
  EXPECT_EQ(published<HwFlowTracking::Status>(status,
                                              [](HwFlowTracking::Status& s) {
                                                s.sampleRateIs(1);
                                                s.samplingOnSubInterfaceEgressSupportedIs(true);
                                                s.samplingOnSubInterfaceIngressSupportedIs(true);
                                                auto t = s.hwFtStatusIs("t");
                                                s.templateStatusIs(Ipfix::TemplateId(256));
                                                // Members publish on their own entity.
                                                t->hwFgStatusIs("g")->hwFgIdIs(12);
                                              }),
            (Ids{258, 259, 260, 261, 264}));
  auto fg = status->hwFtStatus("t")->hwFgStatus("g");
  EXPECT_EQ(published<HwFlowTracking::FgStatus>(fg,
                                                [](HwFlowTracking::FgStatus& g) {
                                                  g.seqnoIs(1);
                                                  g.templateIdIs(Ipfix::TemplateId(300));
                                                  g.hwFgIdDel(12);
                                                  g.genIdIs(1);
                                                }),
            (Ids{259, 260, 261, 263}));
}

// A tracker, exporter or status entry made before any machine wrote to it is mirrored at once, so
// each must hold valid values from the start.
TEST(HwFlowTrackingModel, DefaultsAreValidValues) {
  auto ft = Zamo::make<FtConfig>("t");
  EXPECT_TRUE(ft->ftId().isNull());
  EXPECT_EQ(ft->inactiveTimeout().value(), 15000u);
  EXPECT_EQ(ft->activeInterval().value(), 300000u);
  EXPECT_EQ(ft->flowTableSize().value(), 153600u);
  EXPECT_NO_THROW(ft->activeInterval().validate());
  EXPECT_NO_THROW(ft->inactiveTimeout().zamoValidate());

  auto exp = Zamo::make<ExporterConfig>("e");
  EXPECT_EQ(exp->ipfixMtu().value(), 9152u);
  EXPECT_EQ(exp->ipfixVersion().value(), 10u);
  EXPECT_EQ(exp->templateInterval().value(), 3600000u);
  EXPECT_EQ(exp->exportFormat(), FlowTracking::exportFormatNone);
  EXPECT_TRUE(exp->vrfName().empty());
  EXPECT_EQ(exp->templateExportReq(), 0u);

  auto fs = Zamo::make<HwFlowTracking::FtStatus>("t");
  EXPECT_EQ(fs->inactiveTimeout().value(), 15000u);
  EXPECT_EQ(fs->activeInterval().value(), 300000u);
  auto gs = Zamo::make<HwFlowTracking::FgStatus>("g");
  EXPECT_FALSE(gs->templateId());
  EXPECT_EQ(gs->templateId().value(), 0xFFFFu);

  auto caps = Zamo::make<HwFlowTracking::Capabilities>("caps");
  EXPECT_EQ(caps->maxFlowTrackers(), 0u);
  EXPECT_FALSE(caps->defaultSampleLimit().has_value());
  EXPECT_EQ(caps->defaultExportFormat(), FlowTracking::exportFormatNone);
}

TEST(HwFlowTrackingModel, OutOfRangeTextIsRefusedAndTheOldValueKept) {
  auto exp = Zamo::make<ExporterConfig>("e");
  auto ft = Zamo::make<FtConfig>("t");
  struct Case {
    Zamo::PtrInterface* entity;
    char const* attr;
    std::string text;
  };
  for (auto const& c : std::vector<Case>{
           {exp.get(), "ipfixMtu", "Value('FlowTracking::IpfixMtu', ** {'value': 511})"},
           {exp.get(), "ipfixMtu", "Value('FlowTracking::IpfixMtu', ** {'value': 65473})"},
           {ft.get(), "inactiveTimeout",
            "Value('FlowTracking::InactiveTimeout', ** {'value': 2999})"},
           {ft.get(), "activeInterval", "Value('FlowTracking::ActiveInterval', ** {'value': 0})"},
       }) {
    std::string before = Zamo::attributeText(*c.entity, c.attr);
    EXPECT_THROW(Zamo::attributeIs(*c.entity, c.attr, c.text), Zamo::RangeException) << c.text;
    EXPECT_EQ(Zamo::attributeText(*c.entity, c.attr), before);
  }
  Zamo::attributeIs(*exp, "ipfixMtu", "Value('FlowTracking::IpfixMtu', ** {'value': 512})");
  EXPECT_EQ(exp->ipfixMtu().value(), 512u);
}

TEST(HwFlowTrackingModel, FindOrCreateKeepsIdentityAndRefusesOtherInputs) {
  auto config = Zamo::make<Config>("hw");
  auto t = config->hwFtConfigIs("t", FlowTracking::FtId(7));
  EXPECT_EQ(t->ftId(), FlowTracking::FtId(7));
  EXPECT_EQ(t->parent(), config.get());
  EXPECT_EQ(config->hwFtConfigIs("t", FlowTracking::FtId(7)), t);
  EXPECT_THROW(config->hwFtConfigIs("t", FlowTracking::FtId(8)), Zamo::ReinstantiationException);

  // Hardware flow groups: the name is part of the identity; the walk is by ascending number.
  auto g = t->hwFgConfigIs(71, std::string("g-IPv6"));
  t->hwFgConfigIs(4294966295u, std::string("IPv4"));
  t->hwFgConfigIs(70, std::string("g-IPv4"));
  EXPECT_EQ(t->hwFgConfigIs(71, std::string("g-IPv6")), g);
  EXPECT_THROW(t->hwFgConfigIs(71, std::string("h-IPv6")), Zamo::ReinstantiationException);
  std::vector<std::uint32_t> seqnos;
  for (auto const& entry : t->hwFgConfigAll()) seqnos.push_back(entry.key);
  EXPECT_EQ(seqnos, (std::vector<std::uint32_t>{70, 71, 4294966295u}));

  // The record of a flow group survives a renumbering with its hardware flow groups.
  auto map = t->hwFgConfigMapIs("g", 7u);
  map->hwFgNameAndSeqnoIs(FgNameAndSeqno("g-IPv4", 70));
  EXPECT_EQ(t->hwFgConfigMapIs("g", 8u), map);
  EXPECT_EQ(map->hwFgNameAndSeqno(70), FgNameAndSeqno("g-IPv4", 70));

  // Interface assignments: the same tracker and sample mode find the entry, anything else is
  // refused; a null tracker is refused before anything is made.
  Pakto::IntfId eth("Ethernet1");
  auto a = config->hwIntfFtConfigIs(eth, t, FlowTracking::sampleModeSampled);
  EXPECT_EQ(a->name(), "Ethernet1");
  EXPECT_EQ(a->ftConfig(), t);
  EXPECT_EQ(config->hwIntfFtConfigIs(eth, t, FlowTracking::sampleModeSampled), a);
  EXPECT_THROW(config->hwIntfFtConfigIs(eth, t, FlowTracking::sampleModeAll),
               Zamo::ReinstantiationException);
  auto other = config->hwFtConfigIs("u", FlowTracking::FtId(9));
  EXPECT_THROW(config->hwIntfFtConfigIs(eth, other, FlowTracking::sampleModeSampled),
               Zamo::ReinstantiationException);
  EXPECT_THROW(config->hwEgressIntfFtConfigIs(eth, Pellix::Ptr<FtConfig const>(),
                                              FlowTracking::sampleModeSampled),
               Zamo::NullPointerException);
  EXPECT_TRUE(config->hwEgressIntfFtConfigAll().empty());
}

TEST(HwFlowTrackingModel, SingleChildrenAreFoundOrMadeByNameAndRemoved) {
  auto ft = Zamo::make<FtConfig>("t");
  auto exp = ft->expConfigIs("e");
  EXPECT_EQ(published<FtConfig>(ft,
                                [](FtConfig& f) {
                                  auto c = f.congestionConfigIs("");
                                  EXPECT_EQ(f.congestionConfigIs(""), c);
                                }),
            (Ids{268}));
  auto c = ft->congestionConfig();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->parent(), ft.get());
  EXPECT_THROW(ft->congestionConfigIs("x"), Zamo::ReinstantiationException);
  EXPECT_EQ(ft->congestionConfigDel(), c);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_FALSE(ft->congestionConfig());
  EXPECT_FALSE(ft->congestionConfigDel());

  auto pcap = exp->collectorPcapIs("");
  EXPECT_EQ(exp->collectorPcap(), pcap);
  EXPECT_EQ(exp->collectorPcapIs(""), pcap);
  EXPECT_EQ(exp->collectorPcapDel(), pcap);
  EXPECT_FALSE(exp->collectorPcap());
}

TEST(HwFlowTrackingModel, ChangeBitMapFirstChangeReplacesLaterOnesAdd) {
  auto g = Zamo::make<FgConfig>(10u, std::string("g-IPv4"));
  g->fgConfigChangeBitMapIs(FgConfigChangeBitMap(FgConfigChangeBitMap::exporterChangedBit));
  g->updateFgConfigChangeBitMap(true, false, true, false, false);
  EXPECT_EQ(g->fgConfigChangeBitMap().bits(), FgConfigChangeBitMap::aclChangedBit);
  g->updateFgConfigChangeBitMap(false, true, false, false, true);
  EXPECT_EQ(g->fgConfigChangeBitMap().bits(), 0xbu);
  EXPECT_EQ(Zamo::toStrep(g->fgConfigChangeBitMap()),
            "Value('HwFlowTracking::FgConfigChangeBitMap', ** {'encapChanged': True, "
            "'aclChanged': True, 'exporterChanged': False, 'mirroringChanged': True})");
  EXPECT_THROW(FgConfigChangeBitMap(0x10), Zamo::RangeException);

  g->accessListIs(FlowTracking::AccessList(5, "acl", Acl::aclTypeIpv4));
  EXPECT_EQ(g->accessList(5).name(), "acl");
}

TEST(HwFlowTrackingModel, InstantiateGivesADetachedCopyOfTheIdentity) {
  auto config = Zamo::make<Config>("hw");
  auto t = config->hwFtConfigIs("t", FlowTracking::FtId(3));
  t->mplsExportIs(true);
  auto e = t->expConfigIs("e");
  auto ti = t->instantiate();
  ASSERT_TRUE(ti);
  EXPECT_NE(ti, t);
  EXPECT_EQ(ti->name(), "t");
  EXPECT_EQ(ti->ftId(), FlowTracking::FtId(3));
  EXPECT_FALSE(ti->mplsExport());
  EXPECT_EQ(ti->parent(), nullptr);
  auto ei = e->instantiate();
  EXPECT_NE(ei, e);
  EXPECT_EQ(ei->name(), "e");
}

TEST(HwFlowTrackingModel, ValuesPrintAndParseBack) {
  FgNameAndSeqno v("g-VxlanIPv4", 72);
  std::string text = Zamo::toStrep(v);
  EXPECT_EQ(text,
            "Value('HwFlowTracking::FgNameAndSeqno', ** {'hwFgName': 'g-VxlanIPv4', "
            "'hwFgSeqno': 72})");
  EXPECT_EQ(Zamo::fromStrep<FgNameAndSeqno>(text), v);
  FgConfigChangeBitMap bits(0x5);
  EXPECT_EQ(Zamo::fromStrep<FgConfigChangeBitMap>(Zamo::toStrep(bits)), bits);
  EXPECT_THROW(Zamo::fromStrep<FgNameAndSeqno>(text + " "), Zamo::ParseException);
}

TEST(HwFlowTrackingModel, ReflectionFindsAndCreatesTypesByName) {
  for (char const* name :
       {"HwFlowTracking::Config", "HwFlowTracking::FtConfig", "HwFlowTracking::FgConfig",
        "HwFlowTracking::HwFgConfigMap", "HwFlowTracking::ExporterConfig",
        "HwFlowTracking::IntfFtConfig", "HwFlowTracking::Capabilities", "HwFlowTracking::Status",
        "HwFlowTracking::FtStatus", "HwFlowTracking::FgStatus"}) {
    auto made = Zamo::createByName(name, {std::string("n")});
    ASSERT_TRUE(made) << name;
    EXPECT_EQ(made->fwkType(), name);
    EXPECT_EQ(static_cast<Zamo::Entity&>(*made).name(), "n");
  }
  auto const& bits = Zamo::Reflection::type("HwFlowTracking::FgConfigChangeBitMap");
  EXPECT_TRUE(bits.isValue());
  EXPECT_EQ(Zamo::Reflection::type("HwFlowTracking::FtConfig").attribute("hwFgConfigGenId").id,
            261u);

  // Entity pointers travel as identity only: the text names the type and the entry.
  auto config = Zamo::make<Config>("hw");
  auto t = config->hwFtConfigIs("t", FlowTracking::FtId(1));
  config->hwIntfFtConfigIs(Pakto::IntfId("Ethernet1"), t, FlowTracking::sampleModeAll);
  EXPECT_EQ(Zamo::attributeText(*config->hwIntfFtConfig(Pakto::IntfId("Ethernet1")), "ftConfig"),
            "Entity('HwFlowTracking::FtConfig', 't')");
}

}  // namespace
