#pragma once

#include <cstdint>
#include <string>

#include "model/Ipfix/RecordType.h"
#include "platform/entity/Entity.h"

namespace Ipfix {

// One field of an IPFIX template as the hardware exports it, keyed within its template by an
// unsigned 32-bit number. The key and the record type are its identity, given at creation.
class PELLIX_EXPORT FtTemplateEntry : public Zamo::Entity {
  ZAMO_ENTITY(FtTemplateEntry, "Ipfix::FtTemplateEntry");
  ZAMO_CONSTANT(258, std::uint32_t, key);
  ZAMO_CONSTANT(259, RecordType, recordType);
  ZAMO_ATTRIBUTE(260, std::uint32_t, fieldLen);
  ZAMO_ATTRIBUTE(261, bool, enterpriseIe);
  ZAMO_ATTRIBUTE(263, bool, flowKey);

 public:
  // A detached entry that holds only its name, as reflection and entity-pointer text make it.
  explicit FtTemplateEntry(std::string const& name) : Zamo::Entity(name) {}
  // The member of a template's collection: named after its key.
  FtTemplateEntry(std::uint32_t k, RecordType type)
      : Zamo::Entity(std::to_string(k)), key_(k), recordType_(type) {}

  // The same key with another record type is another entry: find-or-create refuses it.
  bool zamoInputsEqual(RecordType type) const { return recordType_ == type; }

  // A new detached entry with this entry's identity (key and record type) and nothing else;
  // safe to hand to another thread. Never null.
  Pellix::Ptr<FtTemplateEntry> instantiate() const {
    return Zamo::make<FtTemplateEntry>(key_, recordType_);
  }
};

}  // namespace Ipfix
