// The type module of the configuration copy handlers, and the flow-tracking configuration types
// that a session copies.

#include "FlowTracker/copy/FlowGroupCopyHandler.h"
#include "FlowTracker/copy/FlowTrackerCopyHandler.h"
#include "FlowTracker/copy/FlowTrackingConfigCopyHandlerDir.h"
#include "FlowTracker/copy/Handler.h"
#include "model/FlowTracking/Config.h"
#include "platform/entity/Reflection.h"
#include "platform/session/EntityCopy.h"

namespace FlowTracking {

Zamo::TraceHandle& copyTraceHandle() {
  static Zamo::TraceHandle handle("FlowTrackerCopy", false);  // thread-safe first use
  return handle;
}

namespace {

std::shared_ptr<Zamo::TypeInfo> dirType() {
  return Zamo::classType<FlowTrackingConfigCopyHandlerDir, std::string>(
      nullptr, &flowTrackingConfigCopyHandlerDirFactory);
}

template <class H, auto Factory>
std::shared_ptr<Zamo::TypeInfo> handlerType() {
  return Zamo::withOperation<&H::initialize>(Zamo::classType<H>(nullptr, Factory), "initialize");
}

Cli::Session::CopyTypes<Config, FlowTrackerConfig, FlowTrackerIntfConfig, ExporterConfig,
                        CollectorPcap, FlowGroup, CongestionConfig> const copyTypes;

}  // namespace
}  // namespace FlowTracking

ZAMO_MODULE(FlowTrackerCopy, FlowTracking::dirType(),
            FlowTracking::handlerType<FlowTracking::FlowTrackerCopyHandler,
                                      &FlowTracking::flowTrackerCopyHandlerFactory>(),
            FlowTracking::handlerType<FlowTracking::FlowGroupCopyHandler,
                                      &FlowTracking::flowGroupCopyHandlerFactory>());
