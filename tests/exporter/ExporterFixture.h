#pragma once

// A small switch with one admitted tracker "t1", for the exporter machine's tests. The root's
// resolver is silent: the tests write the resolution records themselves and touch no network.
// Exporters are built either through the tracker configuration (as the agent does) or directly,
// apart from it, when a test drives one machine alone.

#include <gmock/gmock.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "FlowTracker/exporter/ExpConfigSm.h"
#include "tests/support/FlowTrackerFixture.h"

namespace FlowTrackingTest {

class ExporterFixture : public SwitchFixture {
 protected:
  ExporterFixture() {
    config->enabledIs(true);
    capabilities->maxExportersPerTrackerIs(4);
    capabilities->maxSflowExportersPerTrackerIs(4);
    capabilities->maxCollectorsPerExporterIs(4);
    ftConfig = tracker("t1");
    root = makeRoot();
    root->namquestSm()->hasNotificationActiveIs(false);
    root->handleStartup();
    hwFt = hwConfig->hwFtConfig("t1");
    ftStatus = status->ftStatus("t1");
    log.take();
  }
  ~ExporterFixture() override {
    machines.clear();
    root = nullptr;
  }

  // An exporter configuration that no tracker holds, and its machine.
  Pellix::Ptr<FlowTracking::ExporterConfig> exporterConfig(std::string const& name) {
    auto e = Zamo::make<FlowTracking::ExporterConfig>(name);
    configs.push_back(e);
    return e;
  }
  Pellix::Ptr<FlowTracking::ExpConfigSm> machine(
      std::string const& name, Pellix::Ptr<FlowTracking::ExporterConfig> const& e) {
    auto m = FlowTracking::ExpConfigSm::ExpConfigSmIs(
        name, "t1", e, ftStatus->expStatusIs(name), hwFt->expConfigIs(name), hwFt, ipStatus,
        ip6Status, vrfStatus, allIntfDir, capabilities, root->swCapabilities(), scheduler,
        root->namquestRequest(), root->namquestRecord(), root.get());
    machines.push_back(m);
    return m;
  }
  Pellix::Ptr<HwFlowTracking::ExporterConfig> hw(std::string const& name) const {
    return hwFt->expConfig(name);
  }
  std::uint32_t reason(std::string const& name, Pakto::AddressFamily family) const {
    auto const* r = ftStatus->expStatus(name)->inactiveReasonAll().find(family);
    return r ? r->bits() : 0xffffffffu;
  }

  // An interface with an IPv4 address, IPv6 addresses (in their order) and an MTU. Both address
  // statuses share the interface's layer-3 status, which is returned.
  Pellix::Ptr<L3::Intf::Status> interface(std::string const& name, std::string const& v4,
                                          std::initializer_list<char const*> v6 = {},
                                          std::uint32_t mtu = 1500) {
    Pakto::IntfId const id(name);
    auto l3 = Zamo::make<L3::Intf::Status>(id);
    ipStatus->ipIntfStatusIs(id, l3)->addrIs(Pakto::IpAddr(v4));
    auto ip6 = ip6Status->intfIs(id, l3);
    for (char const* a : v6) {
      Pakto::Ip6AddrWithMask const addr(a);
      ip6->addrIs(addr, Ip6::AddressInfo(addr));
    }
    auto st = Zamo::make<Interface::IntfStatus>(id);
    st->mtuIs(mtu);
    allIntfDir->intfStatusIs(id, st);
    intfStatuses.push_back(st);
    return l3;
  }

  // A resolution answer for `host`, framed as the resolver frames it.
  void resolve(std::string const& host, std::initializer_list<char const*> v4,
               std::initializer_list<char const*> v6 = {}) {
    auto rec = root->namquestRecord()->recordIs(host);
    rec->validIs(false);
    rec->errorNumberIs(0);
    rec->ipAddressDelAll();
    rec->ip6AddressDelAll();
    for (char const* a : v4) rec->ipAddressIs(Pakto::IpAddr(a));
    for (char const* a : v6) rec->ip6AddressIs(Pakto::Ip6Addr(a));
    rec->validIs(true);
  }
  void fail(std::string const& host, std::int32_t error) {
    auto rec = root->namquestRecord()->recordIs(host);
    rec->validIs(false);
    rec->errorNumberIs(error);
    rec->validAnnounce();
  }
  std::uint32_t requests(std::string const& host) const {
    return root->namquestRequest()->request(host);
  }
  bool requested(std::string const& host) const {
    return root->namquestRequest()->requestAll().contains(host);
  }

  std::vector<std::string> v4Collectors(std::string const& name) const {
    std::vector<std::string> out;
    for (auto const& e : hw(name)->collectorIpAndPortAll())
      out.push_back(e.key + "=" + e.value.stringValue());
    return out;
  }
  std::vector<std::string> v6Collectors(std::string const& name) const {
    std::vector<std::string> out;
    for (auto const& e : hw(name)->collectorIp6AndPortAll())
      out.push_back(e.key + "=" + e.value.stringValue());
    return out;
  }
  std::vector<std::string> names(Zamo::HashMap2018<std::string> const& set) const {
    std::vector<std::string> out;
    set.keysInto(out);
    return out;
  }
  bool evalExportersScheduled() const {
    return root->ftConfigSm("t1")->evalExportersTask()->taskScheduled();
  }

  // "FLOWTRACKING_COLLECTOR_ACTIVE" or "..._INACTIVE" as the machines write it for tracker t1.
  std::string collectorLine(bool active, std::string const& collector, std::string const& exporter,
                            FlowTracking::ExportFormat format = FlowTracking::exportFormatIpfix) {
    return std::string(active ? "FLOWTRACKING_COLLECTOR_ACTIVE: "
                              : "FLOWTRACKING_COLLECTOR_INACTIVE: ") +
           FlowTracking::formatTypeString(format) + " collector " + collector + " for exporter " +
           exporter + " in " + FlowTracking::trackingTypeString(root->ftrType) +
           " flow tracker t1 is " + (active ? "active." : "inactive.");
  }

  Pellix::Ptr<FlowTracking::ConfigSmBase> root;
  Pellix::Ptr<FlowTracking::FlowTrackerConfig> ftConfig;
  Pellix::Ptr<HwFlowTracking::FtConfig> hwFt;
  Pellix::Ptr<FlowTracking::TrackerStatus> ftStatus;
  std::vector<Pellix::Ptr<FlowTracking::ExporterConfig>> configs;
  std::vector<Pellix::Ptr<Interface::IntfStatus>> intfStatuses;
  std::vector<Pellix::Ptr<FlowTracking::ExpConfigSm>> machines;
};

}  // namespace FlowTrackingTest
