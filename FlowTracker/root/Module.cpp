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

// Describes the root machine by hand, because it needs its factory and named operations as well as
// its type. The argument types stand in a fixed order beside configSmBaseFactory, so a change to
// the factory's parameters has to be made here too.
std::shared_ptr<Zamo::TypeInfo> configSmBaseType() {
  auto info =
      Zamo::classType<ConfigSmBase, P<Config const>, P<Status>, P<Zamo::Dir>,
                      P<HwFlowTracking::Config>, P<HwFlowTracking::Capabilities const>,
                      P<Interface::AllEthPhyIntfStatusDir const>,
                      P<Interface::EthLagIntfStatusDir const>, P<Interface::SubIntfStatusDir const>,
                      P<Ip::Status const>, P<Ip6::Status const>, P<Ip::AllVrfStatusLocal const>,
                      P<Interface::AllIntfStatusDir const>, P<TaskSchedulerRoot>, FlowTrackingType>(
          nullptr, &configSmBaseFactory);
  // The member function appears twice, as template argument and as value; both must name the same
  // one, or the text name would stand for two different functions.
  Zamo::addOperation<&ConfigSmBase::handleStartup>(*info, "handleStartup",
                                                   &ConfigSmBase::handleStartup);
  Zamo::addOperation<&ConfigSmBase::handleShutdown>(*info, "handleShutdown",
                                                    &ConfigSmBase::handleShutdown);
  // Registered as a value attribute, not as an operation: it is something to read on the machine,
  // whereas the two above are things to run.
  Zamo::addValueAttribute<&ConfigSmBase::swCapabilities>(*info, "swCapabilities",
                                                         &ConfigSmBase::swCapabilities);
  return info;
}

// The members of a set of export formats, as "{a, b}" in insertion order.
std::string formatsText(Zamo::HashMap2018<ExportFormat> const& set) {
  // The text starts with the opening brace, so a length above 1 means a member has already been
  // written and a comma is due. An empty set gives "{}", one member "{a}", two "{a, b}".
  std::string out = "{";
  for (auto const& f : set) {
    if (out.size() > 1) out += ", ";
    Zamo::printText(out, f);
  }
  return out + "}";
}

// The capability set by name: its fields read-only, except the stored congestion flag, which the
// generic write sets; reading congestionSupported answers from the tracking type.
std::shared_ptr<Zamo::TypeInfo> capabilitiesType() {
  using C = Capabilities;
  // Each withField call returns the description to go on with, so its result must be carried into
  // the next call; dropping one result could lose that field.
  auto info = Zamo::valueType<C>();
  // With a reading function and no writing one, the field is given out as text and cannot be set
  // by name.
  info = Zamo::withField<C>(info, "ftrType", [](C const& c) { return Zamo::toStrep(c.ftrType()); });
  info = Zamo::withField<C>(info, "defaultExportFormat",
                            [](C const& c) { return Zamo::toStrep(c.defaultExportFormat()); });
  info = Zamo::withField<C>(info, "exportFormatSupported",
                            [](C const& c) { return formatsText(c.exportFormatSupported()); });
  info = Zamo::withField<C>(info, "exportFormatRequiresHwSupport", [](C const& c) {
    return formatsText(c.exportFormatRequiresHwSupport());
  });
  info = Zamo::withField<C>(info, "exportFormatDscpSupported",
                            [](C const& c) { return formatsText(c.exportFormatDscpSupported()); });
  // The one field with a second function, for writing. The two do not meet in the same place: the
  // write stores a flag, while the read calls congestionSupported(), so a value written here need
  // not be the value read back.
  return Zamo::withField<C>(
      info, "congestionSupported",
      [](C const& c) { return Zamo::toStrep(c.congestionSupported()); },
      [](C& c, std::string_view text) {
        c.congestionSupportedFlagIs(Zamo::fromStrep<bool>(text));
      });
}

}  // namespace
}  // namespace FlowTracking

// Registers the machines together with the entities and values they use. The three flow-group
// value types are listed beside GroupTypeOffsetAndSuffix, whose collections use them as keys and
// entries. A new machine type of the library needs its own line here and its header included
// above.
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

// The capability set stands in a module of its own, apart from the machines that are registered
// above.
ZAMO_MODULE(FlowTrackingStatus, FlowTracking::capabilitiesType());

// The map's description is made from the class, and clear is then added by name, since it is a
// plain member function and not one of the declared attributes. Calling it by that name empties
// both collections, indexes first.
ZAMO_MODULE(FlowTrackingTypes, Zamo::withOperation<&FlowTracking::IntfIndexMap::clear>(
                                   Zamo::entityType<FlowTracking::IntfIndexMap>(), "clear"));
