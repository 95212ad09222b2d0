#pragma once

#include <cstdint>
#include <string>

#include "model/Ipfix/TemplateId.h"
#include "platform/entity/Entity.h"

namespace HwFlowTracking {

// What the hardware reports of one flow group of a tracker, keyed by the flow group's name: its
// sequence number, the template its records use, the generation id it has applied and its
// hardware flow-group ids. The name is its identity.
class PELLIX_EXPORT FgStatus : public Zamo::Entity {
  ZAMO_ENTITY(FgStatus, "HwFlowTracking::FgStatus");
  ZAMO_ATTRIBUTE(259, std::uint32_t, seqno, 0);
  ZAMO_ATTRIBUTE(260, Ipfix::TemplateId, templateId);
  ZAMO_SET(261, std::uint16_t, hwFgId);
  ZAMO_ATTRIBUTE(263, std::uint32_t, genId, 0);

 public:
  explicit FgStatus(std::string const& name) : Zamo::Entity(name) {}

  // A new detached flow group with this flow group's name and nothing else; safe to hand to
  // another thread. Never null.
  Pellix::Ptr<FgStatus> instantiate() const { return Zamo::make<FgStatus>(name()); }
};

}  // namespace HwFlowTracking
