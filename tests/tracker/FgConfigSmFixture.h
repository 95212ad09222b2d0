#pragma once

// One tracker's flow groups on the small switch: the flow-group machines are built the way the
// tracker machine builds them, and the tests look at the hardware configuration, the trace
// lines and the root's flow-group hook.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FlowTracker/root/ConfigSmBase.h"
#include "FlowTracker/tracker/FgConfigSm.h"
#include "platform/diagnostics/TraceHandle.h"
#include "tests/support/FlowTrackerFixture.h"

namespace FgTest {

using HwGroups = std::map<std::uint32_t, std::string>;  // hardware sequence number -> name

// A root whose flow-group hook records which hardware flow groups it was given.
class RecordingRoot : public FlowTracking::ConfigSmBase {
 public:
  using FlowTracking::ConfigSmBase::ConfigSmBase;
  void addConfigFlowGroupParams(Pellix::Ptr<HwFlowTracking::FgConfig> hwFgConfig) override {
    hooked.emplace_back(hwFgConfig->hwFgSeqno(), hwFgConfig->name());
  }
  std::vector<std::pair<std::uint32_t, std::string>> hooked;
};

// Keeps the lines of the configuration machines' trace facility while it lives.
class TraceCapture : public Zamo::TraceSink {
 public:
  TraceCapture() {
    for (int level = 0; level <= Zamo::traceLevelMax; ++level)
      Zamo::traceLevelIs("FlowTrackerConfigSm", level, true);
    previous_ = Zamo::traceSinkIs(this);
  }
  ~TraceCapture() override { Zamo::traceSinkIs(previous_); }
  void write(Zamo::TraceHandle const& facility, int, std::string_view text) override {
    if (facility.facility() == "FlowTrackerConfigSm") lines.emplace_back(text);
  }
  bool has(std::string const& text) const {
    for (auto const& l : lines)
      if (l == text) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  Zamo::TraceSink* previous_ = nullptr;
};

class FlowGroupTest : public FlowTrackingTest::SwitchFixture {
 protected:
  FlowGroupTest() {
    root = makeRecordingRoot();
    root->initializeGroupTypeOffsetAndSuffix();
    capabilities->mirroringSupportedIs(true);
  }

  // A flow group of the tracker, not yet programmed.
  Pellix::Ptr<FlowTracking::FlowGroup> group(std::string const& name, std::uint32_t seqno,
                                             std::string const& ipAcl = {},
                                             std::string const& ip6Acl = {},
                                             std::set<FlowTracking::EncapType> encaps = {}) {
    auto fg = ftConfig->fgConfigIs(name);
    fg->seqnoIs(seqno);
    if (!ipAcl.empty()) fg->ipAccessListIs(FlowTracking::AccessList(1, ipAcl, Acl::aclTypeIpv4));
    if (!ip6Acl.empty()) fg->ip6AccessListIs(FlowTracking::AccessList(2, ip6Acl, Acl::aclTypeIpv6));
    for (auto e : encaps) fg->encapTypeIs(e);
    return fg;
  }

  // Builds the group's machine as the tracker machine does: record entry first, then machine.
  Pellix::Ptr<FlowTracking::FgConfigSm> machine(Pellix::Ptr<FlowTracking::FlowGroup> const& fg) {
    hwFtConfig->hwFgConfigMapIs(fg->name(), fg->seqno());
    auto sm = FlowTracking::FgConfigSm::FgConfigSmIs("ft1", fg, ftConfig, hwFtConfig, capabilities,
                                                     root.get(), root->groupTypeOffsetAndSuffix());
    machines[fg->name()] = sm;
    return sm;
  }

  HwGroups hwGroups() const {
    HwGroups out;
    for (auto const& e : hwFtConfig->hwFgConfigAll()) out[e.key] = e.value->name();
    return out;
  }
  HwGroups records(std::string const& fgName) const {
    HwGroups out;
    if (auto map = hwFtConfig->hwFgConfigMap(fgName))
      for (auto const& e : map->hwFgNameAndSeqnoAll()) out[e.key] = e.value.hwFgName();
    return out;
  }
  Pellix::Ptr<HwFlowTracking::FgConfig> hw(std::uint32_t seqno) const {
    return hwFtConfig->hwFgConfig(seqno);
  }
  std::set<std::string> expNames(std::uint32_t seqno) const {
    std::set<std::string> out;
    for (auto const& n : hw(seqno)->expNameAll()) out.insert(n);
    return out;
  }
  std::uint32_t bits(std::uint32_t seqno) const { return hw(seqno)->fgConfigChangeBitMap().bits(); }

  static FlowTracking::MirrorConfig mirror(std::string const& session) {
    return FlowTracking::MirrorConfig(
        session, FlowTracking::InitialCopy(5), FlowTracking::selectorAlgoFixed,
        FlowTracking::MirrorIntervalFixed(100), FlowTracking::MirrorIntervalRandom(0));
  }

  // The root over the small switch, built as the input machine builds it.
  Pellix::Ptr<RecordingRoot> makeRecordingRoot() {
    return Zamo::create<RecordingRoot>(config, status, agentDir, hwConfig, capabilities, ethDir,
                                       lagDir, subDir, ipStatus, ip6Status, vrfStatus, allIntfDir,
                                       scheduler, FlowTracking::flowTrackingSampled);
  }

  TraceCapture trace;
  Pellix::Ptr<FlowTracking::FlowTrackerConfig> ftConfig =
      Zamo::make<FlowTracking::FlowTrackerConfig>("ft1");
  Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig =
      Zamo::make<HwFlowTracking::FtConfig>("ft1", FlowTracking::FtId(1));
  Pellix::Ptr<RecordingRoot> root;
  std::map<std::string, Pellix::Ptr<FlowTracking::FgConfigSm>> machines;
};

}  // namespace FgTest
