#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Interface/AllEthPhyIntfStatusDir.h"
#include "model/Interface/AllIntfStatusDir.h"
#include "model/Interface/EthLagIntfStatus.h"
#include "model/Interface/EthLagIntfStatusDir.h"
#include "model/Interface/SubIntfStatusDir.h"
#include "platform/entity/Input.h"
#include "platform/entity/Reflection.h"

namespace {

using Interface::EthIntfStatus;
using Interface::EthLagIntfStatus;
using Interface::IntfStatus;
using Pakto::IntfId;

// Watches a port-channel the way the interface machines do: through the tags of the base
// classes as well as its own.
class LagWatcher : public Zamo::PtrInterface {
 public:
  explicit LagWatcher(Pellix::Ptr<EthLagIntfStatus const> s) : lag_(this, std::move(s)) {}
  void handleStatus() { seen.push_back("status"); }
  void handleMember(IntfId const& id) { seen.push_back("member " + id.stringValue()); }
  using dispatch =
      Zamo::Dispatch<Zamo::On<IntfStatus::forwardingModelAttr, &LagWatcher::handleStatus>,
                     Zamo::On<EthIntfStatus::linkStatusAttr, &LagWatcher::handleStatus>,
                     Zamo::On<EthLagIntfStatus::memberAttr, &LagWatcher::handleMember>>;
  std::vector<std::string> seen;
  Zamo::Input<EthLagIntfStatus const, dispatch> lag_;
};

// Records the attribute id and interface-id key of every change of one entity.
struct Recorder : Pellix::Subscriber {
  Recorder() : Pellix::Subscriber(&Recorder::onChange, nullptr) {}
  static void onChange(Pellix::Subscriber& s, Pellix::Change const& c) {
    auto& r = static_cast<Recorder&>(s);
    r.seen.push_back(std::to_string(c.attr) +
                     (c.key ? " " + static_cast<IntfId const*>(c.key)->stringValue() : ""));
  }
  std::vector<std::string> seen;
};

TEST(InterfaceStatus, StartsUnknownAndNotRunning) {
  auto s = Zamo::make<EthLagIntfStatus>(IntfId("Port-Channel7"));
  EXPECT_EQ(s->name(), "Port-Channel7");
  EXPECT_EQ(s->intfId(), IntfId("Port-Channel7"));
  EXPECT_EQ(s->linkStatus(), Interface::linkStatusUnknown);
  EXPECT_LE(s->forwardingModel(), 6);  // not forwarding
  EXPECT_EQ(s->mtu(), 1500u);
  EXPECT_TRUE(s->memberAll().empty());
}

TEST(InterfaceStatus, MachinesDispatchOnBaseAndOwnAttributes) {
  auto lag = Zamo::make<EthLagIntfStatus>(IntfId("Port-Channel7"));
  auto w = Zamo::create<LagWatcher>(lag);
  lag->forwardingModelIs(Interface::intfForwardingModelRouted);
  lag->linkStatusIs(Interface::linkStatusUp);
  lag->linkStatusIs(Interface::linkStatusUp);  // unchanged: nothing
  lag->mtuIs(9000);                            // not watched
  auto member = Zamo::make<EthIntfStatus>(IntfId("Ethernet1"));
  lag->memberIs(IntfId("Ethernet1"), member);
  EXPECT_EQ(lag->member(IntfId("Ethernet1")), member);
  lag->memberDel(IntfId("Ethernet1"));
  EXPECT_EQ(w->seen,
            (std::vector<std::string>{"status", "status", "member Ethernet1", "member Ethernet1"}));
}

TEST(InterfaceStatus, NotificationIdsThatMachinesDispatchOn) {
  auto lag = Zamo::make<EthLagIntfStatus>(IntfId("Port-Channel7"));
  Recorder r;
  lag->subscriberAdd(r);
  lag->forwardingModelIs(Interface::intfForwardingModelBridged);
  lag->mtuIs(9214);
  lag->linkStatusIs(Interface::linkStatusDown);
  lag->memberIs(IntfId("Ethernet2"), nullptr);
  lag->subscriberRemove(r);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"262", "263", "390", "514 Ethernet2"}));
}

// Each status directory owns its entries and announces every addition and removal under 386
// with the interface id, which is what the root's directory reactors dispatch on.
template <class Dir>
void checkDirectory(char const* id) {
  auto dir = Zamo::make<Dir>("dir");
  Recorder r;
  dir->subscriberAdd(r);
  auto s = dir->intfStatusIs(IntfId(id));
  EXPECT_EQ(dir->intfStatusIs(IntfId(id)), s);
  EXPECT_EQ(s->parent(), dir.get());
  EXPECT_EQ(s->intfId(), IntfId(id));
  s->linkStatusIs(Interface::linkStatusUp);  // a member's change is the member's own
  EXPECT_EQ(dir->intfStatusDel(IntfId(id)), s);
  EXPECT_EQ(dir->intfStatus(IntfId(id)), nullptr);
  EXPECT_EQ(s->parent(), nullptr);
  dir->subscriberRemove(r);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"386 " + std::string(id), "386 " + std::string(id)}))
      << Dir::zamoTypeName;
}

TEST(InterfaceStatus, DirectoriesAnnounceEntriesUnder386) {
  checkDirectory<Interface::AllEthPhyIntfStatusDir>("Ethernet3/1");
  checkDirectory<Interface::EthLagIntfStatusDir>("Port-Channel7");
  checkDirectory<Interface::SubIntfStatusDir>("Ethernet4/2.7");
}

TEST(InterfaceStatus, AllIntfStatusDirIndexesStatusesOwnedElsewhere) {
  auto phy = Zamo::make<Interface::AllEthPhyIntfStatusDir>("phy");
  auto all = Zamo::make<Interface::AllIntfStatusDir>("all");
  auto s = phy->intfStatusIs(IntfId("Ethernet1"));
  all->intfStatusIs(IntfId("Ethernet1"), s);
  s->mtuIs(9000);
  EXPECT_EQ(all->intfStatus(IntfId("Ethernet1"))->mtu(), 9000u);
  EXPECT_EQ(all->intfStatus(IntfId("Ethernet2")), nullptr);
  EXPECT_EQ(s->parent(), phy.get());
}

// A derived status lists its base's attributes first, then its own, so that reflection and
// the copier see all of them.
TEST(InterfaceStatus, ReflectionSeesInheritedAttributes) {
  struct Case {
    char const* type;
    std::vector<std::string> attrs;
  };
  std::vector<std::string> const base = {"intfId", "forwardingModel", "mtu"};
  std::vector<std::string> eth = base;
  eth.push_back("linkStatus");
  std::vector<std::string> lag = eth;
  lag.push_back("member");
  for (auto const& c :
       {Case{"Interface::IntfStatus", base}, Case{"Interface::EthIntfStatus", eth},
        Case{"Interface::EthPhyIntfStatus", eth}, Case{"Interface::SubIntfStatus", eth},
        Case{"Interface::EthLagIntfStatus", lag}}) {
    std::vector<std::string> names;
    for (auto const& a : Zamo::Reflection::type(c.type).attributes()) names.push_back(a.name);
    EXPECT_EQ(names, c.attrs) << c.type;
  }
  auto made = Zamo::createByName("Interface::EthLagIntfStatus", {std::string("Port-Channel9")});
  Zamo::attributeIs(*made, "mtu", "9000");
  Zamo::attributeIs(*made, "linkStatus", "linkStatusUp");
  EXPECT_EQ(Zamo::attributeText(*made, "intfId"), "'Port-Channel9'");
  EXPECT_EQ(Zamo::attributeText(*made, "mtu"), "9000");
  EXPECT_EQ(Zamo::attributeText(*made, "linkStatus"), "linkStatusUp");
  EXPECT_THROW(Zamo::attributeIs(*made, "intfId", "'x'"), Zamo::NameException);
}

TEST(InterfaceStatus, RegisteredByName) {
  for (char const* name :
       {"Interface::IntfStatus", "Interface::EthIntfStatus", "Interface::EthPhyIntfStatus",
        "Interface::EthLagIntfStatus", "Interface::SubIntfStatus",
        "Interface::AllEthPhyIntfStatusDir", "Interface::EthLagIntfStatusDir",
        "Interface::SubIntfStatusDir", "Interface::AllIntfStatusDir"}) {
    EXPECT_EQ(Zamo::createByName(name, {std::string("n")})->fwkType(), name);
  }
  auto const& link = Zamo::Reflection::type("Interface::EthLinkStatus");
  EXPECT_EQ(link.print(Interface::linkStatusUp), "linkStatusUp");
  EXPECT_EQ(std::any_cast<Interface::EthLinkStatus>(link.parse("linkStatusDown")),
            Interface::linkStatusDown);
  auto const& fwd = Zamo::Reflection::type("Interface::IntfForwardingModel");
  EXPECT_EQ(fwd.print(Interface::IntfForwardingModel(5)), "5");  // unnamed values as numbers
  EXPECT_EQ(std::any_cast<Interface::IntfForwardingModel>(fwd.parse("intfForwardingModelRouted")),
            Interface::intfForwardingModelRouted);
}

}  // namespace
