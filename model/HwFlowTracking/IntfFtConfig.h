#pragma once

#include <string>
#include <utility>

#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/FtConfig.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace HwFlowTracking {

// The assignment of one interface to a tracker in one direction, keyed by the interface id: the
// tracker's hardware configuration and the interface's sample mode. Never changed in place: a
// new assignment replaces the entry.
class PELLIX_EXPORT IntfFtConfig : public Zamo::Entity {
  ZAMO_ENTITY(IntfFtConfig, "HwFlowTracking::IntfFtConfig");
  ZAMO_CONSTANT(258, Pakto::IntfId, intfId);
  ZAMO_CONSTANT(259, Pellix::Ptr<FtConfig const>, ftConfig);
  ZAMO_CONSTANT(260, FlowTracking::FlowTrackerSampleMode, sampleMode,
                FlowTracking::sampleModeUnknown);

 public:
  // A detached entry that holds only its name, as reflection and entity-pointer text make it.
  explicit IntfFtConfig(std::string const& name) : Zamo::Entity(name), intfId_(name) {}
  // The member of a direction's collection: named after its interface.
  IntfFtConfig(Pakto::IntfId const& id, Pellix::Ptr<FtConfig const> ftConfig,
               FlowTracking::FlowTrackerSampleMode sampleMode)
      : Zamo::Entity(id.stringValue()),
        intfId_(id),
        ftConfig_(std::move(ftConfig)),
        sampleMode_(sampleMode) {}

  // The same tracker (by identity) and sample mode: anything else is another assignment.
  bool zamoInputsEqual(Pellix::Ptr<FtConfig const> const& ftConfig,
                       FlowTracking::FlowTrackerSampleMode sampleMode) const {
    return ftConfig == ftConfig_ && sampleMode == sampleMode_;
  }
};

}  // namespace HwFlowTracking
