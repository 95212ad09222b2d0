#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Ip/AllVrfStatusLocal.h"
#include "model/Ip/Status.h"
#include "model/Ip6/Status.h"
#include "platform/entity/Reflection.h"

namespace {

using L3::VrfName;
using Pakto::IntfId;

// Records the attribute id of every change of one entity, with the key's display text.
template <class K = void>
struct Recorder : Pellix::Subscriber {
  Recorder() : Pellix::Subscriber(&Recorder::onChange, nullptr) {}
  static void onChange(Pellix::Subscriber& s, Pellix::Change const& c) {
    std::string text = std::to_string(c.attr);
    if constexpr (!std::is_void_v<K>) {
      if (c.key) text += " " + Zamo::displayText(*static_cast<K const*>(c.key));
    }
    static_cast<Recorder&>(s).seen.push_back(text);
  }
  std::vector<std::string> seen;
};

// Both families' statuses of one interface share its layer-3 status, fixed at creation.
TEST(IpStatus, InterfaceStatusesKeepTheirLayer3Status) {
  auto l3 = Zamo::make<L3::Intf::Status>(IntfId("Ethernet1"));
  auto other = Zamo::make<L3::Intf::Status>(IntfId("Ethernet1"));
  auto ip = Zamo::make<Ip::Status>("ip");
  auto ip6 = Zamo::make<Ip6::Status>("ip6");

  auto v4 = ip->ipIntfStatusIs(IntfId("Ethernet1"), l3);
  auto v6 = ip6->intfIs(IntfId("Ethernet1"), l3);
  EXPECT_EQ(v4->l3IntfStatus(), l3);
  EXPECT_EQ(v6->l3IntfStatus(), l3);
  EXPECT_EQ(v4->intfId(), IntfId("Ethernet1"));
  EXPECT_EQ(v4->parent(), ip.get());

  // Find-or-create: the same layer-3 status (or none named) finds the present status.
  EXPECT_EQ(ip->ipIntfStatusIs(IntfId("Ethernet1"), l3), v4);
  EXPECT_EQ(ip->ipIntfStatusIs(IntfId("Ethernet1")), v4);
  EXPECT_EQ(ip6->intfIs(IntfId("Ethernet1")), v6);
  EXPECT_THROW(ip->ipIntfStatusIs(IntfId("Ethernet1"), other), Zamo::ReinstantiationException);
  EXPECT_THROW(ip6->intfIs(IntfId("Ethernet1"), other), Zamo::ReinstantiationException);
  EXPECT_THROW(ip->ipIntfStatusIs(IntfId("Ethernet2"), Pellix::Ptr<L3::Intf::Status const>()),
               Zamo::NullPointerException);
  EXPECT_EQ(ip->ipIntfStatus(IntfId("Ethernet2")), nullptr);

  // Made without one (by name, by reflection), a status gets a layer-3 status of its own.
  auto bare4 = ip->ipIntfStatusIs(IntfId("Ethernet3"));
  auto bare6 = Zamo::createByName("Ip6::IntfStatus", {std::string("Ethernet3")});
  for (auto const* s : {bare4->l3IntfStatus().get(),
                        static_cast<Ip6::IntfStatus const&>(*bare6).l3IntfStatus().get()}) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->intfId(), IntfId("Ethernet3"));
    EXPECT_TRUE(s->vrfName().isDefault());
  }
}

TEST(IpStatus, AddressesStartUnsetAndNotify) {
  auto v4 = Zamo::make<Ip::IpIntfStatus>(IntfId("Ethernet1"));
  auto v6 = Zamo::make<Ip6::IntfStatus>(IntfId("Ethernet1"));
  EXPECT_EQ(v4->addr(), Pakto::IpAddr());
  EXPECT_TRUE(v6->addrAll().empty());

  Recorder<> r4;
  Recorder<Pakto::Ip6AddrWithMask> r6;
  v4->subscriberAdd(r4);
  v6->subscriberAdd(r6);
  v4->addrIs(Pakto::IpAddr("10.0.0.1"));
  v4->addrIs(Pakto::IpAddr("10.0.0.1"));
  Pakto::Ip6AddrWithMask const a("2001:db8::1/64");
  v6->addrIs(a, Ip6::AddressInfo(a));
  v6->addrDel(a);
  v4->subscriberRemove(r4);
  v6->subscriberRemove(r6);
  EXPECT_EQ(r4.seen, (std::vector<std::string>{"259"}));
  EXPECT_EQ(r6.seen, (std::vector<std::string>{"262 2001:db8::1/64", "262 2001:db8::1/64"}));
}

TEST(IpStatus, CollectionNotificationIds) {
  auto ip = Zamo::make<Ip::Status>("ip");
  auto ip6 = Zamo::make<Ip6::Status>("ip6");
  auto vrfs = Zamo::make<Ip::AllVrfStatusLocal>("vrfs");
  Recorder<IntfId> r4;
  Recorder<IntfId> r6;
  Recorder<VrfName> rv;
  ip->subscriberAdd(r4);
  ip6->subscriberAdd(r6);
  vrfs->subscriberAdd(rv);
  ip->ipIntfStatusIs(IntfId("Ethernet1"));
  ip6->intfIs(IntfId("Ethernet1"));
  ip6->intfDel(IntfId("Ethernet1"));
  auto red = vrfs->vrfIs(VrfName("red"));
  vrfs->vrfDel(VrfName("red"));
  ip->subscriberRemove(r4);
  ip6->subscriberRemove(r6);
  vrfs->subscriberRemove(rv);
  EXPECT_EQ(r4.seen, (std::vector<std::string>{"258 Ethernet1"}));
  EXPECT_EQ(r6.seen, (std::vector<std::string>{"259 Ethernet1", "259 Ethernet1"}));
  EXPECT_EQ(rv.seen, (std::vector<std::string>{"258 red", "258 red"}));
}

TEST(IpStatus, VrfStatusLocalIsNamedAfterItsVrf) {
  auto vrfs = Zamo::make<Ip::AllVrfStatusLocal>("vrfs");
  auto red = vrfs->vrfIs(VrfName("red"));
  EXPECT_EQ(red->name(), "red");
  EXPECT_EQ(red->vrfName(), VrfName("red"));
  EXPECT_EQ(red->state(), Ip::vrfStateInactive);
  EXPECT_EQ(vrfs->vrf(VrfName("red")), red);
  EXPECT_EQ(vrfs->vrf(VrfName("blue")), nullptr);

  Recorder<> r;
  red->subscriberAdd(r);
  red->stateIs(Ip::vrfStateActive);
  red->subscriberRemove(r);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"259"}));

  EXPECT_THROW(Zamo::createByName("Ip::VrfStatusLocal", {std::string(101, 'v')}),
               Zamo::RangeException);
  auto made = Zamo::createByName("Ip::VrfStatusLocal", {std::string("blue")});
  EXPECT_EQ(Zamo::attributeText(*made, "vrfName"), "Value('L3::VrfName', ** {'value': 'blue'})");
  Zamo::attributeIs(*made, "state", "vrfStateActive");
  EXPECT_EQ(Zamo::attributeText(*made, "state"), "vrfStateActive");
}

TEST(IpStatus, RegisteredByName) {
  for (char const* name : {"Ip::Status", "Ip::IpIntfStatus", "Ip::AllVrfStatusLocal",
                           "Ip::VrfStatusLocal", "Ip6::Status", "Ip6::IntfStatus"}) {
    EXPECT_EQ(Zamo::createByName(name, {std::string("n")})->fwkType(), name);
  }
  auto const& info = Zamo::Reflection::type("Ip6::AddressInfo");
  std::string const text = "Value('Ip6::AddressInfo', ** {'addr': '2001:db8::1/64'})";
  EXPECT_EQ(info.print(info.parse(text)), text);
  auto const& state = Zamo::Reflection::type("Ip::VrfState");
  EXPECT_EQ(std::any_cast<Ip::VrfState>(state.parse("vrfStateActive")), Ip::vrfStateActive);
}

}  // namespace
