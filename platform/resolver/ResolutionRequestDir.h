#pragma once

#include <cstdint>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Dir.h"

namespace Namquest {

// The host names that someone wants resolved, each with the number of its requesters.
// requestIs(name, count) creates or overwrites an entry, requestDel(name) removes it; each change
// publishes `request` (258) with the host name. A name whose count is 0 counts as withdrawn, as
// does a removed one. The resolver machine (NamquestSm) watches the directory and keeps one
// record per requested name in its record directory.
//
// Thread: that of the resolver machine that watches it.
class PELLIX_EXPORT ResolutionRequestDir : public Zamo::Dir {
  ZAMO_ENTITY(ResolutionRequestDir, "Namquest::ResolutionRequestDir");
  ZAMO_COLLECTION(258, Pellix::String, std::uint32_t, request);

 public:
  explicit ResolutionRequestDir(Pellix::String const& name = {}) : Zamo::Dir(name) {}
};

}  // namespace Namquest
