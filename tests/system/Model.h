#pragma once

// The simulated switch's inputs as plain data: what the operator configured, what the switch
// reports of its interfaces, VRFs and capabilities, and what the resolver answered. Every step of
// the simulation changes this model; the world (Switch.h) then writes the difference into the
// entities, so a second world built from the same model is a fresh start on the same inputs.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace FlowTrackingSim {

// A flow group's mirroring; the empty session with zeros is none.
struct Mirroring {
  std::string session;
  std::uint16_t initialCopy = 0;
  int algo = 0;  // FlowTracking::MirrorSelectorAlgo
  std::uint16_t fixed = 0;
  std::uint16_t random = 0;
  bool operator==(Mirroring const&) const = default;
};

struct Group {
  std::uint32_t seqno = 0;
  std::string acl4;  // empty: no IPv4 list
  std::string acl6;
  std::set<int> encaps;  // FlowTracking::EncapType values, 0 to 4
  std::set<std::string> exporters;
  Mirroring mirror;
  bool committed = false;
  bool operator==(Group const&) const = default;
};

struct Exporter {
  std::string localIntf;
  int format = 0;  // FlowTracking::ExportFormat
  bool useSflow = false;
  std::map<std::string, std::uint16_t> collectors;  // host name -> port
  bool operator==(Exporter const&) const = default;
};

// A tracker's congestion settings; an unset value takes its default in the hardware.
struct Congestion {
  bool present = false;
  std::optional<std::uint16_t> damping;
  std::optional<std::uint32_t> interval;
  // A new generation replaces the settings entity by another one with the same values.
  std::uint32_t generation = 0;
  bool operator==(Congestion const&) const = default;
};

struct Tracker {
  std::map<std::string, Group> groups;
  std::map<std::string, Exporter> exporters;
  bool groupsCommitted = false;
  bool resequencing = false;
  std::uint32_t inactiveTimeout = 0;  // 0: left at its default
  Congestion congestion;
  bool operator==(Tracker const&) const = default;
};

struct Binding {
  std::string tracker;
  int mode = 1;  // FlowTracking::FlowTrackerSampleMode
  bool operator==(Binding const&) const = default;
};

// One interface: its link status when it is in one of the status directories, its layer-3
// statuses when it can serve as an exporter's local interface, and a port-channel's members.
struct Intf {
  bool present = false;  // in its kind's status directory
  int link = 2;          // Interface::EthLinkStatus
  int fwd = 8;           // Interface::IntfForwardingModel
  bool ip = false;       // has IPv4 and IPv6 statuses
  std::string v4;        // empty: 0.0.0.0
  std::vector<std::string> v6;
  std::string vrf = "default";
  std::set<std::string> members;
  bool operator==(Intf const&) const = default;
};

struct Answer {
  std::vector<std::string> v4;
  std::vector<std::string> v6;
  int error = 0;  // non-zero: a failed resolution
  bool operator==(Answer const&) const = default;
};

// An agent request: a new generation replaces the entry by another one of the same name, and
// every template request raises its counter by one.
struct Request {
  std::uint32_t generation = 0;
  std::uint32_t templates = 0;
  bool operator==(Request const&) const = default;
};

struct Limits {
  std::uint32_t trackers = 2;
  std::uint32_t exporters = 2;
  std::uint32_t sflowExporters = 1;
  std::uint32_t collectors = 2;
  // Roomy limits are never reached, so the result can be compared with a fresh start.
  bool roomy() const { return trackers >= 8 && exporters >= 8 && collectors >= 8; }
};

// Global settings of the configuration that reach the agent's hooks and nothing else.
struct Globals {
  std::set<int> encaps;   // FlowTracking::EncapType values
  std::set<int> filters;  // FlowTracking::FilterType values
  bool offload4 = false;
  bool offload6 = false;
  std::uint32_t minSamples = 0;
  bool operator==(Globals const&) const = default;
};

struct Model {
  bool enabled = false;
  std::uint32_t sampleRate = 1048576;
  Globals globals;
  std::map<std::string, Tracker> trackers;
  std::map<std::string, Binding> ingress;  // interface name -> binding
  std::map<std::string, Binding> egress;
  std::map<std::string, Intf> intfs;
  std::map<std::string, bool> vrfs;  // non-default VRF -> active
  std::map<std::string, Answer> answers;
  std::map<std::string, Request> requests;
  bool flowGroupsSupported = true;
  bool nonDefaultVrfSupported = false;
  bool mirroringSupported = false;
  bool trackingSupported = true;
  Limits limits;
  // The hardware's tracker limit now: `limits.trackers`, or lower for a while.
  std::uint32_t maxTrackers = Limits().trackers;
};

}  // namespace FlowTrackingSim
