#pragma once

// The exporter machine's view of one address family: what each IPv4 operation and its IPv6
// twin read and write, so that the pair shares one body.

#include "FlowTracker/exporter/ExpConfigSm.h"
#include "platform/net/AddressFamily.h"
#include "platform/net/Ip6AndPort.h"
#include "platform/net/IpAndPort.h"

namespace FlowTracking {

struct ExpConfigSm::Ipv4 {
  using Other = Ipv6;
  using Addr = Pakto::IpAddr;
  using AddrAndPort = Pakto::IpAndPort;
  static constexpr Pakto::AddressFamily family = Pakto::ipv4;
  static constexpr bool ipv6 = false;
  static constexpr char const* name = "ip4";
  static constexpr char const* member = "ip";  // the prefix of its members' names, as in ipL3Status

  static bool resolved(HwFlowTracking::ExporterConfig const& hw) { return hw.exporter4Resolved(); }
  static void resolvedIs(HwFlowTracking::ExporterConfig& hw, bool v) { hw.exporter4ResolvedIs(v); }
  static auto const& collectors(HwFlowTracking::ExporterConfig const& hw) {
    return hw.collectorIpAndPortAll();
  }
  static void collectorIs(HwFlowTracking::ExporterConfig& hw, Pellix::String const& name,
                          AddrAndPort const& v) {
    hw.collectorIpAndPortIs(name, v);
  }
  static Addr src(HwFlowTracking::ExporterConfig const& hw) { return hw.srcIpAddr(); }
  static bool verify(Addr const& a) { return verifyIpAddr(a); }
  static auto const& l3(ExpConfigSm const& sm) { return sm.ipL3Status_; }
  static auto const& intf(ExpConfigSm const& sm) { return sm.ipIntfStatus_; }
  static Addr source(ExpConfigSm const& sm) { return sm.getIpAddr(); }
  static bool validVrf(ExpConfigSm const& sm) { return sm.isValidVrf(); }
  static void updateResolved(ExpConfigSm& sm, bool r) { sm.updateExporter4Resolved(r); }
  static auto const& addresses(Namquest::ResolutionRecord const& r) { return r.ipAddressAll(); }
  static Pellix::Ptr<Ip::IpIntfStatus const> intfEntry(ExpConfigSm const& sm,
                                                       Pakto::IntfId const& id) {
    return sm.ipStatus_ ? sm.ipStatus_->ipIntfStatus(id) : nullptr;
  }
  static void intfIs(ExpConfigSm& sm, Pellix::Ptr<Ip::IpIntfStatus const> const& s) {
    sm.ipIntfStatusIs(s);
  }
};

struct ExpConfigSm::Ipv6 {
  using Other = Ipv4;
  using Addr = Pakto::Ip6Addr;
  using AddrAndPort = Pakto::Ip6AndPort;
  static constexpr Pakto::AddressFamily family = Pakto::ipv6;
  static constexpr bool ipv6 = true;
  static constexpr char const* name = "ip6";
  static constexpr char const* member = "ip6";

  static bool resolved(HwFlowTracking::ExporterConfig const& hw) { return hw.exporter6Resolved(); }
  static void resolvedIs(HwFlowTracking::ExporterConfig& hw, bool v) { hw.exporter6ResolvedIs(v); }
  static auto const& collectors(HwFlowTracking::ExporterConfig const& hw) {
    return hw.collectorIp6AndPortAll();
  }
  static void collectorIs(HwFlowTracking::ExporterConfig& hw, Pellix::String const& name,
                          AddrAndPort const& v) {
    hw.collectorIp6AndPortIs(name, v);
  }
  static Addr src(HwFlowTracking::ExporterConfig const& hw) { return hw.srcIp6Addr(); }
  static bool verify(Addr const& a) { return verifyIp6Addr(a); }
  static auto const& l3(ExpConfigSm const& sm) { return sm.ip6L3Status_; }
  static auto const& intf(ExpConfigSm const& sm) { return sm.ip6IntfStatus_; }
  static Addr source(ExpConfigSm const& sm) { return sm.getIp6Addr(); }
  static bool validVrf(ExpConfigSm const& sm) { return sm.isValidVrf6(); }
  static void updateResolved(ExpConfigSm& sm, bool r) { sm.updateExporter6Resolved(r); }
  static auto const& addresses(Namquest::ResolutionRecord const& r) { return r.ip6AddressAll(); }
  static Pellix::Ptr<Ip6::IntfStatus const> intfEntry(ExpConfigSm const& sm,
                                                      Pakto::IntfId const& id) {
    return sm.ip6Status_ ? sm.ip6Status_->intf(id) : nullptr;
  }
  static void intfIs(ExpConfigSm& sm, Pellix::Ptr<Ip6::IntfStatus const> const& s) {
    sm.ip6IntfStatusIs(s);
  }
};

}  // namespace FlowTracking
