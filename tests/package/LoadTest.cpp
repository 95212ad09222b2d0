// Loads the built libFlowTracker.so with dlopen, as an agent that links only the platform would,
// and checks what loading does: the library's modules register every class and value type by
// name, and nothing else runs. The root is then built and steered entirely by name.

#include <dlfcn.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "model/FlowTracking/Config.h"
#include "model/FlowTracking/Status.h"
#include "model/HwFlowTracking/Capabilities.h"
#include "model/HwFlowTracking/Config.h"
#include "model/Interface/AllEthPhyIntfStatusDir.h"
#include "model/Interface/AllIntfStatusDir.h"
#include "model/Interface/EthLagIntfStatusDir.h"
#include "model/Interface/SubIntfStatusDir.h"
#include "model/Ip/AllVrfStatusLocal.h"
#include "model/Ip/Status.h"
#include "model/Ip6/Status.h"
#include "platform/diagnostics/LogHandle.h"
#include "platform/diagnostics/TraceHandle.h"
#include "platform/entity/Dir.h"
#include "platform/entity/PtrInterface.h"
#include "platform/entity/Reflection.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LogRecorder : public Zamo::LogSink {
 public:
  LogRecorder() : previous_(Zamo::logSinkIs(this)) {}
  ~LogRecorder() override { Zamo::logSinkIs(previous_); }
  void write(Zamo::LogHandle const& handle, std::string const& text) override {
    lines.push_back(handle.id() + ": " + text);
  }
  std::vector<std::string> lines;

 private:
  Zamo::LogSink* previous_;
};

class TraceRecorder : public Zamo::TraceSink {
 public:
  TraceRecorder() : previous_(Zamo::traceSinkIs(this)) {}
  ~TraceRecorder() override { Zamo::traceSinkIs(previous_); }
  void write(Zamo::TraceHandle const& facility, int, std::string_view text) override {
    lines.push_back(facility.facility() + " " + std::string(text));
  }
  std::vector<std::string> lines;

 private:
  Zamo::TraceSink* previous_;
};

// What loading the library did, observed once per process: every log line and trace line
// written and every counted object allocated while dlopen ran.
struct Load {
  void* handle = nullptr;
  std::string error;
  std::vector<std::string> logLines;
  std::vector<std::string> traceLines;
  std::vector<std::string> allocations;
};

Load const& load() {
  static Load const result = [] {
    Load l;
    for (char const* facility : {"FlowTrackerConfigSm", "FlowTrackerHwConfigSm", "FlowTrackerCopy"})
      for (int level = 0; level <= Zamo::traceLevelMax; ++level)
        Zamo::traceLevelIs(facility, level, true);
    auto const accounts = Zamo::AllocTrackTypeInfo::all();
    std::vector<std::uint64_t> before;
    for (auto const* a : accounts) before.push_back(a->allocated());
    {
      LogRecorder log;
      TraceRecorder trace;
      l.handle = dlopen(FT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
      if (!l.handle) l.error = dlerror();
      l.logLines = log.lines;
      l.traceLines = trace.lines;
    }
    auto const after = Zamo::AllocTrackTypeInfo::all();
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (after[i]->allocated() > (i < before.size() ? before[i] : 0))
        l.allocations.push_back(after[i]->name());
    }
    for (char const* facility : {"FlowTrackerConfigSm", "FlowTrackerHwConfigSm", "FlowTrackerCopy"})
      for (int level = 0; level <= Zamo::traceLevelMax; ++level)
        Zamo::traceLevelIs(facility, level, false);
    return l;
  }();
  return result;
}

class Loaded : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(load().handle) << load().error; }
};

TEST_F(Loaded, RegistersTheEightModulesAndRunsNothingElse) {
  auto const modules = Zamo::zamoModules();
  for (char const* name :
       {"FlowTrackerConfigSm", "FlowTrackingStatus", "FlowTrackingTypes", "FlowTrackerHwConfigSm",
        "FlowTrackerCopy", "NotifyingHwFlowTrackingTypes_XtGen", "NotifyingFlowTrackingTypes_XtGen",
        "NotifyingVrfIdTypes_XtGen"})
    EXPECT_THAT(modules, Contains(std::string(name)));
  EXPECT_THAT(load().logLines, IsEmpty());
  EXPECT_THAT(load().traceLines, IsEmpty());
  EXPECT_THAT(load().allocations, IsEmpty());
}

struct Expected {
  char const* name;
  bool value;
};

// Every type that the library's modules register, with whether it is a value type.
constexpr Expected libraryTypes[] = {
    // root
    {"FlowTracking::ConfigSmBase", false},
    {"FlowTracking::ConfigInputSmBase", false},
    {"FlowTracking::NestedSm_Config", false},
    {"FlowTracking::AgentReqSm", false},
    {"FlowTracking::FtIdEntry", false},
    {"FlowTracking::FtNameToIntfIdMap", false},
    {"FlowTracking::GroupTypeOffsetAndSuffix", false},
    {"FlowTracking::FlowGroupType", true},
    {"FlowTracking::GroupTypeSeqnoOffset", true},
    {"FlowTracking::GroupTypeNameSuffix", true},
    {"FlowTracking::FtConfigSm", false},
    {"FlowTracking::FgConfigSm", false},
    {"FlowTracking::CongestionConfigSm", false},
    {"FlowTracking::Capabilities", true},
    {"FlowTracking::IntfIndexMap", false},
    // hardware status feedback
    {"FlowTracking::HwConfigSm", false},
    {"FlowTracking::HwFtConfigSm", false},
    {"FlowTracking::HwExpConfigSm", false},
    // copy handlers
    {"FlowTracking::FlowTrackingConfigCopyHandlerDir", false},
    {"FlowTracking::FlowTrackerCopyHandler", false},
    {"FlowTracking::FlowGroupCopyHandler", false},
    // mirrors: record, holder, container, transport, source and destination machine of each
    {"FlowTracking::IntfIndexMapSyncInfo", true},
    {"FlowTracking::IntfIndexMapSyncInfoHolder", false},
    {"FlowTracking::XtIntfIndexMapSm", false},
    {"FlowTracking::IntfIndexMapCrossThreadNotifyBase", false},
    {"FlowTracking::XtIntfIndexMapSignalSm", false},
    {"FlowTracking::IntfIndexMapCrossThreadNotifierSm", false},
    {"FlowTracking::IntfIndexMapCrossThreadNotifieeSm", false},
    {"FlowTracking::IntfIndexMapXtSrcSm", false},
    {"FlowTracking::IntfIndexMapXtDstSm", false},
    {"FlowTracking::ConfigReqSyncInfo", true},
    {"FlowTracking::ConfigReqSyncInfoHolder", false},
    {"FlowTracking::XtConfigReqSm", false},
    {"FlowTracking::ConfigReqCrossThreadNotifyBase", false},
    {"FlowTracking::XtConfigReqSignalSm", false},
    {"FlowTracking::ConfigReqCrossThreadNotifierSm", false},
    {"FlowTracking::ConfigReqCrossThreadNotifieeSm", false},
    {"FlowTracking::ConfigReqXtSrcSm", false},
    {"FlowTracking::ConfigReqXtDstSm", false},
    {"Vrf::VrfIdMap::StatusSyncInfo", true},
    {"Vrf::VrfIdMap::StatusSyncInfoHolder", false},
    {"Vrf::VrfIdMap::XtStatusSm", false},
    {"Vrf::VrfIdMap::StatusCrossThreadNotifyBase", false},
    {"Vrf::VrfIdMap::XtStatusSignalSm", false},
    {"Vrf::VrfIdMap::StatusCrossThreadNotifierSm", false},
    {"Vrf::VrfIdMap::StatusCrossThreadNotifieeSm", false},
    {"Vrf::VrfIdMap::StatusXtSrcSm", false},
    {"Vrf::VrfIdMap::StatusXtDstSm", false},
    {"HwFlowTracking::ConfigSyncInfo", true},
    {"HwFlowTracking::ConfigSyncInfoHolder", false},
    {"HwFlowTracking::XtConfigSm", false},
    {"HwFlowTracking::ConfigCrossThreadNotifyBase", false},
    {"HwFlowTracking::XtConfigSignalSm", false},
    {"HwFlowTracking::ConfigCrossThreadNotifierSm", false},
    {"HwFlowTracking::ConfigCrossThreadNotifieeSm", false},
    {"HwFlowTracking::ConfigXtSrcSm", false},
    {"HwFlowTracking::ConfigXtDstSm", false},
    {"HwFlowTracking::StatusSyncInfo", true},
    {"HwFlowTracking::StatusSyncInfoHolder", false},
    {"HwFlowTracking::XtStatusSm", false},
    {"HwFlowTracking::StatusCrossThreadNotifyBase", false},
    {"HwFlowTracking::XtStatusSignalSm", false},
    {"HwFlowTracking::StatusCrossThreadNotifierSm", false},
    {"HwFlowTracking::StatusCrossThreadNotifieeSm", false},
    {"HwFlowTracking::StatusXtSrcSm", false},
    {"HwFlowTracking::StatusXtDstSm", false},
};

TEST_F(Loaded, FindsEveryClassAndValueTypeByName) {
  for (auto const& e : libraryTypes) {
    auto const* type = Zamo::Reflection::findType(e.name);
    if (!type) {
      ADD_FAILURE() << e.name << " is not registered";
      continue;
    }
    EXPECT_EQ(type->name(), e.name);
    EXPECT_EQ(type->isValue(), e.value) << e.name;
  }
}

template <class T>
Pellix::Ptr<T> made(char const* type, std::string const& name) {
  auto obj = Zamo::createByName(type, {name});
  EXPECT_EQ(obj->fwkType(), type);
  return Pellix::Ptr<T>(static_cast<T*>(obj.get()));
}

// A fresh set of a root's inputs, every one made by name, and the root over them.
struct ByName {
  Pellix::Ptr<Zamo::Dir> agentDir = made<Zamo::Dir>("Zamo::Dir", "agents");
  Pellix::Ptr<HwFlowTracking::Config> hwConfig =
      made<HwFlowTracking::Config>("HwFlowTracking::Config", "hw");
  Pellix::Ptr<Zamo::PtrInterface> root = Zamo::createByName(
      "FlowTracking::ConfigSmBase",
      {Pellix::Ptr<FlowTracking::Config const>(
           made<FlowTracking::Config>("FlowTracking::Config", "cli")),
       made<FlowTracking::Status>("FlowTracking::Status", "status"), agentDir, hwConfig,
       Pellix::Ptr<HwFlowTracking::Capabilities const>(
           made<HwFlowTracking::Capabilities>("HwFlowTracking::Capabilities", "capabilities")),
       Pellix::Ptr<Interface::AllEthPhyIntfStatusDir const>(
           made<Interface::AllEthPhyIntfStatusDir>("Interface::AllEthPhyIntfStatusDir", "eth")),
       Pellix::Ptr<Interface::EthLagIntfStatusDir const>(
           made<Interface::EthLagIntfStatusDir>("Interface::EthLagIntfStatusDir", "lag")),
       Pellix::Ptr<Interface::SubIntfStatusDir const>(
           made<Interface::SubIntfStatusDir>("Interface::SubIntfStatusDir", "sub")),
       Pellix::Ptr<Ip::Status const>(made<Ip::Status>("Ip::Status", "ip")),
       Pellix::Ptr<Ip6::Status const>(made<Ip6::Status>("Ip6::Status", "ip6")),
       Pellix::Ptr<Ip::AllVrfStatusLocal const>(
           made<Ip::AllVrfStatusLocal>("Ip::AllVrfStatusLocal", "vrf")),
       Pellix::Ptr<Interface::AllIntfStatusDir const>(
           made<Interface::AllIntfStatusDir>("Interface::AllIntfStatusDir", "all")),
       Vumo::TaskSchedulerRoot::findOrCreateScheduler(),
       Zamo::Reflection::type("FlowTracking::FlowTrackingType").parse("flowTrackingSampled")});
};

TEST_F(Loaded, CapabilitiesAreReadByNameThroughTheRoot) {
  ByName r;
  std::any caps = Zamo::attributeValue(*r.root, "swCapabilities");
  EXPECT_EQ(Zamo::fieldText(caps, "ftrType"), "flowTrackingSampled");
  // Sampled tracking offers exactly its default format.
  EXPECT_EQ(Zamo::fieldText(caps, "exportFormatSupported"),
            "{" + Zamo::fieldText(caps, "defaultExportFormat") + "}");
  EXPECT_EQ(Zamo::fieldText(caps, "exportFormatRequiresHwSupport"), "{}");
  // The generic write sets the stored flag, which the text form shows; a read by name still
  // answers from the tracking type.
  Zamo::fieldIs(caps, "congestionSupported", "True");
  EXPECT_EQ(Zamo::fieldText(caps, "congestionSupported"), "False");
  auto const& type = Zamo::Reflection::type("FlowTracking::Capabilities");
  EXPECT_THAT(type.print(caps), ::testing::EndsWith("'congestionSupported': True})"));
  EXPECT_THROW(Zamo::fieldIs(caps, "ftrType", "flowTrackingSampled"), Zamo::NameException);
  EXPECT_THROW(Zamo::fieldText(caps, "nothing"), Zamo::NameException);
  EXPECT_THAT(Zamo::attributeText(*r.root, "swCapabilities"),
              ::testing::StartsWith("Value('FlowTracking::Capabilities', ** {'ftrType': "
                                    "flowTrackingSampled, "));
}

TEST_F(Loaded, LogSuppressionIsSetByNameOnARootBuiltByName) {
  LogRecorder log;
  ByName quiet;
  EXPECT_EQ(quiet.root->fwkType(), "FlowTracking::ConfigSmBase");
  EXPECT_EQ(Zamo::attributeText(*quiet.root, "ftLogDisabled"), "False");
  Zamo::attributeIs(*quiet.root, "ftLogDisabled", "True");
  EXPECT_EQ(Zamo::attributeText(*quiet.root, "ftLogDisabled"), "True");
  Zamo::call(*quiet.root, "handleStartup");
  EXPECT_TRUE(quiet.agentDir->entityPtr("base"));
  EXPECT_EQ(quiet.hwConfig->sampleRate(), 1048576u);  // start-up applied the disabled defaults
  EXPECT_THAT(log.lines, IsEmpty());

  ByName loud;
  Zamo::call(*loud.root, "handleStartup");
  EXPECT_THAT(log.lines, ElementsAre("FLOWTRACKING_ACTIVE: sampled flow tracking is active."));
}

}  // namespace
