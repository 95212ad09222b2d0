#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/entity/Entity.h"
#include "platform/entity/Reflection.h"
#include "platform/net/AddressFamily.h"
#include "platform/net/DscpValue.h"
#include "platform/net/EthIntfId.h"
#include "platform/net/HostAndPort.h"
#include "platform/net/IntfId.h"
#include "platform/net/Ip6AddrWithMask.h"
#include "platform/net/Ip6AndPort.h"
#include "platform/net/IpAndPort.h"
#include "platform/net/PortChannelIntfId.h"
#include "platform/net/SubIntfId.h"

namespace {

using testing::HasSubstr;
using namespace std::string_literals;

// Raises E with a message that contains `part`.
template <class E, class F>
void expectError(F f, std::string const& part) {
  try {
    f();
    ADD_FAILURE() << "no exception; expected one containing " << part;
  } catch (E const& e) {
    EXPECT_THAT(e.what(), HasSubstr(part));
  }
}

template <class T>
void expectTextRoundTrip(T const& v, std::string const& text) {
  EXPECT_EQ(Zamo::toStrep(v), text);
  EXPECT_EQ(Zamo::fromStrep<T>(text), v) << text;
}

TEST(IntfId, KindsFollowTheName) {
  struct Case {
    std::string name;
    bool eth, lag, sub;
  };
  std::vector<Case> const cases = {
      {"Ethernet3/1", true, false, false},
      {"Ethernet3", true, false, false},
      {"Ethernet3/1/2", true, false, false},
      {"Ethernet" + std::string(10000, '9'), true, false, false},
      {"Port-Channel7", false, true, false},
      {"Ethernet4/2.7", false, false, true},
      {"Port-Channel7.2", false, false, true},
      {"", false, false, false},
      {"Ethernet", false, false, false},
      {"Ethernet3/1.", false, false, false},
      {"Ethernet3/1.x", false, false, false},
      {"Port-Channel7.2.3", false, false, false},
      {"Port-Channel", false, false, false},
      {"Port-Channel7/1", false, false, false},
      {"Ethernet3//1", false, false, false},
      {"Ethernet/1", false, false, false},
      {"Ethernet3/", false, false, false},
      {"ethernet3/1", false, false, false},
      {"Ethernet3/1 ", false, false, false},
      {".100", false, false, false},
      {"Management1", false, false, false},
      {"Vlan10.5", false, false, false},
      {"%s", false, false, false},
      {"Ethernet\x80\xff", false, false, false},
      {"Ethernet3\0/1"s, false, false, false},
  };
  for (auto const& c : cases) {
    Pakto::IntfId id(c.name);
    SCOPED_TRACE(Zamo::toStrep(id));
    EXPECT_EQ(id.stringValue(), c.name);
    EXPECT_EQ(Pakto::EthIntfId::isEthIntfId(id), c.eth);
    EXPECT_EQ(Pakto::PortChannelIntfId::isPortChannelIntfId(id), c.lag);
    EXPECT_EQ(Pakto::SubIntfId::isSubIntfId(id), c.sub);
    EXPECT_EQ(Zamo::fromStrep<Pakto::IntfId>(Zamo::toStrep(id)), id);
  }
}

TEST(IntfId, ValueBehaviour) {
  EXPECT_EQ(Pakto::IntfId(), Pakto::IntfId(""));
  EXPECT_TRUE(Pakto::IntfId().empty());
  EXPECT_LT(Pakto::IntfId("Ethernet1"), Pakto::IntfId("Ethernet2"));
  EXPECT_NE(Pakto::IntfId("Ethernet1"), Pakto::IntfId("Ethernet1.1"));
  EXPECT_EQ(zamoHash(Pakto::IntfId("Ethernet1")), zamoHash(Pakto::IntfId("Ethernet"s + "1")));
  EXPECT_EQ(sizeof(Pakto::IntfId), sizeof(std::string));

  expectTextRoundTrip(Pakto::IntfId("Ethernet3/1"), "'Ethernet3/1'");
  expectTextRoundTrip(Pakto::IntfId("it's\x80"), "'it\\'s\\x80'");
  EXPECT_EQ(Zamo::displayText(Pakto::IntfId("Ethernet3/1")), "Ethernet3/1");
  EXPECT_THROW(Zamo::fromStrep<Pakto::IntfId>("Ethernet3/1"), Zamo::ParseException);
}

TEST(IpAddr, ParsesAndPrintsDottedDecimal) {
  EXPECT_EQ(Pakto::IpAddr().stringValue(), "0.0.0.0");
  EXPECT_EQ(Pakto::IpAddr("10.0.0.1").value(), 0x0a000001u);
  EXPECT_EQ(Pakto::IpAddr(0xc0a80101u).stringValue(), "192.168.1.1");
  expectTextRoundTrip(Pakto::IpAddr("255.255.255.255"), "'255.255.255.255'");
  EXPECT_EQ(Zamo::displayText(Pakto::IpAddr("10.0.0.1")), "10.0.0.1");
  // Numeric order, not text order.
  EXPECT_LT(Pakto::IpAddr("9.0.0.0"), Pakto::IpAddr("10.0.0.0"));

  for (std::string bad : {""s, "10.0.0"s, "10.0.0.256"s, "1.2.3.4.5"s, " 10.0.0.1"s, "::1"s,
                          "host"s, "10.0.0.1\0junk"s}) {
    SCOPED_TRACE(bad);
    std::string quoted = Zamo::toStrep(bad);
    expectError<Zamo::ParseException>([&] { Pakto::IpAddr{bad}; }, "Pakto::IpAddr text " + quoted);
    expectError<Zamo::ParseException>([&] { Zamo::fromStrep<Pakto::IpAddr>(quoted); }, quoted);
  }
}

TEST(IpAddr, Multicast) {
  for (auto [text, multicast] :
       std::vector<std::pair<char const*, bool>>{{"224.0.0.0", true},
                                                 {"224.0.0.1", true},
                                                 {"239.255.255.255", true},
                                                 {"223.255.255.255", false},
                                                 {"240.0.0.0", false},
                                                 {"0.0.0.0", false},
                                                 {"10.0.0.1", false}}) {
    EXPECT_EQ(Pakto::IpAddr(text).isMulticast(), multicast) << text;
  }
}

TEST(Ip6Addr, ParsesAnyFormPrintsCanonical) {
  struct Case {
    char const* in;
    char const* out;
  };
  for (auto c : std::vector<Case>{{"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
                                  {"FF02::1", "ff02::1"},
                                  {"::", "::"},
                                  {"::ffff:10.0.0.1", "::ffff:10.0.0.1"},
                                  {"1:0:0:2:0:0:0:3", "1:0:0:2::3"}}) {
    Pakto::Ip6Addr a(c.in);
    EXPECT_EQ(a.stringValue(), c.out);
    expectTextRoundTrip(a, "'"s + c.out + "'");
  }
  EXPECT_EQ(Pakto::Ip6Addr("::"), Pakto::ip6AddrZero);
  EXPECT_EQ(Pakto::Ip6Addr(), Pakto::ip6AddrZero);
  EXPECT_EQ(Pakto::Ip6Addr("ff02::1"), Pakto::ip6AddrAllNodes);
  EXPECT_LT(Pakto::Ip6Addr("::2"), Pakto::Ip6Addr("::1:0"));
  EXPECT_EQ(zamoHash(Pakto::Ip6Addr("2001:db8::1")), zamoHash(Pakto::Ip6Addr("2001:db8:0::1")));

  for (std::string bad : {""s, "10.0.0.1"s, "fe80::1%eth0"s, "1:2:3:4:5:6:7:8:9"s, "2001:db8::g"s,
                          "2001:db8::1\0x"s}) {
    std::string quoted = Zamo::toStrep(bad);
    expectError<Zamo::ParseException>([&] { Pakto::Ip6Addr{bad}; },
                                      "Pakto::Ip6Addr text " + quoted);
  }
}

TEST(Ip6Addr, MulticastAndLinkLocal) {
  struct Case {
    char const* text;
    bool multicast, linkLocal;
  };
  for (auto c : std::vector<Case>{{"ff02::1", true, false},
                                  {"ff05::2", true, false},
                                  {"fe80::1", false, true},
                                  {"febf:ffff::1", false, true},
                                  {"fec0::1", false, false},
                                  {"2001:db8::1", false, false},
                                  {"::", false, false}}) {
    Pakto::Ip6Addr a(c.text);
    EXPECT_EQ(a.isMulticast(), c.multicast) << c.text;
    EXPECT_EQ(a.isLinkLocal(), c.linkLocal) << c.text;
  }
}

TEST(Ip6AddrWithMask, KeepsAddressAndLength) {
  Pakto::Ip6AddrWithMask m("2001:db8::1/64");
  EXPECT_EQ(m.addr(), Pakto::Ip6Addr("2001:db8::1"));
  EXPECT_EQ(m.maskLen(), 64);
  expectTextRoundTrip(m, "'2001:db8::1/64'");
  expectTextRoundTrip(Pakto::Ip6AddrWithMask(), "'::/0'");
  EXPECT_EQ(Pakto::Ip6AddrWithMask("::1/128"), Pakto::Ip6AddrWithMask(Pakto::Ip6Addr("::1"), 128));

  std::string const range =
      "Pakto::Ip6AddrWithMask::maskLen < Pakto::Ip6AddrWithMask::minMaskLen or > "
      "Pakto::Ip6AddrWithMask::maxMaskLen not allowed";
  expectError<Zamo::RangeException>([] { Pakto::Ip6AddrWithMask("::1/129"); }, range);
  expectError<Zamo::RangeException>([] { Pakto::Ip6AddrWithMask(Pakto::Ip6Addr(), 129); }, range);
  for (std::string bad :
       {"2001:db8::1"s, "2001:db8::1/"s, "2001:db8::1/-1"s, "2001:db8::1/6 4"s, "x/64"s, "/64"s}) {
    expectError<Zamo::ParseException>([&] { Pakto::Ip6AddrWithMask{bad}; }, Zamo::toStrep(bad));
  }
}

TEST(AddrAndPort, TextFormsRoundTrip) {
  expectTextRoundTrip(Pakto::IpAndPort(Pakto::IpAddr("10.0.0.1"), 2055), "'10.0.0.1:2055'");
  expectTextRoundTrip(Pakto::IpAndPort(), "'0.0.0.0:0'");
  expectTextRoundTrip(Pakto::Ip6AndPort(Pakto::Ip6Addr("2001:db8::1"), 4739),
                      "'[2001:db8::1]:4739'");
  expectTextRoundTrip(Pakto::Ip6AndPort(), "'[::]:0'");
  expectTextRoundTrip(Pakto::HostAndPort("collector.example", 2055), "'collector.example:2055'");
  expectTextRoundTrip(Pakto::HostAndPort("2001:db8::1", 4739), "'[2001:db8::1]:4739'");
  expectTextRoundTrip(Pakto::HostAndPort(), "':0'");
  // A host that itself starts with a bracket is bracketed too, so that it reads back whole.
  expectTextRoundTrip(Pakto::HostAndPort("[x", 1), "'[[x]:1'");
  expectTextRoundTrip(Pakto::HostAndPort("x]", 1), "'x]:1'");

  EXPECT_EQ(Pakto::IpAndPort("10.0.0.1:02055").port(), 2055);
  EXPECT_EQ(Zamo::displayText(Pakto::Ip6AndPort("[::1]:80")), "[::1]:80");
  EXPECT_LT(Pakto::IpAndPort("10.0.0.1:9"), Pakto::IpAndPort("10.0.0.2:1"));
  EXPECT_LT(Pakto::IpAndPort("10.0.0.1:1"), Pakto::IpAndPort("10.0.0.1:2"));
  EXPECT_NE(zamoHash(Pakto::IpAndPort("10.0.0.1:1")), zamoHash(Pakto::IpAndPort("10.0.0.1:2")));
  EXPECT_EQ(Pakto::HostAndPort("h", 0), Pakto::HostAndPort("h:0"));
  EXPECT_NE(Pakto::HostAndPort("h", 0), Pakto::HostAndPort());
}

TEST(AddrAndPort, BadTextIsRefused) {
  for (std::string bad : {"10.0.0.1"s, "10.0.0.1:"s, "10.0.0.1:+1"s, "10.0.0.1:-1"s,
                          "10.0.0.1:8 0"s, "10.0.0.256:80"s, "[::1]:80"s, "[10.0.0.1:80"s}) {
    expectError<Zamo::ParseException>([&] { Pakto::IpAndPort{bad}; },
                                      "Pakto::IpAndPort text " + Zamo::toStrep(bad));
  }
  for (std::string bad : {"2001:db8::1:80"s, "[2001:db8::1:80"s, "[]:80"s, "[10.0.0.1]:80"s}) {
    expectError<Zamo::ParseException>([&] { Pakto::Ip6AndPort{bad}; },
                                      "Pakto::Ip6AndPort text " + Zamo::toStrep(bad));
  }
  expectError<Zamo::ParseException>([] { Pakto::HostAndPort("a:b:1"); }, "'a:b:1'");
  for (char const* bad : {"10.0.0.1:65536", "10.0.0.1:99999999999999999999999"}) {
    expectError<Zamo::RangeException>([&] { Pakto::IpAndPort{bad}; },
                                      "Pakto::IpAndPort::port < 0 or > 65535 not allowed");
  }
  EXPECT_THROW(Zamo::fromStrep<Pakto::HostAndPort>("'h:65536'"), Zamo::RangeException);
}

TEST(DscpValue, RangeIsChecked) {
  EXPECT_EQ(Pakto::DscpValue().value(), 0);
  EXPECT_EQ(Pakto::DscpValue(63).value(), 63);
  EXPECT_LT(Pakto::DscpValue(10), Pakto::DscpValue(46));
  expectTextRoundTrip(Pakto::DscpValue(46), "Value('Pakto::DscpValue', ** {'value': 46})");
  EXPECT_EQ(Zamo::displayText(Pakto::DscpValue(46)), "46");

  std::string const range =
      "Pakto::DscpValue::value < Pakto::DscpValue::minDscp or > Pakto::DscpValue::maxDscp not "
      "allowed";
  expectError<Zamo::RangeException>([] { Pakto::DscpValue(64); }, range);
  expectError<Zamo::RangeException>([] { Pakto::DscpValue(256); }, range);
  expectError<Zamo::RangeException>(
      [] { Zamo::fromStrep<Pakto::DscpValue>("Value('Pakto::DscpValue', ** {'value': 64})"); },
      range);
}

TEST(AddressFamily, NumbersAndNames) {
  EXPECT_EQ(int(Pakto::ipunknown), 0);
  EXPECT_EQ(int(Pakto::ipv4), 1);
  EXPECT_EQ(int(Pakto::ipv6), 2);
  expectTextRoundTrip(Pakto::ipv6, "ipv6");
  expectTextRoundTrip(Pakto::ipunknown, "ipunknown");
}

TEST(PaktoModule, TypesAreKnownByName) {
  struct Case {
    char const* type;
    std::string text;
  };
  for (auto const& c : std::vector<Case>{
           {"Pakto::IntfId", "'Ethernet4/2.7'"},
           {"Pakto::IpAddr", "'10.0.0.1'"},
           {"Pakto::Ip6Addr", "'2001:db8::1'"},
           {"Pakto::Ip6AddrWithMask", "'fe80::1/64'"},
           {"Pakto::IpAndPort", "'10.0.0.1:2055'"},
           {"Pakto::Ip6AndPort", "'[2001:db8::1]:4739'"},
           {"Pakto::HostAndPort", "'collector:6343'"},
           {"Pakto::DscpValue", "Value('Pakto::DscpValue', ** {'value': 46})"},
           {"Pakto::AddressFamily", "ipv4"},
       }) {
    auto const& info = Zamo::Reflection::type(c.type);
    EXPECT_EQ(info.print(info.parse(c.text)), c.text) << c.type;
  }
  EXPECT_EQ(std::any_cast<Pakto::IntfId>(Zamo::Reflection::type("Pakto::IntfId").parse("'Po1'")),
            Pakto::IntfId("Po1"));
}

// The types serve as keys and values of the framework's collections.
class Holder : public Zamo::Entity {
  ZAMO_ENTITY(Holder, "Test::NetHolder");
  ZAMO_COLLECTION(1, Pakto::IntfId, Pakto::HostAndPort, collector);
  ZAMO_ORDERED_COLLECTION(2, Pakto::IpAddr, Pakto::Ip6AndPort, route);
  ZAMO_SET(3, Pakto::Ip6AddrWithMask, addr);
  ZAMO_COLLECTION(4, Pakto::AddressFamily, unsigned, reason);
  ZAMO_ATTRIBUTE(5, Pakto::DscpValue, dscp);

 public:
  explicit Holder(std::string const& name) : Zamo::Entity(name) {}
};

ZAMO_MODULE(NetTestTypes, Zamo::entityType<Holder>());

TEST(PaktoInCollections, KeysAndValues) {
  auto h = Zamo::make<Holder>("h");
  h->collectorIs(Pakto::IntfId("Ethernet1"), Pakto::HostAndPort("c", 1));
  EXPECT_EQ(h->collector(Pakto::IntfId("Ethernet1")), Pakto::HostAndPort("c", 1));
  EXPECT_EQ(h->collector(Pakto::IntfId("Ethernet2")), Pakto::HostAndPort());
  h->routeIs(Pakto::IpAddr("10.0.0.1"), Pakto::Ip6AndPort("[::1]:1"));
  h->routeIs(Pakto::IpAddr("9.0.0.1"), Pakto::Ip6AndPort("[::2]:2"));
  std::vector<std::string> order;
  for (auto const& e : h->routeAll()) order.push_back(e.key.stringValue());
  EXPECT_EQ(order, (std::vector<std::string>{"9.0.0.1", "10.0.0.1"}));
  h->addrIs(Pakto::Ip6AddrWithMask("2001:db8::1/64"));
  EXPECT_EQ(h->addr(Pakto::Ip6AddrWithMask("2001:db8::1/64")).maskLen(), 64);
  h->reasonIs(Pakto::ipv6, 0x20);
  EXPECT_EQ(h->reason(Pakto::ipv6), 0x20u);
  EXPECT_EQ(h->reason(Pakto::ipv4), 0u);
  h->dscpIs(Pakto::DscpValue(46));
  EXPECT_EQ(Zamo::attributeText(*h, "collector"), "{'Ethernet1': 'c:1'}");
}

}  // namespace
