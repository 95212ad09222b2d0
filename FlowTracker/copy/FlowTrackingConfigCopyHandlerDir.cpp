#include "FlowTracker/copy/FlowTrackingConfigCopyHandlerDir.h"

#include "FlowTracker/copy/Handler.h"

namespace FlowTracking {

Pellix::Ptr<FlowTrackingConfigCopyHandlerDir>
FlowTrackingConfigCopyHandlerDir::FlowTrackingConfigCopyHandlerDirIs(std::string const& name) {
  return Zamo::create<FlowTrackingConfigCopyHandlerDir>(name);
}

Pellix::Ptr<FlowTrackingConfigCopyHandlerDir> flowTrackingConfigCopyHandlerDirFactory(
    std::string const& name) {
  return FlowTrackingConfigCopyHandlerDir::FlowTrackingConfigCopyHandlerDirIs(name);
}

FlowTrackingConfigCopyHandlerDir::~FlowTrackingConfigCopyHandlerDir() {
  hasNotificationActiveIs(false);
  flowGroupCopyHandlerDel();
  flowTrackerCopyHandlerDel();
}

Pellix::Ptr<FlowGroupCopyHandler> FlowTrackingConfigCopyHandlerDir::flowGroupCopyHandlerIs() {
  return memberEntityIs<flowGroupCopyHandlerAttr>(*this);
}

Pellix::Ptr<FlowTrackerCopyHandler> FlowTrackingConfigCopyHandlerDir::flowTrackerCopyHandlerIs() {
  return memberEntityIs<flowTrackerCopyHandlerAttr>(*this);
}

Pellix::Ptr<FlowGroupCopyHandler> FlowTrackingConfigCopyHandlerDir::flowGroupCopyHandlerDel() {
  return memberEntityDel<flowGroupCopyHandlerAttr>(*this);
}

Pellix::Ptr<FlowTrackerCopyHandler> FlowTrackingConfigCopyHandlerDir::flowTrackerCopyHandlerDel() {
  return memberEntityDel<flowTrackerCopyHandlerAttr>(*this);
}

}  // namespace FlowTracking
