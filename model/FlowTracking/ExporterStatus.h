#pragma once

#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"
#include "platform/net/AddressFamily.h"

namespace FlowTracking {

// The operator-visible status of one exporter: whether the hardware exports through it, and
// per address family why it does not. Event-loop thread only.
class ExporterStatus : public Zamo::Entity {
  ZAMO_ENTITY(ExporterStatus, "FlowTracking::ExporterStatus");
  ZAMO_ATTRIBUTE(258, bool, active, false);
  ZAMO_COLLECTION(259, Pakto::AddressFamily, ExporterInactiveReason, inactiveReason);

 public:
  explicit ExporterStatus(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
