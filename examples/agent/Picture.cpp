/*
 * Renders the hardware configuration and the flow-tracking status as indented text, built up in a
 * string and returned whole. The two picture() overloads walk their entity from the top and leave
 * nested pieces to helpers that only read and return text. Names are sorted before they are looked
 * up, so that equal states give equal text; flow groups and their access lists are the exception
 * and come in the order of their collections. The agent's main program compares a picture with the
 * one before to decide whether to print it, so anything unstable in the text would show up as a
 * change.
 */
#include "Picture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Example {

namespace {

// Keys in ascending order, so that every run prints the same picture.
template <class Map>
auto sortedKeys(Map const& map) {
  std::vector<typename Map::Key> keys;
  map.keysInto(keys);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The separator goes before every key but the first, which the still empty `out` marks; an empty
// set gives "-".
template <class Set>
std::string joined(Set const& set) {
  std::string out;
  for (auto const& k : sortedKeys(set)) out += (out.empty() ? "" : ",") + Zamo::displayText(k);
  return out.empty() ? "-" : out;
}

// Each set flag adds its name with a plus in front, and substr(1) drops the first plus: ipv4 and
// vxlan make "+ipv4+vxlan", returned as "ipv4+vxlan".
std::string encap(FlowTracking::EncapFlags flags) {
  std::string out;
  if (flags.value() & FlowTracking::EncapFlags::ipv4) out += "+ipv4";
  if (flags.value() & FlowTracking::EncapFlags::ipv6) out += "+ipv6";
  if (flags.value() & FlowTracking::EncapFlags::vxlan) out += "+vxlan";
  return out.empty() ? "-" : out.substr(1);
}

std::string exporterLine(HwFlowTracking::ExporterConfig const& e) {
  std::string out = "      exporter " + e.name() + ": " +
                    FlowTracking::formatTypeString(e.exportFormat()) + " from " +
                    e.srcIpAddr().stringValue() + " (" + e.localIntfName() + ", VRF " +
                    e.vrfName().value() + ") to";
  // Collected apart from `out`, so that one "-" can stand for no collector of either family.
  std::string collectors;
  for (auto const& c : sortedKeys(e.collectorIpAndPortAll()))
    collectors += " " + c + "=" + e.collectorIpAndPort(c).stringValue();
  for (auto const& c : sortedKeys(e.collectorIp6AndPortAll()))
    collectors += " " + c + "=" + e.collectorIp6AndPort(c).stringValue();
  out += collectors.empty() ? " -" : collectors;
  // Resolution is spelled out both ways, readiness only when it is set.
  out += std::string("; IPv4 ") + (e.exporter4Resolved() ? "resolved" : "unresolved") +
         (e.exporter4Ready() ? ", ready" : "");
  out += std::string("; IPv6 ") + (e.exporter6Resolved() ? "resolved" : "unresolved") +
         (e.exporter6Ready() ? ", ready" : "");
  return out + "\n";
}

// The names of the reasons that an inactive reason holds, as "invalidCollector,invalidVrf".
std::string reasonNames(FlowTracking::ExporterInactiveReason const& reason) {
  std::string out;
  // Several bits can be set at once. An empty result means that no named bit is, and picture()
  // then leaves the reason out.
  for (auto const& n : zamoEnumNames(FlowTracking::ExporterInactiveReasonBit{}))
    if (reason.has(n.value)) out += (out.empty() ? "" : ",") + std::string(n.name);
  return out;
}

template <class Coll>
std::string assignments(char const* direction, Coll const& coll) {
  std::vector<std::string> entries;
  for (auto const& a : coll)
    entries.push_back(a.key.stringValue() + "->" +
                      (a.value->ftConfig() ? a.value->ftConfig()->name() : "?"));
  // Sorted as finished text, so an entry that begins with Ethernet10 comes before one that begins
  // with Ethernet2.
  std::sort(entries.begin(), entries.end());
  std::string out;
  for (auto const& e : entries) out += " " + e;
  return std::string("    ") + direction + (out.empty() ? " -" : out) + "\n";
}

}  // namespace

std::string picture(HwFlowTracking::Config const& hw) {
  std::string out = "    sample rate " + std::to_string(hw.sampleRate()) + ", software export " +
                    (hw.swExport() ? "on" : "off") + "\n";
  for (auto const& name : sortedKeys(hw.hwFtConfigAll())) {
    // The name was just read from this collection, so the lookup is used without a null check.
    auto const t = hw.hwFtConfig(name);
    out += "    tracker " + name + " id " + std::to_string(t->ftId().value()) + "\n";
    for (auto const& g : t->hwFgConfigAll()) {
      std::string acls;
      for (auto const& a : g.value->accessListAll())
        acls += (acls.empty() ? "" : ",") + a.value.name();
      out += "      group " + std::to_string(g.key) + " " + g.value->name() + ": acl " +
             (acls.empty() ? "-" : acls) + ", encap " + encap(g.value->encapFlags()) +
             ", exporters " + joined(g.value->expNameAll()) + "\n";
    }
    for (auto const& e : sortedKeys(t->expConfigAll())) out += exporterLine(*t->expConfig(e));
  }
  out += assignments("ingress", hw.hwIntfFtConfigAll());
  // The trailing blank pads the word to the width of "ingress".
  out += assignments("egress ", hw.hwEgressIntfFtConfigAll());
  return out;
}

std::string picture(FlowTracking::Status const& status) {
  std::string out;
  for (auto const& name : sortedKeys(status.ftStatusAll())) {
    auto const t = status.ftStatus(name);
    out += "    tracker " + name + " " +
           (t->active() ? std::string("active")
                        : "inactive (" + Zamo::displayText(t->inactiveReason()) + ")");
    for (auto const& e : sortedKeys(t->expStatusAll())) {
      auto const x = t->expStatus(e);
      out += "; exporter " + e + " " + (x->active() ? "active" : "inactive");
      for (auto const& r : sortedKeys(x->inactiveReasonAll())) {
        std::string const names = reasonNames(x->inactiveReason(r));
        if (!names.empty()) out += " (" + Zamo::displayText(r) + ": " + names + ")";
      }
    }
    out += "\n";
  }
  return out.empty() ? "    -\n" : out;
}

}  // namespace Example
