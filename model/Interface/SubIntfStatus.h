#pragma once

#include <string>

#include "model/Interface/EthIntfStatus.h"

namespace Interface {

// The status of a sub-interface of an Ethernet port or port-channel; its link state is the
// sub-interface's own.
class PELLIX_EXPORT SubIntfStatus : public EthIntfStatus {
  ZAMO_DERIVED_ENTITY(SubIntfStatus, EthIntfStatus, "Interface::SubIntfStatus");

 public:
  explicit SubIntfStatus(Pakto::IntfId const& intfId) : EthIntfStatus(intfId) {}
  explicit SubIntfStatus(std::string const& name) : EthIntfStatus(name) {}
};

}  // namespace Interface
