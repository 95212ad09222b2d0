#pragma once

#include <string>

#include "model/FlowTracking/Types.h"
#include "platform/entity/PtrInterface.h"

namespace FlowTracking {

// A tracker id in use, with the tracker name that holds it.
class PELLIX_EXPORT FtIdEntry : public Zamo::PtrInterface {
 public:
  FtIdEntry(FtId ftId, std::string ftName) : ftId_(ftId), ftName_(std::move(ftName)) {}
  FtId ftId() const { return ftId_; }
  std::string const& ftName() const { return ftName_; }
  bool zamoInputsEqual(std::string const& name) const { return ftName_ == name; }

 private:
  FtId ftId_;
  std::string ftName_;
};

}  // namespace FlowTracking
