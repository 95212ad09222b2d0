#pragma once

#include <string>

#include "model/Interface/EthIntfStatus.h"

namespace Interface {

// The status of a physical Ethernet port.
class PELLIX_EXPORT EthPhyIntfStatus : public EthIntfStatus {
  ZAMO_DERIVED_ENTITY(EthPhyIntfStatus, EthIntfStatus, "Interface::EthPhyIntfStatus");

 public:
  explicit EthPhyIntfStatus(Pakto::IntfId const& intfId) : EthIntfStatus(intfId) {}
  explicit EthPhyIntfStatus(std::string const& name) : EthIntfStatus(name) {}
};

}  // namespace Interface
