#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/exporter/ExpConfigSmFamily.h"

namespace FlowTracking {

void ExpConfigSm::setIpL3StatusInput() {
  ipL3StatusIs(ipIntfStatus_ ? ipIntfStatus_->l3IntfStatus() : nullptr);
}

void ExpConfigSm::setIp6L3StatusInput() {
  ip6L3StatusIs(ip6IntfStatus_ ? ip6IntfStatus_->l3IntfStatus() : nullptr);
}

void ExpConfigSm::ipL3StatusIs(Pellix::Ptr<L3::Intf::Status const> const& s) {
  if (s == ipL3Status_.ptr()) return;
  ipL3Status_ = s;
  handleVrfNameip4();
}

void ExpConfigSm::ip6L3StatusIs(Pellix::Ptr<L3::Intf::Status const> const& s) {
  if (s == ip6L3Status_.ptr()) return;
  ip6L3Status_ = s;
  handleVrfNameip6();
}

Pellix::Ptr<L3::Intf::Status const> ExpConfigSm::ipL3StatusDel() {
  Pellix::Ptr<L3::Intf::Status const> old = ipL3Status_.ptr();
  if (!old) return old;
  ipL3Status_ = nullptr;
  handleVrfNameip4();
  return old;
}

Pellix::Ptr<L3::Intf::Status const> ExpConfigSm::ip6L3StatusDel() {
  Pellix::Ptr<L3::Intf::Status const> old = ip6L3Status_.ptr();
  if (!old) return old;
  ip6L3Status_ = nullptr;
  handleVrfNameip6();
  return old;
}

template <class F>
void ExpConfigSm::handleFamilyVrfName() {
  FT_TRACE(4, "ExpConfigSm::handleVrfName%s %s", F::name, in_.expName);
  auto const& mine = F::l3(*this);
  if (!mine) {
    if (F::Other::l3(*this)) return;  // the other family keeps the VRF name
    F::Other::updateResolved(*this, false);
    F::updateResolved(*this, false);
    in_.hwExpConfig->vrfNameIs(L3::VrfName());
    FT_TRACE(3, "Resetting vrfName to NULL because %sL3Status and %sL3Status do not exist",
             F::member, F::Other::member);
    return;
  }
  L3::VrfName const vrf = mine->vrfName();
  if (in_.hwExpConfig->vrfName() != vrf) {
    F::updateResolved(*this, false);
    FT_TRACE(3, "ExpConfigSm::handleVrfName%s %s vrfName %s", F::name, in_.expName, vrf);
    in_.hwExpConfig->vrfNameIs(vrf);
  }
  handleVrfStatus(vrf);
}

void ExpConfigSm::handleVrfNameip4() { handleFamilyVrfName<Ipv4>(); }
void ExpConfigSm::handleVrfNameip6() { handleFamilyVrfName<Ipv6>(); }

void ExpConfigSm::handleVrfStatus(L3::VrfName const& vrf) {
  FT_TRACE(4, "ExpConfigSm::handleVrfStatus %s %s", in_.expName, vrf);
  bool const named = (ipL3Status_ && ipL3Status_->vrfName() == vrf) ||
                     (ip6L3Status_ && ip6L3Status_->vrfName() == vrf);
  if (!named) return;
  vrfStatusLocalIs(allVrfStatusLocal_ ? allVrfStatusLocal_->vrf(vrf) : nullptr);
  updateExporterResolved();
}

void ExpConfigSm::zamo_handleAllVrfStatusLocal_vrf(L3::VrfName const& vrf) { handleVrfStatus(vrf); }

void ExpConfigSm::vrfStatusLocalIs(Pellix::Ptr<Ip::VrfStatusLocal const> const& p) {
  if (p == vrfStatusLocal_.ptr()) return;
  vrfStatusLocal_ = p;
  if (p && !zamoMarkedForDeletion()) updateExporterResolved();
}

Pellix::Ptr<Ip::VrfStatusLocal const> ExpConfigSm::vrfStatusLocalDel() {
  Pellix::Ptr<Ip::VrfStatusLocal const> old = vrfStatusLocal_.ptr();
  vrfStatusLocal_ = nullptr;
  return old;
}

template <class F>
bool ExpConfigSm::isValidFamilyVrf() const {
  auto const& l3 = F::l3(*this);
  auto const& intf = F::intf(*this);
  if (!l3 || !intf || l3->intfId() != intf->intfId()) return false;
  if (intf->intfId().stringValue() != localIntfName_) return false;
  if (l3->vrfName().isDefault()) return true;
  bool const valid = vrfStatusLocal_ && vrfStatusLocal_->vrfName() == l3->vrfName() &&
                     vrfStatusLocal_->state() == Ip::vrfStateActive &&
                     capabilities_->nonDefaultVrfSupported();
  FT_TRACE(3, "ExpConfigSm::isValidVrf %s %s vrf %s valid %s", in_.expName, F::name, l3->vrfName(),
           valid);
  return valid;
}

bool ExpConfigSm::isValidVrf() const { return isValidFamilyVrf<Ipv4>(); }
bool ExpConfigSm::isValidVrf6() const { return isValidFamilyVrf<Ipv6>(); }

}  // namespace FlowTracking
