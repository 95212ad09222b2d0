/*
 * Lets a test act from inside the root's virtual operations. Each override wraps the base's work
 * in a lambda and hands it to around, which calls onCall once before that work and once after it.
 * The override supplies its own name, the tracker concerned and its return address; for an
 * interface the tracker is looked up in the configuration through bound. With no onCall set, the
 * base behaves as usual and only the lookups are added.
 */
#pragma once

// A derived root, as an agent writes one, that reports every call of every virtual operation of
// the base, before and after the base's work, so that a test may change the configuration from
// inside any of them, on either side.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "FlowTracker/root/ConfigSmBase.h"

namespace FlowTrackingTest {

// One call of a virtual operation of the root.
struct RootCall {
  // The operation, by name and number of arguments: "configEnabled/0".
  char const* operation;
  // The tracker it is called for: by name, by its hardware tracker or by the binding of the
  // interface (ingress before egress); empty where there is none.
  std::string const& tracker;
  // Where in the library the call comes from: its return address.
  void const* site;
  // Before the base's work, or after it. After a query, the answer is the one from before.
  bool after;
};

// The inherited constructors take the base's arguments and leave onCall empty, so it has to be set
// on the finished object. Virtual calls made while the base is still being constructed go to the
// base's own versions and are not reported.
class ReportingRoot : public FlowTracking::ConfigSmBase {
 public:
  using ConfigSmBase::ConfigSmBase;

  // Every operation overridden here, as RootCall names them.
  static std::vector<std::string> const& operations() {
    // The number after the slash tells overloads apart, as in handleEncap/1 and handleEncap/0.
    // Nothing ties these texts to the overrides at compile time: a name added or changed here
    // needs the same change in the override that reports it.
    static std::vector<std::string> const all{"handleFlowTracker/1",
                                              "matchingIntfStatus/1",
                                              "matchingEgressIntfStatus/1",
                                              "handleIntfStatus/1",
                                              "handleEthIntfStatus/1",
                                              "handleLagIntfStatus/1",
                                              "handleSubIntfStatus/1",
                                              "handleFlowTrackerIntfConfig/1",
                                              "handleFlowTrackerIntfConfig/0",
                                              "handleFlowTrackerEgressIntfConfig/1",
                                              "handleFlowTrackerEgressIntfConfig/0",
                                              "handleCapabilitiesSupported/0",
                                              "initializeReservedGroups/1",
                                              "resetReservedGroup/3",
                                              "addConfigFlowGroupParams/1",
                                              "handleFtrConfig/0",
                                              "handleConfigEnabled/0",
                                              "handleSwExport/2",
                                              "handleHwOffloadIpv4/0",
                                              "handleHwOffloadIpv6/0",
                                              "handleMinSamplesBeforeHwOffload/0",
                                              "handleEncap/1",
                                              "handleEncap/0",
                                              "handleFilter/1",
                                              "handleFilter/0",
                                              "configEnabled/0",
                                              "agentName/0",
                                              "maybeLogFlushEntityRequest/1"};
    return all;
  }

  // A callback that keeps the tracker's name must copy it: RootCall holds a reference, often to a
  // temporary that ends when the override returns.
  std::function<void(RootCall const&)> onCall;

  void handleFlowTracker(std::string const& ftName) override {
    // The return address is taken here, in the override, because inside around it would point back
    // into this class instead of at the caller. The qualified call to ConfigSmBase bypasses
    // virtual dispatch; an unqualified one would enter this override again without end.
    around("handleFlowTracker/1", ftName, __builtin_return_address(0),
           [&] { ConfigSmBase::handleFlowTracker(ftName); });
  }
  bool matchingIntfStatus(Pakto::IntfId const& intfId) override {
    // The binding is looked up before anything is reported, so both reports name the same tracker
    // even if the callback removes the binding in between.
    return around("matchingIntfStatus/1", bound(intfId, false), __builtin_return_address(0),
                  [&] { return ConfigSmBase::matchingIntfStatus(intfId); });
  }
  bool matchingEgressIntfStatus(Pakto::IntfId const& intfId) override {
    return around("matchingEgressIntfStatus/1", bound(intfId, true), __builtin_return_address(0),
                  [&] { return ConfigSmBase::matchingEgressIntfStatus(intfId); });
  }
  void handleIntfStatus(Pakto::IntfId const& intfId) override {
    // A status change has no direction, so the lookup that tries ingress before egress is used.
    around("handleIntfStatus/1", bound(intfId), __builtin_return_address(0),
           [&] { ConfigSmBase::handleIntfStatus(intfId); });
  }
  void handleEthIntfStatus(Pakto::IntfId const& intfId) override {
    around("handleEthIntfStatus/1", bound(intfId), __builtin_return_address(0),
           [&] { ConfigSmBase::handleEthIntfStatus(intfId); });
  }
  void handleLagIntfStatus(Pakto::IntfId const& intfId) override {
    around("handleLagIntfStatus/1", bound(intfId), __builtin_return_address(0),
           [&] { ConfigSmBase::handleLagIntfStatus(intfId); });
  }
  void handleSubIntfStatus(Pakto::IntfId const& intfId) override {
    around("handleSubIntfStatus/1", bound(intfId), __builtin_return_address(0),
           [&] { ConfigSmBase::handleSubIntfStatus(intfId); });
  }
  void handleFlowTrackerIntfConfig(Pakto::IntfId const& intfId) override {
    around("handleFlowTrackerIntfConfig/1", bound(intfId, false), __builtin_return_address(0),
           [&] { ConfigSmBase::handleFlowTrackerIntfConfig(intfId); });
  }
  void handleFlowTrackerIntfConfig() override {
    around("handleFlowTrackerIntfConfig/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleFlowTrackerIntfConfig(); });
  }
  void handleFlowTrackerEgressIntfConfig(Pakto::IntfId const& intfId) override {
    around("handleFlowTrackerEgressIntfConfig/1", bound(intfId, true), __builtin_return_address(0),
           [&] { ConfigSmBase::handleFlowTrackerEgressIntfConfig(intfId); });
  }
  void handleFlowTrackerEgressIntfConfig() override {
    around("handleFlowTrackerEgressIntfConfig/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleFlowTrackerEgressIntfConfig(); });
  }
  void handleCapabilitiesSupported() override {
    around("handleCapabilitiesSupported/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleCapabilitiesSupported(); });
  }
  void initializeReservedGroups(Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig) override {
    // A null entry is reported with an empty name and still passed on to the base. The conditional
    // yields a new string, so the report after the work can read the name even if the entry has
    // been removed by then.
    around("initializeReservedGroups/1", hwFtConfig ? hwFtConfig->name() : "",
           __builtin_return_address(0),
           [&] { ConfigSmBase::initializeReservedGroups(hwFtConfig); });
  }
  void resetReservedGroup(std::uint32_t seqno, std::string fgName,
                          Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig) override {
    around("resetReservedGroup/3", hwFtConfig ? hwFtConfig->name() : "",
           __builtin_return_address(0),
           [&] { ConfigSmBase::resetReservedGroup(seqno, fgName, hwFtConfig); });
  }
  void addConfigFlowGroupParams(Pellix::Ptr<HwFlowTracking::FgConfig> hwFgConfig) override {
    // The hardware flow group belongs to its tracker's hardware entry.
    auto const parent = hwFgConfig ? hwFgConfig->parent() : nullptr;
    // Both a null flow group and one without a parent give an empty tracker name.
    around("addConfigFlowGroupParams/1", parent ? parent->name() : "", __builtin_return_address(0),
           [&] { ConfigSmBase::addConfigFlowGroupParams(hwFgConfig); });
  }
  void handleFtrConfig() override {
    around("handleFtrConfig/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleFtrConfig(); });
  }
  void handleConfigEnabled() override {
    around("handleConfigEnabled/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleConfigEnabled(); });
  }
  void handleSwExport(std::string const& ftName, bool swExport) override {
    around("handleSwExport/2", ftName, __builtin_return_address(0),
           [&] { ConfigSmBase::handleSwExport(ftName, swExport); });
  }
  void handleHwOffloadIpv4() override {
    around("handleHwOffloadIpv4/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleHwOffloadIpv4(); });
  }
  void handleHwOffloadIpv6() override {
    around("handleHwOffloadIpv6/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleHwOffloadIpv6(); });
  }
  void handleMinSamplesBeforeHwOffload() override {
    around("handleMinSamplesBeforeHwOffload/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleMinSamplesBeforeHwOffload(); });
  }
  void handleEncap(FlowTracking::EncapType encap) override {
    around("handleEncap/1", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleEncap(encap); });
  }
  void handleEncap() override {
    around("handleEncap/0", {}, __builtin_return_address(0), [&] { ConfigSmBase::handleEncap(); });
  }
  void handleFilter(FlowTracking::FilterType filter) override {
    around("handleFilter/1", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleFilter(filter); });
  }
  void handleFilter() override {
    around("handleFilter/0", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::handleFilter(); });
  }
  bool configEnabled() override {
    return around("configEnabled/0", {}, __builtin_return_address(0),
                  [&] { return ConfigSmBase::configEnabled(); });
  }
  std::string agentName() override {
    return around("agentName/0", {}, __builtin_return_address(0),
                  [&] { return ConfigSmBase::agentName(); });
  }
  void maybeLogFlushEntityRequest(AgentBase::CAgent* agent) override {
    around("maybeLogFlushEntityRequest/1", {}, __builtin_return_address(0),
           [&] { ConfigSmBase::maybeLogFlushEntityRequest(agent); });
  }

 private:
  // The return type follows the lambda, so operations with and without a result share this one
  // wrapper.
  template <class Base>
  std::invoke_result_t<Base const&> around(char const* operation, std::string const& tracker,
                                           void const* site, Base const& base) {
    if (onCall) onCall({operation, tracker, site, false});
    // A void result cannot be stored in a variable, so the two kinds need separate branches, and
    // only the fitting one is compiled for a given lambda.
    if constexpr (std::is_void_v<std::invoke_result_t<Base const&>>) {
      base();
      // onCall is tested afresh because the base's work may have led to a change of it. If that
      // work throws, this second report is not made.
      if (onCall) onCall({operation, tracker, site, true});
    } else {
      // The answer is stored before the callback runs, so a configuration change made there
      // affects later queries but not this one.
      auto answer = base();
      if (onCall) onCall({operation, tracker, site, true});
      return answer;
    }
  }
  // The tracker an interface is bound to: in one direction, or ingress before egress.
  std::string bound(Pakto::IntfId const& id, bool egress) const {
    // No binding for the interface gives an empty name, which callers cannot tell from a binding
    // whose tracker name is empty.
    auto const b =
        egress ? config()->flowTrackerEgressIntfConfig(id) : config()->flowTrackerIntfConfig(id);
    return b ? b->ftName() : std::string();
  }
  std::string bound(Pakto::IntfId const& id) const {
    // An interface bound to "a" on ingress and "b" on egress is reported as "a"; with the egress
    // binding alone it is "b", and with neither the name is empty.
    auto const in = bound(id, false);
    return in.empty() ? bound(id, true) : in;
  }
};

}  // namespace FlowTrackingTest
