#pragma once

#include <string>

#include "platform/entity/HashMap2018.h"
#include "platform/entity/PtrInterface.h"
#include "platform/net/IntfId.h"

namespace FlowTracking {

// The interfaces bound to one tracker in one direction.
class PELLIX_EXPORT FtNameToIntfIdMap : public Zamo::PtrInterface {
 public:
  explicit FtNameToIntfIdMap(std::string ftName) : ftName_(std::move(ftName)) {}
  std::string const& ftName() const { return ftName_; }
  Zamo::HashMap2018<Pakto::IntfId> const& intf() const { return intf_; }
  bool hasIntf(Pakto::IntfId const& id) const { return intf_.contains(id); }
  void intfIs(Pakto::IntfId const& id) { intf_.set(id); }
  void intfDel(Pakto::IntfId const& id) { intf_.erase(id); }
  void intfDelAll() { intf_.clear(); }
  bool zamoInputsEqual() const { return true; }

 private:
  std::string ftName_;
  Zamo::HashMap2018<Pakto::IntfId> intf_;
};

}  // namespace FlowTracking
