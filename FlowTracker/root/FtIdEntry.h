#pragma once

#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// A tracker id in use, with the tracker name that holds it.
class PELLIX_EXPORT FtIdEntry : public Zamo::PtrInterface {
  ZAMO_ENTITY(FtIdEntry, "FlowTracking::FtIdEntry");
  ZAMO_CONSTANT(258, FtId, ftId);
  ZAMO_CONSTANT(259, std::string, ftName);

 public:
  FtIdEntry(FtId ftId, std::string ftName) : ftId_(ftId), ftName_(std::move(ftName)) {}
  bool zamoInputsEqual(std::string const& name) const { return ftName_ == name; }
};

}  // namespace FlowTracking
