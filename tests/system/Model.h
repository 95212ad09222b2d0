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

struct Group {
  std::uint32_t seqno = 0;
  std::string acl4;  // empty: no IPv4 list
  std::string acl6;
  std::set<int> encaps;  // FlowTracking::EncapType values, 0 to 4
  std::set<std::string> exporters;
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

struct Tracker {
  std::map<std::string, Group> groups;
  std::map<std::string, Exporter> exporters;
  bool groupsCommitted = false;
  bool resequencing = false;
  std::uint32_t inactiveTimeout = 0;  // 0: left at its default
  bool operator==(Tracker const&) const = default;
};

struct Binding {
  std::string tracker;
  int mode = 1;  // FlowTracking::FlowTrackerSampleMode
  bool operator==(Binding const&) const = default;
};

// One interface: its link status when it is in one of the status directories, and its layer-3
// statuses when it can serve as an exporter's local interface.
struct Intf {
  bool present = false;  // in its kind's status directory
  int link = 2;          // Interface::EthLinkStatus
  int fwd = 8;           // Interface::IntfForwardingModel
  bool ip = false;       // has IPv4 and IPv6 statuses
  std::string v4;        // empty: 0.0.0.0
  std::vector<std::string> v6;
  std::string vrf = "default";
  bool operator==(Intf const&) const = default;
};

struct Answer {
  std::vector<std::string> v4;
  std::vector<std::string> v6;
  int error = 0;  // non-zero: a failed resolution
  bool operator==(Answer const&) const = default;
};

struct Limits {
  std::uint32_t trackers = 2;
  std::uint32_t exporters = 2;
  std::uint32_t sflowExporters = 1;
  std::uint32_t collectors = 2;
  // Roomy limits are never reached, so the result can be compared with a fresh start.
  bool roomy() const { return trackers >= 8 && exporters >= 8 && collectors >= 8; }
};

struct Model {
  bool enabled = false;
  std::uint32_t sampleRate = 1048576;
  std::map<std::string, Tracker> trackers;
  std::map<std::string, Binding> ingress;  // interface name -> binding
  std::map<std::string, Binding> egress;
  std::map<std::string, Intf> intfs;
  std::map<std::string, bool> vrfs;  // non-default VRF -> active
  std::map<std::string, Answer> answers;
  bool flowGroupsSupported = true;
  bool nonDefaultVrfSupported = false;
  bool mirroringSupported = false;
  Limits limits;
};

}  // namespace FlowTrackingSim
