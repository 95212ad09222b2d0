#pragma once

#include <string>
#include <utility>

#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace FlowTracking {

// The binding of one interface to a tracker in one direction. The binding is its inputs: to
// bind the interface to another tracker or sample mode, remove the entry and add a new one, so
// that the change is published by the configuration. Event-loop thread only.
class FlowTrackerIntfConfig : public Zamo::Entity {
  ZAMO_ENTITY(FlowTrackerIntfConfig, "FlowTracking::FlowTrackerIntfConfig");
  ZAMO_CONSTANT(258, std::string, ftName);
  ZAMO_CONSTANT(259, FlowTrackerSampleMode, sampleMode, sampleModeUnknown);
  ZAMO_CONSTANT(260, Pakto::IntfId, intfId);

 public:
  explicit FlowTrackerIntfConfig(std::string const& name) : Zamo::Entity(name) {}
  explicit FlowTrackerIntfConfig(Pakto::IntfId const& intfId, std::string ftName = {},
                                 FlowTrackerSampleMode sampleMode = sampleModeUnknown)
      : Zamo::Entity(intfId.stringValue()),
        ftName_(std::move(ftName)),
        sampleMode_(sampleMode),
        intfId_(intfId) {}

  // Without inputs the present binding is found whatever it holds.
  bool zamoInputsEqual() const { return true; }
  bool zamoInputsEqual(std::string const& ftName, FlowTrackerSampleMode sampleMode) const {
    return ftName_ == ftName && sampleMode_ == sampleMode;
  }
  bool zamoInputsEqual(std::string const& ftName) const {
    return ftName_ == ftName && sampleMode_ == sampleModeUnknown;
  }
};

}  // namespace FlowTracking
