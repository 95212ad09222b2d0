#pragma once

#include <string>

#include "FlowTracker/copy/FlowGroupCopyHandler.h"
#include "FlowTracker/copy/FlowTrackerCopyHandler.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// Holds the two configuration copy handlers, each made on demand. Built by the session
// machinery through the factory or by name as an entry of a Zamo::Dir; one thread at a time.
class PELLIX_EXPORT FlowTrackingConfigCopyHandlerDir : public Zamo::Entity {
  ZAMO_ENTITY(FlowTrackingConfigCopyHandlerDir, "FlowTracking::FlowTrackingConfigCopyHandlerDir");
  ZAMO_ATTRIBUTE(258, Pellix::Ptr<FlowGroupCopyHandler>, flowGroupCopyHandler);
  ZAMO_ATTRIBUTE(259, Pellix::Ptr<FlowTrackerCopyHandler>, flowTrackerCopyHandler);

 public:
  // Allocates with accounting and turns notifications on; both handlers stay null.
  static Pellix::Ptr<FlowTrackingConfigCopyHandlerDir> FlowTrackingConfigCopyHandlerDirIs(
      std::string const& name);

  explicit FlowTrackingConfigCopyHandlerDir(std::string const& name) : Zamo::Entity(name) {}
  // Removes the group handler, then the tracker handler.
  ~FlowTrackingConfigCopyHandlerDir() override;

  std::string nameString() const { return name(); }

  // The handler, made (notifications on, this directory its parent, the attribute published)
  // when absent. It is not initialized here.
  Pellix::Ptr<FlowGroupCopyHandler> flowGroupCopyHandlerIs();
  Pellix::Ptr<FlowTrackerCopyHandler> flowTrackerCopyHandlerIs();
  // Removes the handler and publishes the attribute; returns it, or null without publishing.
  Pellix::Ptr<FlowGroupCopyHandler> flowGroupCopyHandlerDel();
  Pellix::Ptr<FlowTrackerCopyHandler> flowTrackerCopyHandlerDel();
};

// The same as FlowTrackingConfigCopyHandlerDir::FlowTrackingConfigCopyHandlerDirIs(name).
PELLIX_EXPORT Pellix::Ptr<FlowTrackingConfigCopyHandlerDir> flowTrackingConfigCopyHandlerDirFactory(
    std::string const& name);

}  // namespace FlowTracking
