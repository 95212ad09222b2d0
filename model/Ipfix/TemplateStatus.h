#pragma once

#include <cstdint>
#include <string>

#include "model/Ipfix/FtTemplateEntry.h"
#include "model/Ipfix/TemplateId.h"
#include "platform/entity/Entity.h"

namespace Ipfix {

// An IPFIX template that the hardware exports: its name, length, generation id and fields, the
// fields in ascending key order. The template id is its identity, given at creation.
class PELLIX_EXPORT TemplateStatus : public Zamo::Entity {
  ZAMO_ENTITY(TemplateStatus, "Ipfix::TemplateStatus");
  ZAMO_CONSTANT(258, TemplateId, templateId);
  ZAMO_ATTRIBUTE(259, std::string, templateName);
  ZAMO_ATTRIBUTE(260, std::uint32_t, len);
  ZAMO_ORDERED_ENTITY_COLLECTION(261, std::uint32_t, FtTemplateEntry, templateEntry);
  ZAMO_ATTRIBUTE(263, std::uint32_t, genId);

 public:
  // A detached template that holds only its name, as reflection and entity-pointer text make it.
  explicit TemplateStatus(std::string const& name) : Zamo::Entity(name) {}
  // The member of the status' collection: named after the id's number.
  explicit TemplateStatus(TemplateId id)
      : Zamo::Entity(std::to_string(id.value())), templateId_(id) {}

  // A new detached template with this template's id and nothing else; safe to hand to another
  // thread. Never null.
  Pellix::Ptr<TemplateStatus> instantiate() const {
    return Zamo::make<TemplateStatus>(templateId_);
  }
};

}  // namespace Ipfix
