#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/exporter/ExpConfigSmFamily.h"

namespace FlowTracking {

bool verifyIpAddr(Pakto::IpAddr const& address) {
  return address != Pakto::IpAddr() && address != Pakto::IpAddr(0xffffffffu) &&
         !address.isMulticast();
}

bool verifyIp6Addr(Pakto::Ip6Addr const& address) {
  return address != Pakto::ip6AddrZero && address != Pakto::ip6AddrAllNodes &&
         !address.isMulticast() && !address.isLinkLocal();
}

void ExpConfigSm::handleLocalIntf() {
  Pellix::String const name = expConfig_->localIntf();
  FT_TRACE(4, "ExpConfigSm::handleLocalIntf %s %s", in_.expName, name);
  // The first run always applies, so that nothing of an earlier run's interface remains.
  if (initialized() && name == localIntfName_) {
    FT_TRACE(3, "Returning because localIntf %s is unchanged", name);
    return;
  }
  if (in_.hwExpConfig->exporter4Resolved()) updateExporter4Resolved(false);
  if (in_.hwExpConfig->exporter6Resolved()) updateExporter6Resolved(false);
  localIntfName_ = name;
  in_.hwExpConfig->localIntfNameIs(name);
  if (name.empty()) {
    ipIntfStatusDel();
    ip6IntfStatusDel();
    localIntfStatusDel();
  } else {
    Pakto::IntfId const id(name);
    ipIntfStatusIs(ipStatus_ ? ipStatus_->ipIntfStatus(id) : nullptr);
    ip6IntfStatusIs(ip6Status_ ? ip6Status_->intf(id) : nullptr);
    localIntfStatusIs(in_.allIntfStatusDir ? in_.allIntfStatusDir->intfStatus(id) : nullptr);
  }
  handleSrcAddress();
}

void ExpConfigSm::handleSrcAddress() {
  FT_TRACE(4, "ExpConfigSm::handleSrcAddress %s", in_.expName);
  updateIpAddr();
  updateIp6Addr();
  handleIpfixMtu();
  handleCollectorHostAndPort();
  updateExporterResolved();
}

void ExpConfigSm::updateIpAddr() {
  Pakto::IpAddr const address = getIpAddr();
  if (address == in_.hwExpConfig->srcIpAddr()) return;
  FT_TRACE(3, "ExpConfigSm::updateIpAddr %s srcIpAddr %s", in_.expName, address);
  in_.hwExpConfig->srcIpAddrIs(address);
}

void ExpConfigSm::updateIp6Addr() {
  Pakto::Ip6Addr const address = getIp6Addr();
  if (address == in_.hwExpConfig->srcIp6Addr()) return;
  FT_TRACE(3, "ExpConfigSm::updateIp6Addr %s srcIp6Addr %s", in_.expName, address);
  in_.hwExpConfig->srcIp6AddrIs(address);
}

Pakto::IpAddr ExpConfigSm::getIpAddr() const {
  return ipIntfStatus_ ? ipIntfStatus_->addr() : Pakto::IpAddr();
}

Pakto::Ip6Addr ExpConfigSm::getIp6Addr() const {
  if (!ip6IntfStatus_) return Pakto::ip6AddrZero;
  Pakto::Ip6Addr const current = in_.hwExpConfig->srcIp6Addr();
  for (auto const& e : ip6IntfStatus_->addrAll()) {
    if (e.key.addr() == current) return current;
  }
  for (auto const& e : ip6IntfStatus_->addrAll()) {
    if (verifyIp6Addr(e.key.addr())) return e.key.addr();
  }
  return Pakto::ip6AddrZero;
}

template <class F>
void ExpConfigSm::handleFamilyIntfStatus(Pakto::IntfId const& id) {
  FT_TRACE(4, "ExpConfigSm::handleIntfStatus %s %s %s", in_.expName, F::name, id);
  if (id.stringValue() != localIntfName_) return;
  F::intfIs(*this, F::intfEntry(*this, id));
  localIntfStatusIs(in_.allIntfStatusDir ? in_.allIntfStatusDir->intfStatus(id) : nullptr);
  handleSrcAddress();
}

void ExpConfigSm::handleIpIntfStatus(Pakto::IntfId const& id) { handleFamilyIntfStatus<Ipv4>(id); }
void ExpConfigSm::handleIp6IntfStatus(Pakto::IntfId const& id) { handleFamilyIntfStatus<Ipv6>(id); }

void ExpConfigSm::ipIntfStatusIs(Pellix::Ptr<Ip::IpIntfStatus const> const& s) {
  if (s == ipIntfStatus_.ptr()) return;
  ipIntfStatus_ = s;
  if (s && !zamoMarkedForDeletion()) handleSrcAddress();
  setIpL3StatusInput();
}

void ExpConfigSm::ip6IntfStatusIs(Pellix::Ptr<Ip6::IntfStatus const> const& s) {
  if (s == ip6IntfStatus_.ptr()) return;
  ip6IntfStatus_ = s;
  setIp6L3StatusInput();
}

Pellix::Ptr<Ip::IpIntfStatus const> ExpConfigSm::ipIntfStatusDel() {
  Pellix::Ptr<Ip::IpIntfStatus const> old = ipIntfStatus_.ptr();
  if (!old) return old;
  ipIntfStatus_ = nullptr;
  setIpL3StatusInput();
  return old;
}

Pellix::Ptr<Ip6::IntfStatus const> ExpConfigSm::ip6IntfStatusDel() {
  Pellix::Ptr<Ip6::IntfStatus const> old = ip6IntfStatus_.ptr();
  if (!old) return old;
  ip6IntfStatus_ = nullptr;
  setIp6L3StatusInput();
  return old;
}

}  // namespace FlowTracking
