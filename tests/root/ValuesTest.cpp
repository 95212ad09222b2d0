/*
 * Checks the flow tracking value types, their text forms and the small maps around them, without
 * building a root. Values are written with valueToStrep and read back through a CharRange
 * constructor or fromStrep, while entities are reached by attribute name. The parseError helper
 * folds the kind of an exception into its text, so one table can check kind and message together.
 * KeyProbe turns a map's notifications into a vector, so one comparison covers their number and
 * their order.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "FlowTracker/root/Capabilities.h"
#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/root/IntfIndexMap.h"
#include "platform/entity/Reflection.h"

namespace {

using FlowTracking::Capabilities;
using FlowTracking::FlowTrackingType;

TEST(Capabilities, PerTrackingType) {
  Capabilities const sflow(FlowTrackingType(4));
  EXPECT_EQ(unsigned(sflow.defaultExportFormat()), 1u);
  EXPECT_TRUE(sflow.exportFormatSupported().contains(FlowTracking::ExportFormat(2)));
  EXPECT_TRUE(sflow.exportFormatRequiresHwSupport().contains(FlowTracking::ExportFormat(3)));
  EXPECT_EQ(sflow.exportFormatDscpSupported().size(), 1u);
  Capabilities const five(FlowTrackingType(5));
  EXPECT_TRUE(five.congestionSupported());
  EXPECT_TRUE(five.exportFormatDscpSupported().empty());
  EXPECT_FALSE(Capabilities(FlowTrackingType(1)).congestionSupported());
  EXPECT_FALSE(Capabilities(FlowTrackingType(9)).congestionSupported());
  EXPECT_FALSE(
      Capabilities::isEq(Capabilities(FlowTrackingType(1)), Capabilities(FlowTrackingType(6))));
  EXPECT_TRUE(Capabilities::isEq(Capabilities(sflow), sflow));

  // Type 0 starts out converting to false. One added export format turns the conversion to true
  // and deleting it turns it back, so the answer follows the present contents and not the type
  // given at construction.
  Capabilities none(FlowTrackingType(0));
  EXPECT_FALSE(bool(none));
  EXPECT_TRUE(bool(Capabilities(FlowTrackingType(7))));
  none.exportFormatSupportedIs(FlowTracking::ExportFormat(4));
  EXPECT_TRUE(bool(none));
  none.exportFormatSupportedDel(FlowTracking::ExportFormat(4));
  EXPECT_FALSE(bool(none));

  // The text writes None for the export format sets, although sflow supports format 2 and has one
  // entry in its DSCP set. The contents cannot be recovered from such a text, so reading it back
  // has to throw.
  std::string const text = FlowTracking::valueToStrep(sflow);
  EXPECT_THAT(text, ::testing::StartsWith("Value('FlowTracking::Capabilities', ** {'ftrType': "));
  EXPECT_THAT(text, ::testing::EndsWith("'exportFormatSupported': None, "
                                        "'exportFormatRequiresHwSupport': None, "
                                        "'exportFormatDscpSupported': None, "
                                        "'congestionSupported': False})"));
  EXPECT_THROW(Zamo::fromStrep<Capabilities>(text), Zamo::ParseException);
}

TEST(GroupTypes, TextFormsAndOrdering) {
  FlowTracking::GroupTypeSeqnoOffset const v(
      FlowTracking::FlowGroupType(Acl::aclTypeIpv6, FlowTracking::encapVxlan), 3);
  std::string const text = FlowTracking::valueToStrep(v);
  EXPECT_EQ(text,
            "Value('FlowTracking::GroupTypeSeqnoOffset', ** {'fgType': "
            "Value('FlowTracking::FlowGroupType', ** {'aclType': aclTypeIpv6, 'encap': "
            "encapVxlan}), 'offset': 3})");
  // The constructor consumes what it reads from the range. Equality shows that the right value was
  // read, and the empty range that the closing brackets were taken too.
  Zamo::CharRange in(text);
  EXPECT_EQ(FlowTracking::GroupTypeSeqnoOffset(in), v);
  EXPECT_TRUE(in.empty());
  // The suffix is three characters: a quote, a backslash and x. A bare quote would end the quoted
  // string early, so the round trip holds only while writer and reader agree on escaping.
  FlowTracking::GroupTypeNameSuffix const suffix(v.fgType(), "'\\x");
  std::string const suffixText = FlowTracking::valueToStrep(suffix);
  Zamo::CharRange suffixIn(suffixText);
  EXPECT_EQ(FlowTracking::GroupTypeNameSuffix(suffixIn), suffix);
  // The stream output writes the same text forms.
  std::ostringstream printed;
  printed << v.fgType() << '|' << v << '|' << suffix;
  EXPECT_EQ(printed.str(), FlowTracking::valueToStrep(v.fgType()) + '|' + text + '|' + suffixText);
  // Fields by name: a refused write leaves the value as it was.
  std::any held = v;
  EXPECT_EQ(Zamo::fieldText(held, "offset"), "3");
  Zamo::fieldIs(held, "offset", "2");
  EXPECT_EQ(std::any_cast<FlowTracking::GroupTypeSeqnoOffset>(held).offset(), 2u);
  // The offset is unsigned, so a minus sign has to be refused rather than wrapped to a large
  // number.
  EXPECT_THROW(Zamo::fieldIs(held, "offset", "-1"), Zamo::ParseException);
  EXPECT_EQ(Zamo::fieldText(held, "offset"), "2");
  using FlowTracking::FlowGroupType;
  // The access-list type decides first and the encapsulation only breaks ties: this pair is
  // ordered by list type, the next has equal list types and falls to the encapsulation.
  EXPECT_LT(FlowGroupType(Acl::aclTypeIpv4, FlowTracking::encapVxlan),
            FlowGroupType(Acl::aclTypeIpv6, FlowTracking::encapIpv4));
  EXPECT_LT(FlowGroupType(Acl::aclTypeIpv6, FlowTracking::encapIpv6),
            FlowGroupType(Acl::aclTypeIpv6, FlowTracking::encapVxlan));
  for (auto const* name : {"ipv4", " IPv4", "IPv4x", ""}) {
    EXPECT_FALSE(FlowTracking::ConfigSmBase::isReservedGroup(name)) << name;
  }
  EXPECT_TRUE(FlowTracking::ConfigSmBase::isReservedGroup("VxlanIPv6"));
}

// The error a parse raises, with its kind.
template <class T>
std::string parseError(std::string const& text) {
  // Handlers are tried in order and the range kind comes first, so it keeps its own prefix even
  // where a ParseException handler would accept it too.
  try {
    Zamo::fromStrep<T>(text);
  } catch (Zamo::RangeException const& e) {
    return std::string("range: ") + e.what();
  } catch (Zamo::ParseException const& e) {
    return std::string("parse: ") + e.what();
  }
  // No expected text in the case table starts this way, so an input that is accepted by mistake
  // fails its comparison.
  return "parsed";
}

TEST(GroupTypes, AFieldThatDoesNotParseIsARangeErrorNamingTheField) {
  using FlowTracking::FlowGroupType;
  using FlowTracking::GroupTypeNameSuffix;
  using FlowTracking::GroupTypeSeqnoOffset;
  std::string const offsetHead = "Value('FlowTracking::GroupTypeSeqnoOffset', ** {'fgType': ";
  std::string const fgType =
      "Value('FlowTracking::FlowGroupType', ** {'aclType': aclTypeIpv4, 'encap': encapIpv4})";
  struct Case {
    std::string error;
    std::string expected;  // the start of the error
  };
  // A failure inside a field is reported as a range error with the field's name in front, once per
  // level: 999 for the nested aclType gives "fgType: aclType: number out of range for U8". With 7x
  // the nested reader takes 7 as the number and then misses its ', ' at x; that mismatch of fixed
  // text becomes a range error as well, because it happened within the outer field fgType.
  Case const cases[] = {
      {parseError<GroupTypeSeqnoOffset>(offsetHead + fgType + ", 'offset': x})"),
       "range: offset: expected a number at 'x})'"},
      {parseError<GroupTypeSeqnoOffset>(offsetHead + fgType + ", 'offset': 99999999999})"),
       "range: offset: number out of range for U32"},
      {parseError<FlowGroupType>(
           "Value('FlowTracking::FlowGroupType', ** {'aclType': aclTypeIpx, 'encap': encapIpv4})"),
       "range: aclType: expected an enumeration name at 'aclTypeIpx"},
      {parseError<GroupTypeNameSuffix>("Value('FlowTracking::GroupTypeNameSuffix', ** {'fgType': " +
                                       fgType + ", 'suffix': -IPv4})"),
       "range: suffix: expected a quoted string at '-IPv4})'"},
      {parseError<GroupTypeSeqnoOffset>(offsetHead + "x, 'offset': 3})"),
       "range: fgType: expected 'Value(\\'' at 'x, "},
      {parseError<GroupTypeSeqnoOffset>(
           offsetHead + "Value('FlowTracking::FlowGroupType', ** {'aclType': 7x, 'encap': 1}), " +
           "'offset': 3})"),
       "range: fgType: expected ', ' at 'x, "},
      {parseError<GroupTypeSeqnoOffset>(
           offsetHead + "Value('FlowTracking::FlowGroupType', ** {'aclType': 999, 'encap': 1}), " +
           "'offset': 3})"),
       "range: fgType: aclType: number out of range for U8"},
      // Fixed text that does not match stays a parse error.
      {parseError<GroupTypeSeqnoOffset>(offsetHead + fgType + ", 'offst': 3})"),
       "parse: expected 'offset' at 'offst"},
      {parseError<GroupTypeSeqnoOffset>(offsetHead + fgType + ", 'offset': 3}"),
       "parse: expected '})'"},
      {parseError<FlowGroupType>("Value('FlowTracking::FlowGroupTyp', ** {"), "parse: expected "},
  };
  for (auto const& c : cases) EXPECT_THAT(c.error, ::testing::StartsWith(c.expected));
}

TEST(TrackerMaps, ShowTheirMembersByName) {
  auto made = Zamo::createByName("FlowTracking::FtNameToIntfIdMap", {std::string("ft1")});
  auto& map = dynamic_cast<FlowTracking::FtNameToIntfIdMap&>(*made);
  // Adding the same interface twice leaves one member, and a single delete empties the set, so
  // additions are not counted.
  map.intfIs(Pakto::IntfId("Ethernet1"));
  map.intfIs(Pakto::IntfId("Ethernet1"));
  EXPECT_EQ(Zamo::attributeText(map, "ftName"), "'ft1'");
  EXPECT_EQ(Zamo::attributeText(map, "intf"), "{'Ethernet1'}");
  EXPECT_THROW(Zamo::attributeIs(map, "ftName", "'ft2'"), Zamo::NameException);
  map.intfDel(Pakto::IntfId("Ethernet1"));
  EXPECT_EQ(Zamo::attributeText(map, "intf"), "{}");

  auto entry = Zamo::make<FlowTracking::FtIdEntry>(FlowTracking::FtId(7), "ft1");
  EXPECT_EQ(Zamo::attributeText(*entry, "ftId"), Zamo::toStrep(FlowTracking::FtId(7)));
  EXPECT_EQ(Zamo::attributeText(*entry, "ftName"), "'ft1'");
}

// Records the keys published by the map, in order.
struct KeyProbe : Pellix::Subscriber {
  KeyProbe() : Pellix::Subscriber(&KeyProbe::call, nullptr) {}
  static void call(Pellix::Subscriber& s, Pellix::Change const& c) {
    static_cast<KeyProbe&>(s).ids.push_back(c.attr);
  }
  std::vector<Pellix::AttrId> ids;
};

TEST(IntfIndexMap, PublishesEachChangeOnceAndClearsKeyByKey) {
  auto map = FlowTracking::intfIndexMapFactory();
  EXPECT_NE(map, FlowTracking::intfIndexMapFactory());
  KeyProbe probe;
  map->subscriberAdd(probe);
  Pakto::IntfId const eth("Ethernet1");
  map->intfIndexIs(eth, 5);
  map->intfIndexIs(eth, 5);
  EXPECT_EQ(map->intfIndex(eth), 5u);
  // The two directions are independent: giving the interface index 5 does not give index 5 an
  // interface. A missing entry reads as the default IntfId, and deleting it returns the same and
  // publishes nothing.
  EXPECT_EQ(map->intfId(5), Pakto::IntfId());
  EXPECT_EQ(map->intfIdDel(5), Pakto::IntfId());
  map->intfIdIs(5, eth);
  map->intfIdIs(6, Pakto::IntfId("Ethernet2"));
  EXPECT_EQ(probe.ids, (std::vector<Pellix::AttrId>{135, 136, 136}));
  probe.ids.clear();
  Zamo::call(*map, "clear");  // by name, as agents reach it
  // Clearing publishes one key for each entry that goes, not one for the whole map: one index
  // entry, then two interface entries.
  EXPECT_EQ(probe.ids, (std::vector<Pellix::AttrId>{135, 136, 136}));
  EXPECT_EQ(map->intfIndex(eth), 0u);
  EXPECT_EQ(Zamo::attributeText(*map, "cpuIntfName"), "'CPU'");
  EXPECT_THROW(Zamo::attributeIs(*map, "cpuIntfName", "'x'"), Zamo::NameException);
}

}  // namespace
