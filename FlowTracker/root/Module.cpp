// The library's type modules. Loading the library registers them and builds the log handles;
// nothing else runs at load time.

#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/exporter/PcapCollectorSm.h"
#include "FlowTracker/exporter/RecordWatcher.h"
#include "FlowTracker/interfaces/EthIntfStatusSm.h"
#include "FlowTracker/interfaces/IntfStatusSm.h"
#include "FlowTracker/interfaces/LagIntfStatusSm.h"
#include "FlowTracker/interfaces/SubIntfStatusSm.h"
#include "FlowTracker/root/AgentReqSm.h"
#include "FlowTracker/root/Capabilities.h"
#include "FlowTracker/root/ConfigInputSmBase.h"
#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/root/IntfIndexMap.h"
#include "FlowTracker/tracker/CongestionConfigSm.h"
#include "FlowTracker/tracker/FgConfigSm.h"
#include "FlowTracker/tracker/FtConfigSm.h"
#include "platform/entity/Reflection.h"

namespace FlowTracking {
namespace {

using Vumo::TaskSchedulerRoot;
template <class T>
using P = Pellix::Ptr<T>;

std::shared_ptr<Zamo::TypeInfo> configSmBaseType() {
  auto info =
      Zamo::classType<ConfigSmBase, P<Config const>, P<Status>, P<Zamo::Dir>,
                      P<HwFlowTracking::Config>, P<HwFlowTracking::Capabilities const>,
                      P<Interface::AllEthPhyIntfStatusDir const>,
                      P<Interface::EthLagIntfStatusDir const>, P<Interface::SubIntfStatusDir const>,
                      P<Ip::Status const>, P<Ip6::Status const>, P<Ip::AllVrfStatusLocal const>,
                      P<Interface::AllIntfStatusDir const>, P<TaskSchedulerRoot>, FlowTrackingType>(
          nullptr, &configSmBaseFactory);
  Zamo::addOperation<&ConfigSmBase::handleStartup>(*info, "handleStartup",
                                                   &ConfigSmBase::handleStartup);
  Zamo::addOperation<&ConfigSmBase::handleShutdown>(*info, "handleShutdown",
                                                    &ConfigSmBase::handleShutdown);
  return info;
}

}  // namespace
}  // namespace FlowTracking

ZAMO_MODULE(FlowTrackerConfigSm, FlowTracking::configSmBaseType(),
            Zamo::entityType<FlowTracking::ConfigInputSmBase>(),
            Zamo::entityType<FlowTracking::NestedSm_Config>("FlowTracking::NestedSm_Config"),
            Zamo::entityType<FlowTracking::AgentReqSm>("FlowTracking::AgentReqSm"),
            Zamo::entityType<FlowTracking::FtIdEntry>("FlowTracking::FtIdEntry"),
            Zamo::entityType<FlowTracking::FtNameToIntfIdMap>("FlowTracking::FtNameToIntfIdMap"),
            Zamo::entityType<FlowTracking::GroupTypeOffsetAndSuffix>(),
            Zamo::valueType<FlowTracking::FlowGroupType>(),
            Zamo::valueType<FlowTracking::GroupTypeSeqnoOffset>(),
            Zamo::valueType<FlowTracking::GroupTypeNameSuffix>(),
            Zamo::entityType<FlowTracking::FtConfigSm>("FlowTracking::FtConfigSm"),
            Zamo::entityType<FlowTracking::FgConfigSm>("FlowTracking::FgConfigSm"),
            Zamo::entityType<FlowTracking::CongestionConfigSm>("FlowTracking::CongestionConfigSm"),
            Zamo::entityType<FlowTracking::ExpConfigSm>("FlowTracking::ExpConfigSm"),
            Zamo::entityType<FlowTracking::RecordWatcher>(),
            Zamo::entityType<FlowTracking::PcapCollectorSm>(),
            Zamo::entityType<FlowTracking::IntfStatusSm>(),
            Zamo::entityType<FlowTracking::EthIntfStatusSm>(),
            Zamo::entityType<FlowTracking::SubIntfStatusSm>(),
            Zamo::entityType<FlowTracking::LagIntfStatusSm>());

ZAMO_MODULE(FlowTrackingStatus, Zamo::valueType<FlowTracking::Capabilities>());

ZAMO_MODULE(FlowTrackingTypes, Zamo::withOperation<&FlowTracking::IntfIndexMap::clear>(
                                   Zamo::entityType<FlowTracking::IntfIndexMap>(), "clear"));
