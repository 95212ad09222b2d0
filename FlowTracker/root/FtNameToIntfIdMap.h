/*
 * Holds a set of interface ids under a tracker name, which serves both as the entity's own name
 * and as the ftName constant. Membership is asked through hasIntf, or the whole set read through
 * intf.
 */
#pragma once

#include <string>

#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace FlowTracking {

// The interfaces bound to one tracker in one direction.
class PELLIX_EXPORT FtNameToIntfIdMap : public Zamo::Entity {
  ZAMO_ENTITY(FtNameToIntfIdMap, "FlowTracking::FtNameToIntfIdMap");
  ZAMO_CONSTANT(258, std::string, ftName);
  ZAMO_SET(259, Pakto::IntfId, intf);

 public:
  explicit FtNameToIntfIdMap(std::string const& ftName) : Zamo::Entity(ftName), ftName_(ftName) {}
  Zamo::HashMap2018<Pakto::IntfId> const& intf() const { return intf_; }
  bool hasIntf(Pakto::IntfId const& id) const { return intf_.contains(id); }
  // Answers true without comparing anything.
  bool zamoInputsEqual() const { return true; }
};

}  // namespace FlowTracking
