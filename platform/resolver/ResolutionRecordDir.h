#pragma once

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Dir.h"
#include "platform/resolver/ResolutionRecord.h"

namespace Namquest {

// The resolution records, by host name. The resolver machine adds a record when a name is first
// requested and removes it when the name is withdrawn; each addition, replacement or removal
// publishes `record` (258) with the host name. record(name) gives the record or null.
//
// Ownership: the directory owns its records; a reader may keep one alive after its removal, but
// a removed record is no longer written. Thread: that of the resolver machine that fills it.
class PELLIX_EXPORT ResolutionRecordDir : public Zamo::Dir {
  ZAMO_ENTITY(ResolutionRecordDir, "Namquest::ResolutionRecordDir");
  ZAMO_ENTITY_COLLECTION(258, Pellix::String, ResolutionRecord, record);

 public:
  explicit ResolutionRecordDir(Pellix::String const& name = {}) : Zamo::Dir(name) {}
};

}  // namespace Namquest
