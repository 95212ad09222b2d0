#pragma once

#include <string>

#include "model/Interface/EthIntfStatus.h"

namespace Interface {

// The status of a port-channel (LAG). Its own link state is the channel's; `member` names the
// member interfaces, each with a reference to the member's own status, which belongs to the
// member's directory (a null reference while that status is not known).
class PELLIX_EXPORT EthLagIntfStatus : public EthIntfStatus {
  ZAMO_DERIVED_ENTITY(EthLagIntfStatus, EthIntfStatus, "Interface::EthLagIntfStatus");
  ZAMO_COLLECTION(514, Pakto::IntfId, Pellix::Ptr<EthIntfStatus const>, member);

 public:
  explicit EthLagIntfStatus(Pakto::IntfId const& intfId) : EthIntfStatus(intfId) {}
  explicit EthLagIntfStatus(std::string const& name) : EthIntfStatus(name) {}
};

}  // namespace Interface
