#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/Acl/AclType.h"
#include "model/L3/IntfStatus.h"
#include "model/L3/VrfName.h"
#include "platform/entity/Reflection.h"

namespace {

using L3::VrfName;

TEST(VrfName, AtMostOneHundredBytes) {
  struct Case {
    std::string name;
    bool ok;
  };
  for (auto const& c : {Case{"", true}, Case{"default", true}, Case{std::string(100, 'v'), true},
                        Case{std::string(101, 'v'), false}, Case{std::string(4096, 'v'), false}}) {
    if (c.ok) {
      EXPECT_EQ(VrfName(c.name).value(), c.name);
      EXPECT_EQ(Zamo::fromStrep<VrfName>(Zamo::toStrep(VrfName(c.name))), VrfName(c.name));
    } else {
      EXPECT_THROW(VrfName{c.name}, Zamo::RangeException) << c.name.size();
      // A text holding such a name is refused too, naming the limit.
      std::string text = "Value('L3::VrfName', ** {'value': '" + c.name + "'})";
      try {
        Zamo::fromStrep<VrfName>(text);
        ADD_FAILURE() << "parsed a name of " << c.name.size() << " bytes";
      } catch (Zamo::RangeException const& e) {
        EXPECT_STREQ(e.what(), "L3::VrfName::value > L3::VrfName::maxLength not allowed");
      }
    }
  }
}

TEST(VrfName, DefaultAndTexts) {
  EXPECT_TRUE(VrfName().empty());
  EXPECT_FALSE(VrfName().isDefault());
  EXPECT_TRUE(VrfName("default").isDefault());
  EXPECT_EQ(Zamo::toStrep(VrfName("a'b")), "Value('L3::VrfName', ** {'value': 'a\\'b'})");
  // Log messages and traces show the bare name.
  std::ostringstream os;
  os << VrfName("red");
  EXPECT_EQ(os.str(), "red");
  EXPECT_EQ(Zamo::displayText(VrfName("red")), "red");
  EXPECT_LT(VrfName("blue"), VrfName("red"));
}

TEST(L3IntfStatus, InDefaultVrfUntilToldAndNotifiesUnder259) {
  auto s = Zamo::make<L3::Intf::Status>(Pakto::IntfId("Ethernet1"));
  EXPECT_EQ(s->name(), "Ethernet1");
  EXPECT_EQ(s->vrfName(), VrfName("default"));

  std::vector<Pellix::AttrId> seen;
  struct Sub : Pellix::Subscriber {
    explicit Sub(std::vector<Pellix::AttrId>* s) : Pellix::Subscriber(&Sub::on, nullptr), out(s) {}
    static void on(Pellix::Subscriber& s, Pellix::Change const& c) {
      static_cast<Sub&>(s).out->push_back(c.attr);
    }
    std::vector<Pellix::AttrId>* out;
  } sub(&seen);
  s->subscriberAdd(sub);
  s->vrfNameIs(VrfName("red"));
  s->vrfNameIs(VrfName("red"));
  s->subscriberRemove(sub);
  EXPECT_EQ(seen, (std::vector<Pellix::AttrId>{259}));

  // Through reflection an over-long name is refused and the VRF stays.
  std::string const longName =
      "Value('L3::VrfName', ** {'value': '" + std::string(101, 'v') + "'})";
  EXPECT_THROW(Zamo::attributeIs(*s, "vrfName", longName), Zamo::RangeException);
  EXPECT_EQ(s->vrfName(), VrfName("red"));
}

TEST(L3IntfStatus, RegisteredByName) {
  auto s = Zamo::createByName("L3::Intf::Status", {std::string("Ethernet2")});
  EXPECT_EQ(Zamo::attributeText(*s, "intfId"), "'Ethernet2'");
  auto const& vrf = Zamo::Reflection::type("L3::VrfName");
  EXPECT_EQ(std::any_cast<VrfName>(vrf.parse("Value('L3::VrfName', ** {'value': 'red'})")),
            VrfName("red"));
  auto const& acl = Zamo::Reflection::type("Acl::AclType");
  EXPECT_EQ(acl.print(Acl::aclTypeIpv4), "aclTypeIpv4");
  EXPECT_EQ(acl.print(Acl::AclType(2)), "2");
  EXPECT_EQ(std::any_cast<Acl::AclType>(acl.parse("aclTypeIpv6")), Acl::aclTypeIpv6);
  EXPECT_EQ(std::any_cast<Acl::AclType>(acl.parse("1")), Acl::aclTypeIpv6);
}

}  // namespace
