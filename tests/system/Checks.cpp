/*
 * Compares the state of a simulated switch with what the model of its inputs implies, and
 * describes the differences as text. check makes one Checker per step, which goes through
 * trackers, exporters, groups, requests, interfaces and log lines. What a single step cannot show,
 * such as the last message logged for an interface, is kept in History, so the same History has to
 * be passed from step to step in order. picture and mirrorDifference instead write a state out in
 * key order, so that two states can be compared as plain strings.
 */
#include "tests/system/Checks.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <sstream>

#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/tracker/FtConfigSm.h"
#include "platform/resolver/ResolutionRequestDir.h"

namespace FlowTrackingSim {

namespace {

using FlowTracking::ConfigSmBase;

// Refuses zero, the all-ones broadcast address and multicast. Unlike usable6, it accepts
// link-local addresses.
bool usable4(Pakto::IpAddr const& a) {
  return a.value() != 0 && a.value() != 0xffffffffu && !a.isMulticast();
}
bool usable6(Pakto::Ip6Addr const& a) {
  return !(a == Pakto::Ip6Addr()) && !a.isMulticast() && !a.isLinkLocal();
}

template <class K, class V>
std::set<K> keys(Zamo::HashMap2018<K, V> const& m) {
  // The copy into an ordered set makes comparisons and printed text independent of the hash map's
  // iteration order.
  std::vector<K> v;
  m.keysInto(v);
  return std::set<K>(v.begin(), v.end());
}

std::string join(std::set<std::string> const& s) {
  std::string out;
  for (auto const& x : s) out += (out.empty() ? "" : ",") + x;
  return "{" + out + "}";
}

// The VRF check of an exporter, from the inputs: its local interface has layer-3 statuses and
// routes in the default VRF, or in an active VRF that the hardware supports.
bool vrfUsable(Model const& m, Exporter const& e) {
  auto it = m.intfs.find(e.localIntf);
  // These refusals come first because the iterator may only be read once the interface is known to
  // exist.
  if (e.localIntf.empty() || it == m.intfs.end() || !it->second.ip) return false;
  if (it->second.vrf == "default") return true;
  auto v = m.vrfs.find(it->second.vrf);
  // A VRF that the model does not know fails like an inactive one. The default VRF has already
  // passed above, without needing hardware support.
  return v != m.vrfs.end() && v->second && m.nonDefaultVrfSupported;
}

// The ordinary hardware groups that a tracker's configuration asks for: per number, the names
// of the hardware groups that its flow groups would give it. Two flow groups with one sequence
// number claim the same numbers; the hardware group bears one of their names.
using Claims = std::map<std::uint32_t, std::set<std::string>>;
// A hardware group's number is ten times the sequence number plus the row's offset. A group "g"
// with sequence number 5, lists of both families and encapsulations 1 and 3 claims 50 as g-IPv4,
// 52 as g-VxlanIPv4 and 53 as g-VxlanIPv6; 51 stays free because encapsulation 2 is not set.
Claims claims(Tracker const& t) {
  Claims out;
  struct Row {
    bool v6;
    int encap;
    std::uint32_t offset;
    char const* suffix;
  };
  static Row const rows[] = {{false, 1, 0, "-IPv4"},
                             {true, 2, 1, "-IPv6"},
                             {false, 3, 2, "-VxlanIPv4"},
                             {true, 3, 3, "-VxlanIPv6"}};
  for (auto const& [name, g] : t.groups) {
    // Reserved groups are numbered by their sequence number alone and are compared separately in
    // Checker::groups.
    if (ConfigSmBase::isReservedGroup(name)) continue;
    for (auto const& r : rows) {
      if ((r.v6 ? g.acl6 : g.acl4).empty() || !g.encaps.count(r.encap)) continue;
      // The result is kept modulo 2^32: sequence number 429496730 gives 4294967300, which becomes
      // 4. A result of 0 claims nothing, so sequence number 0 loses its -IPv4 group but can still
      // claim 1, 2 and 3.
      std::uint32_t const q = g.seqno * 10u + r.offset;
      if (q != 0) out[q].insert(name + r.suffix);
    }
  }
  return out;
}

// The flow group whose hardware group bears `hwName`.
std::string groupOf(std::string const& hwName) { return hwName.substr(0, hwName.rfind('-')); }

std::uint32_t reasonBits(FlowTracking::ExporterStatus const& s, Pakto::AddressFamily f) {
  // A family without an entry gives 0, the same as an entry with no bits set.
  auto const* r = s.inactiveReasonAll().find(f);
  return r ? r->bits() : 0;
}

std::string describe(FlowTracking::MirrorConfig const& c) {
  return fmt::format("'{}' {} {} {} {}", c.sessionName(), c.initialCopy().value(),
                     int(c.selectorAlgo()), c.intervalFixed().value(), c.intervalRandom().value());
}

// The mirroring that a hardware flow group of `g` must carry.
FlowTracking::MirrorConfig wantedMirror(Model const& m, Group const& g) {
  // Without hardware support the group is expected to hold a default-constructed configuration,
  // whatever the flow group asks for.
  return m.mirroringSupported ? mirrorConfig(g.mirror) : FlowTracking::MirrorConfig();
}

// The congestion settings in force, as text: each configured value, or its default.
std::string describe(FlowTracking::EffectiveCongestionConfig const& c) {
  // Checker::congestion compares this text with the one made from the model below, so the two
  // formats must stay identical.
  return fmt::format("damping {} interval {:#x}", c.dampingTimeout().value(), c.interval().value());
}
std::string describe(Congestion const& c) {
  return fmt::format("damping {} interval {:#x}",
                     c.damping.value_or(FlowTracking::DampingTimeout::defaultTimeout),
                     c.interval.value_or(FlowTracking::CongestionInterval::defaultInterval));
}

std::string describe(HwFlowTracking::ExporterConfig const& x) {
  return fmt::format("r4={} r6={} src4={} src6={} c4={} c6={} vrf='{}' sflow={} fmt={}",
                     x.exporter4Resolved(), x.exporter6Resolved(), x.srcIpAddr().stringValue(),
                     x.srcIp6Addr().stringValue(), x.collectorIpAndPortAll().size(),
                     x.collectorIp6AndPortAll().size(), x.vrfName().value(),
                     x.useSflowCollectorConfig(), int(x.exportFormat()));
}

// Holds references to the switch, the model and the history, which must outlive it. It is meant
// for a single run, because the collected errors are moved out at the end.
class Checker {
 public:
  Checker(Switch const& sw, Model const& m, History& h) : sw_(sw), m_(m), h_(h) {}

  std::vector<std::string> run(std::vector<std::string> const& logLines) {
    trackers();
    for (auto const& e : sw_.hwConfig->hwFtConfigAll()) {
      auto const* t = findTracker(e.key);
      // A hardware tracker that is not configured has been reported by trackers() already, and the
      // checks below need its model entry.
      if (!t) continue;
      exporters(e.key, *e.value, *t);
      groups(e.key, *e.value, *t);
      congestion(e.key, *e.value, *t);
    }
    templates();
    agentRequests();
    requests();
    interfaces(false);
    interfaces(true);
    logs(logLines);
    return std::move(errors_);
  }

 private:
  template <class... A>
  void fail(fmt::format_string<A...> f, A&&... a) {
    // The format text is checked against its arguments at compile time, so a wrong placeholder
    // does not build.
    errors_.push_back(fmt::format(f, std::forward<A>(a)...));
  }
  Tracker const* findTracker(std::string const& name) const {
    auto it = m_.trackers.find(name);
    return it == m_.trackers.end() ? nullptr : &it->second;
  }

  void trackers() {
    auto const& hw = sw_.hwConfig->hwFtConfigAll();
    auto const& root = sw_.root();
    // A limit recorded in the history may exceed the current one for a while. With maxTrackers 2
    // and a recorded bound of 4, three hardware trackers are accepted until globalPasses moves
    // beyond boundPass; then the bound is dropped and the same three are reported.
    if (sw_.globalPasses > h_.boundPass) h_.trackerBound = 0;
    auto const bound = std::max(m_.maxTrackers, h_.trackerBound);
    if (hw.size() > bound)
      fail("{} hardware trackers above the limit {} (now {})", hw.size(), bound, m_.maxTrackers);
    std::set<std::uint32_t> ids;
    for (auto const& e : hw) {
      auto const id = e.value->ftId().value();
      // Ids run from 1 to 65535. The insertion stands last in the condition, so it happens only
      // for an id within the range, and it fails for one that another tracker holds.
      if (id == 0 || id > 65535 || !ids.insert(id).second)
        fail("tracker {}: id {} out of range or repeated", e.key, id);
      // A disabled configuration allows no hardware tracker at all, even for a configured name.
      if (!m_.enabled || !findTracker(e.key)) fail("tracker {} in hardware unconfigured", e.key);
      if (root && !root->ftConfigSm(e.key)) fail("tracker {} in hardware without machine", e.key);
      if (root && root->ftIdToName(FlowTracking::FtId(id)) != e.key)
        fail("tracker {}: id {} maps to '{}'", e.key, id, root->ftIdToName(FlowTracking::FtId(id)));
      auto s = sw_.status->ftStatus(e.key);
      if (!s || !s->active()) fail("tracker {} in hardware not shown active", e.key);
    }
    // There may be no root at this step; the comparison with its machines and its id map is then
    // left out.
    if (root) {
      for (auto const& e : root->ftConfigSmAll())
        if (!hw.contains(e.key)) fail("tracker machine {} without hardware tracker", e.key);
      // Every id recorded is held by the hardware tracker of its name.
      for (auto const& e : root->ftIdToNameMapAll()) {
        auto const name = e.value->ftName();
        auto t = sw_.hwConfig->hwFtConfig(name);
        if (!t || t->ftId() != e.key)
          fail("id {} recorded for {}, which holds {}", e.key.value(), name,
               t ? std::to_string(t->ftId().value()) : "no hardware tracker");
      }
    }
    auto const& st = sw_.status->ftStatusAll();
    for (auto const& e : st)
      if (!findTracker(e.key)) fail("status of unconfigured tracker {}", e.key);
    if (!m_.enabled) {
      // A disabled configuration keeps only the statuses of trackers that were waiting.
      for (auto const& e : st)
        if (e.value->active() || e.value->inactiveReason() != FlowTracking::flowTrackerLimitReached)
          fail("tracker {}: status {} {} while disabled", e.key, e.value->active(),
               int(e.value->inactiveReason()));
      // The checks below expect a status for each configured tracker, which holds only while the
      // configuration is enabled.
      return;
    }
    for (auto const& [name, t] : m_.trackers) {
      bool const admitted = hw.contains(name);
      // The current limit is used here and not the recorded bound. With three trackers in hardware
      // and a limit lowered to 2, a fourth may wait; with one in hardware and the same limit,
      // waiting is an error.
      if (!admitted && hw.size() < m_.maxTrackers)
        fail("tracker {} waits while {} of {} trackers are used", name, hw.size(), m_.maxTrackers);
      auto s = sw_.status->ftStatus(name);
      if (!s) {
        fail("tracker {} has no status", name);
        // Without a status there is nothing further to compare for this tracker.
        continue;
      }
      if (s->active() != admitted)
        fail("tracker {}: active {} admitted {}", name, s->active(), admitted);
      if (admitted && s->inactiveReason() != FlowTracking::trackerReasonNone)
        fail("tracker {}: admitted with reason {}", name, int(s->inactiveReason()));
      if (!admitted && s->inactiveReason() != FlowTracking::flowTrackerLimitReached)
        fail("tracker {}: waiting with reason {}", name, int(s->inactiveReason()));
    }
  }

  void exporters(std::string const& ftName, HwFlowTracking::FtConfig const& hw, Tracker const& t) {
    std::set<std::string> configured;
    for (auto const& [n, e] : t.exporters) configured.insert(n);
    auto const present = keys(hw.expConfigAll());
    // Comparing the two name sets finds missing and surplus entries at once, so the loop below can
    // pass over an exporter that has no hardware entry.
    if (present != configured)
      fail("tracker {}: hardware exporters {} configured {}", ftName, join(present),
           join(configured));
    auto const resolved = keys(hw.resolvedExporterAll());
    auto const waiting = keys(hw.waitingExporterAll());
    if (resolved.size() > m_.limits.exporters)
      fail("tracker {}: {} resolved exporters above the limit", ftName, resolved.size());
    // Counts the resolved exporters in sFlow format, which have a lower limit of their own; the
    // count is used again below to judge whether an exporter waits rightly.
    std::uint32_t sflow = 0;
    for (auto const& n : resolved) {
      if (!present.count(n)) fail("tracker {}: resolved exporter {} has no entry", ftName, n);
      if (waiting.count(n)) fail("tracker {}: exporter {} resolved and waiting", ftName, n);
      auto x = hw.expConfig(n);
      if (x && x->exportFormat() == FlowTracking::exportFormatSflow) ++sflow;
    }
    if (sflow > m_.limits.sflowExporters)
      fail("tracker {}: {} resolved sFlow exporters above the limit", ftName, sflow);
    auto ftStatus = sw_.status->ftStatus(ftName);

    for (auto const& [name, e] : t.exporters) {
      auto x = hw.expConfig(name);
      if (!x) continue;
      // An interface missing from the model is replaced by a default one. The conditional yields a
      // temporary copy, whose life the reference extends to the end of the loop body.
      auto const& intf = m_.intfs.count(e.localIntf) ? m_.intfs.at(e.localIntf) : Intf();
      bool const hasL3 = !e.localIntf.empty() && intf.ip;
      std::string const vrf = hasL3 ? intf.vrf : "";
      if (x->vrfName().value() != vrf)
        fail("exporter {}/{}: vrfName '{}' expected '{}'", ftName, name, x->vrfName().value(), vrf);
      Pakto::IpAddr const src4 =
          hasL3 && !intf.v4.empty() ? Pakto::IpAddr(intf.v4) : Pakto::IpAddr();
      if (x->srcIpAddr() != src4)
        fail("exporter {}/{}: source {} expected {}", ftName, name, x->srcIpAddr().stringValue(),
             src4.stringValue());

      bool const vrfOk = vrfUsable(m_, e);
      // Usability is derived from the source and collectors that the hardware entry itself holds,
      // and from the model's VRF. This tests the decision to resolve apart from the addresses,
      // which have their own checks. The sFlow collector setting makes both families usable
      // without any of these.
      bool const u4 = x->useSflowCollectorConfig() ||
                      (usable4(x->srcIpAddr()) && !x->collectorIpAndPortAll().empty() && vrfOk);
      bool const u6 = x->useSflowCollectorConfig() ||
                      (usable6(x->srcIp6Addr()) && !x->collectorIp6AndPortAll().empty() && vrfOk);
      bool const flagged = x->exporter4Resolved() || x->exporter6Resolved();
      bool const in = resolved.count(name) != 0;
      if (flagged != in)
        fail("exporter {}/{}: in resolvedExporter {} but {}", ftName, name, in, describe(*x));
      // One usable family is enough to be resolved, but then both flags have to match: an exporter
      // usable for IPv4 alone must not also show IPv6 as resolved.
      if (in && (x->exporter4Resolved() != u4 || x->exporter6Resolved() != u6))
        fail("exporter {}/{}: usable {}/{} but {}", ftName, name, u4, u6, describe(*x));
      if (!in && (u4 || u6)) {
        // A usable exporter may wait only behind a limit. With limits of two exporters and one in
        // sFlow format, and one sFlow exporter resolved, a second sFlow exporter may wait, while
        // one of another format must be resolved.
        bool const full = resolved.size() >= m_.limits.exporters ||
                          (x->exportFormat() == FlowTracking::exportFormatSflow &&
                           sflow >= m_.limits.sflowExporters);
        if (!full)
          fail("exporter {}/{}: usable {}/{} waits with {} resolved: {}", ftName, name, u4, u6,
               resolved.size(), describe(*x));
      }
      auto s = ftStatus ? ftStatus->expStatus(name) : nullptr;
      if (!s) {
        fail("exporter {}/{}: no status", ftName, name);
      } else {
        // The reason and the flag are checked both ways. The resolved bit is not allowed without
        // the flag, and with the flag it must be the only bit, so no older reason may remain
        // beside it.
        if ((reasonBits(*s, Pakto::ipv4) & FlowTracking::familyResolved) && !x->exporter4Resolved())
          fail("exporter {}/{}: IPv4 reason resolved without the flag", ftName, name);
        if ((reasonBits(*s, Pakto::ipv6) & FlowTracking::familyResolved) && !x->exporter6Resolved())
          fail("exporter {}/{}: IPv6 reason resolved without the flag", ftName, name);
        if (x->exporter4Resolved() && reasonBits(*s, Pakto::ipv4) != FlowTracking::familyResolved)
          fail("exporter {}/{}: IPv4 resolved with reason {}", ftName, name,
               reasonBits(*s, Pakto::ipv4));
        if (x->exporter6Resolved() && reasonBits(*s, Pakto::ipv6) != FlowTracking::familyResolved)
          fail("exporter {}/{}: IPv6 resolved with reason {}", ftName, name,
               reasonBits(*s, Pakto::ipv6));
      }
      collectors(ftName, name, e, *x);
    }
  }

  void collectors(std::string const& ftName, std::string const& name, Exporter const& e,
                  HwFlowTracking::ExporterConfig const& x) {
    auto const c4 = keys(x.collectorIpAndPortAll());
    auto const c6 = keys(x.collectorIp6AndPortAll());
    // A host programmed for both families counts once towards the limit.
    std::set<std::string> all = c4;
    all.insert(c6.begin(), c6.end());
    for (auto const& c : all)
      if (!e.collectors.count(c))
        fail("exporter {}/{}: collector {} unconfigured", ftName, name, c);
    if (all.size() > m_.limits.collectors)
      fail("exporter {}/{}: {} collectors above the limit", ftName, name, all.size());
    // At the limit, a missing collector is explained by the lack of room, so nothing more can be
    // concluded.
    if (all.size() >= m_.limits.collectors) return;
    // Below the limit, every usable collector is programmed.
    for (auto const& [host, port] : e.collectors) {
      auto a = m_.answers.find(host);
      // A host without an answer, or whose answer is an error, demands nothing. A collector still
      // programmed for it is not reported either, as only missing ones are looked for here.
      if (a == m_.answers.end() || a->second.error) continue;
      if (!a->second.v4.empty() && usable4(x.srcIpAddr()) && !c4.count(host))
        fail("exporter {}/{}: IPv4 collector {} missing below the limit", ftName, name, host);
      // A record with addresses of both families programs only the IPv4 one.
      if (a->second.v4.empty() && usable6(x.srcIp6Addr()) && !c6.count(host))
        fail("exporter {}/{}: IPv6 collector {} missing below the limit", ftName, name, host);
    }
  }

  void groups(std::string const& ftName, HwFlowTracking::FtConfig const& hw, Tracker const& t) {
    std::map<std::uint32_t, std::string> ordinary;
    std::map<std::uint32_t, std::string> reserved;
    // Sorts the hardware groups by name into two maps keyed by number; the conditional picks the
    // map to which the name is added.
    for (auto const& e : hw.hwFgConfigAll())
      (ConfigSmBase::isReservedGroup(e.value->name()) ? reserved : ordinary)[e.key] =
          e.value->name();
    // A reserved group's hardware group that no configured group holds stays without
    // exporters and mirroring; while the groups are unsupported, every one is so.
    auto emptied = [&](std::uint32_t q, bool configured) {
      if (configured && m_.flowGroupsSupported) return;
      // The entry exists, because the numbers passed in were taken from the hardware groups just
      // above.
      auto const& fg = *hw.hwFgConfig(q);
      if (!(fg.mirrorConfig() == FlowTracking::MirrorConfig()) || !fg.expNameAll().empty())
        fail("tracker {}: reserved group {} under {} left with mirror {} and {} exporters", ftName,
             fg.name(), q, describe(fg.mirrorConfig()), fg.expNameAll().size());
    };
    if (!m_.flowGroupsSupported) {
      if (!ordinary.empty())
        fail("tracker {}: {} ordinary groups while unsupported", ftName, ordinary.size());
      for (auto const& [q, n] : reserved) emptied(q, false);
      return;
    }
    // While the groups are being renumbered, the hardware may hold old and new numbers, so no
    // fixed result is expected.
    if (t.resequencing) return;
    auto const want = claims(t);
    // Numbers are unique in both maps, so equal sizes together with each hardware number found
    // among the claims mean the same set of numbers. A shared number is satisfied by the name of
    // any one of its claimants.
    bool same = ordinary.size() == want.size();
    for (auto const& [q, n] : ordinary) {
      auto it = want.find(q);
      same = same && it != want.end() && it->second.count(n);
    }
    if (!same) {
      std::string have, expected;
      for (auto const& [q, n] : ordinary) have += fmt::format(" {}:{}", q, n);
      for (auto const& [q, n] : want) expected += fmt::format(" {}:{}", q, join(n));
      fail("tracker {}: hardware groups [{} ] expected [{} ]", ftName, have, expected);
      return;
    }
    // Each hardware group of one flow group carries its mirroring, or none while unsupported.
    for (auto const& [q, n] : ordinary) {
      // With several claimants the mirroring depends on which of them holds the number, so it is
      // compared only where there is one.
      if (want.at(q).size() != 1) continue;
      // The name is cut at its last hyphen, so "a-b-VxlanIPv4" leads back to "a-b". The lookup
      // cannot fail, as the comparison above found this name among the claims built from the same
      // groups.
      auto const& g = t.groups.at(groupOf(n));
      auto const& have = hw.hwFgConfig(q)->mirrorConfig();
      if (!(have == wantedMirror(m_, g)))
        fail("tracker {}: group {} under {} mirrors {} expected {}", ftName, n, q, describe(have),
             describe(wantedMirror(m_, g)));
    }
    for (auto const& [q, n] : reserved) {
      auto g = t.groups.find(n);
      // The number has to match as well as the name. After a reserved group moves to another
      // sequence number, a hardware group left under the old one counts as unheld and must be
      // empty.
      emptied(q, g != t.groups.end() && g->second.seqno == q);
    }
    for (auto const& [name, g] : t.groups) {
      if (!ConfigSmBase::isReservedGroup(name)) continue;
      // A reserved group's number is not multiplied: "IPv4" with sequence number 1000 is expected
      // under 1000, not 10000.
      auto it = reserved.find(g.seqno);
      if (it == reserved.end() || it->second != name) {
        fail("tracker {}: reserved group {} missing under {} ({} reserved groups)", ftName, name,
             g.seqno, reserved.size());
        continue;
      }
      auto const& have = hw.hwFgConfig(g.seqno)->mirrorConfig();
      if (!(have == wantedMirror(m_, g)))
        fail("tracker {}: reserved group {} mirrors {} expected {}", ftName, name, describe(have),
             describe(wantedMirror(m_, g)));
    }
  }

  // The effective congestion settings exist exactly while the tracker has settings, made with
  // the empty name, and carry each configured value or its default.
  void congestion(std::string const& ftName, HwFlowTracking::FtConfig const& hw, Tracker const& t) {
    auto const& c = hw.congestionConfig();
    if (bool(c) != t.congestion.present) {
      fail("tracker {}: effective congestion settings {} configured {}", ftName, bool(c),
           t.congestion.present);
      return;
    }
    if (!c) return;
    if (!c->name().empty()) fail("tracker {}: congestion settings named '{}'", ftName, c->name());
    if (describe(*c) != describe(t.congestion))
      fail("tracker {}: congestion {} expected {}", ftName, describe(*c), describe(t.congestion));
  }

  // Every hardware exporter counts the template requests served while it existed. Only
  // exporters that were served are remembered, and only while they are present.
  void templates() {
    // Counts the remembered exporters that are still present; the comparison with the size of the
    // history then shows whether it holds any that are gone.
    std::size_t remembered = 0;
    for (auto const& t : sw_.hwConfig->hwFtConfigAll()) {
      for (auto const& e : t.value->expConfigAll()) {
        auto it = h_.templates.find(e.value.get());
        // An exporter with no record was not served and must show zero. Records are found by the
        // entry's pointer and not by its name, so an exporter made again as another object does
        // not take over the old count.
        std::uint32_t want = 0;
        if (it != h_.templates.end()) {
          want = it->second.second;
          ++remembered;
        }
        if (e.value->templateExportReq() != want)
          fail("exporter {}/{}: {} template requests, {} served", t.key, e.key,
               e.value->templateExportReq(), want);
      }
    }
    if (remembered == h_.templates.size()) return;
    // At least one remembered exporter has gone. The remaining records are gathered in a separate
    // map, because the lookups still read the old one, and then replace it.
    decltype(h_.templates) present;
    for (auto const& t : sw_.hwConfig->hwFtConfigAll()) {
      for (auto const& e : t.value->expConfigAll()) {
        auto it = h_.templates.find(e.value.get());
        if (it != h_.templates.end()) present.insert(*it);
      }
    }
    h_.templates = std::move(present);
  }

  // The input machine keeps one request machine per agent request, on that very entry.
  void agentRequests() {
    auto const& input = sw_.input();
    if (!input) return;
    // Equal counts, together with a machine found for each name below, leave no room for a surplus
    // machine.
    if (input->agentReqSmAll().size() != m_.requests.size())
      fail("{} request machines for {} requests", input->agentReqSmAll().size(),
           m_.requests.size());
    for (auto const& [name, r] : m_.requests) {
      auto const sm = input->agentReqSm(name);
      if (!sm) {
        fail("request {} has no machine", name);
        continue;
      }
      auto const entry = sw_.requestDir()->entityPtr(name);
      // Compares object identity, not content. An entry deleted and created again under the same
      // name may look the same, but a machine still watching the old one would miss its changes.
      // The pointers are brought to a common type for the comparison.
      if (static_cast<void const*>(sm->agentReq().get()) !=
          static_cast<void const*>(dynamic_cast<FlowTracking::AgentReq const*>(entry.get())))
        fail("request machine {} watches another entry", name);
    }
  }

  void requests() {
    auto const& root = sw_.root();
    if (!root) return;
    // Requests are counted per host name: two exporters with the collector host "c" make the
    // expected count 2. Only trackers and exporters that have a machine in the root are included,
    // since one that is not admitted asks for nothing.
    std::map<std::string, std::uint32_t> want;
    for (auto const& f : root->ftConfigSmAll()) {
      auto const* t = findTracker(f.key);
      if (!t) continue;
      for (auto const& x : f.value->expConfigSmAll()) {
        auto it = t->exporters.find(x.key);
        if (it == t->exporters.end()) continue;
        for (auto const& [host, port] : it->second.collectors) ++want[host];
      }
    }
    std::map<std::string, std::uint32_t> have;
    for (auto const& r : root->namquestRequest()->requestAll()) have[r.key] = r.value;
    // Both maps are ordered by host, so this finds a wrong count as well as a missing or surplus
    // host, and the printed lists line up.
    if (have != want) {
      std::string a, b;
      for (auto const& [k, v] : have) a += fmt::format(" {}={}", k, v);
      for (auto const& [k, v] : want) b += fmt::format(" {}={}", k, v);
      fail("requests [{} ] expected [{} ]", a, b);
    }
  }

  void interfaces(bool egress) {
    auto const& bindings = egress ? m_.egress : m_.ingress;
    auto const& entries =
        egress ? sw_.hwConfig->hwEgressIntfFtConfigAll() : sw_.hwConfig->hwIntfFtConfigAll();
    char const* dir = egress ? "egress" : "ingress";
    for (auto const& e : entries) {
      auto const name = e.key.stringValue();
      auto b = bindings.find(name);
      auto i = m_.intfs.find(name);
      // The same condition is repeated in the second loop and has to stay equal there; otherwise
      // an interface could be faulted both for having an entry and for lacking one.
      bool const runs =
          i != m_.intfs.end() && i->second.present && i->second.link == 2 && i->second.fwd > 6;
      // Null for an unbound interface as well as for a tracker that is not in hardware; neither
      // may have an entry. The comparison below is by pointer, so an entry that still refers to an
      // earlier tracker object of the same name is reported.
      auto hwFt = b == bindings.end() ? nullptr : sw_.hwConfig->hwFtConfig(b->second.tracker);
      if (!m_.enabled || !runs || !hwFt)
        fail("{} entry of {} without a running, bound, admitted interface", dir, name);
      else if (e.value->ftConfig() != hwFt)
        fail("{} entry of {} names {} not the current tracker {}", dir, name,
             e.value->ftConfig()->name(), b->second.tracker);
    }
    // With the configuration disabled, the loop above has reported whatever entries remain, and
    // none are required.
    if (!m_.enabled) return;
    // The opposite direction: from the bindings to the entries that must exist for them.
    for (auto const& [name, b] : bindings) {
      auto i = m_.intfs.find(name);
      bool const runs =
          i != m_.intfs.end() && i->second.present && i->second.link == 2 && i->second.fwd > 6;
      if (runs && sw_.hwConfig->hwFtConfigAll().contains(b.tracker) &&
          !entries.contains(Pakto::IntfId(name)))
        fail("{} entry of running {} bound to admitted {} missing", dir, name, b.tracker);
    }
  }

  // The tracker messages of each interface and direction alternate, and the last one says
  // whether the interface's entry is there.
  void logs(std::vector<std::string> const& lines) {
    static std::string const active = "FLOWTRACKING_TRACKER_ACTIVE: ";
    static std::string const inactive = "FLOWTRACKING_TRACKER_INACTIVE: ";
    for (auto const& l : lines) {
      // Searching backwards from position 0 can match only there, so this tests how the line
      // starts. Lines with neither start are passed over.
      bool on = l.rfind(active, 0) == 0;
      if (!on && l.rfind(inactive, 0) != 0) continue;
      // The key is the text between the two markers, the first of which is 11 characters long: "
      // interface Ethernet1 for egress direction." gives "Ethernet1 for egress". Ingress and
      // egress of one interface therefore have separate histories.
      auto const at = l.find(" interface ");
      auto const key = l.substr(at + 11, l.find(" direction.") - at - 11);
      auto it = h_.activeLogged.find(key);
      // A key not seen before counts as inactive, so the first message for it has to be an active
      // one.
      bool const was = it != h_.activeLogged.end() && it->second;
      if (was == on)
        fail("two {} messages in a row for {}; the step wrote:\n    {}", on ? "active" : "inactive",
             key, fmt::join(lines, "\n    "));
      // Recorded even after a failure, so that one repeated message is not reported again at the
      // next step.
      h_.activeLogged[key] = on;
    }
    // Goes through all keys in the history, not just those logged in this step, and so finds an
    // entry that appeared or vanished without a message.
    for (auto const& [key, on] : h_.activeLogged) {
      // Splits the key again at " for ", five characters: "Ethernet1 for egress" gives the
      // interface Ethernet1 and the egress entries.
      auto const sp = key.find(" for ");
      Pakto::IntfId const id(key.substr(0, sp));
      bool const egress = key.substr(sp + 5) == "egress";
      bool const present = egress ? sw_.hwConfig->hwEgressIntfFtConfigAll().contains(id)
                                  : sw_.hwConfig->hwIntfFtConfigAll().contains(id);
      if (present != on) fail("last message for {} says {} but entry {}", key, on, present);
    }
  }

  Switch const& sw_;
  Model const& m_;
  // Changed by the checks: trackers() may reset the recorded bound, templates() drops exporters
  // that are gone, and logs() stores the last message for each key.
  History& h_;
  std::vector<std::string> errors_;
};

}  // namespace

std::vector<std::string> check(Switch const& sw, Model const& m, History& h,
                               std::vector<std::string> const& logLines) {
  return Checker(sw, m, h).run(logLines);
}

namespace {

// The hardware configuration and status as text, in key order, without what depends on history.
// A tracker's groups are left out while they are resequenced (a machine built meanwhile waits
// for the end of it, one built before keeps what it had). A hardware group that two flow groups
// claim shows only its number and encapsulation: which of them holds it, and so its name, access
// list, mirroring and exporters, depends on the order of events.
std::string dump(HwFlowTracking::Config const& hw, FlowTracking::Status const& status,
                 Model const& m, History const& h) {
  std::ostringstream out;
  out << "sampleRate " << hw.sampleRate() << " swExport " << hw.swExport() << "\n";
  for (auto const& name : keys(hw.hwFtConfigAll())) {
    auto const& ft = *hw.hwFtConfig(name);
    out << "tracker " << name << " timeout " << ft.inactiveTimeout().value() << " congestion "
        << (ft.congestionConfig() ? describe(*ft.congestionConfig()) : "none") << "\n";
    auto t = m.trackers.find(name);
    // A hardware tracker unknown to the model is treated like one being resequenced: its line is
    // written, its groups are not.
    bool const comparable = t != m.trackers.end() && !t->second.resequencing;
    Claims const claimed = comparable ? claims(t->second) : Claims();
    for (auto const& g : ft.hwFgConfigAll()) {
      if (!comparable) continue;
      // A reserved group's hardware group may outlive it; only a configured one is compared, with
      // the groups supported, and without its exporters.
      if (ConfigSmBase::isReservedGroup(g.value->name())) {
        auto r = t->second.groups.find(g.value->name());
        if (m.flowGroupsSupported && r != t->second.groups.end() && r->second.seqno == g.key)
          out << "  reserved " << g.key << " " << g.value->name() << " mirror "
              << describe(g.value->mirrorConfig()) << "\n";
        continue;
      }
      auto c = claimed.find(g.key);
      if (c != claimed.end() && c->second.size() > 1) {
        out << "  group " << g.key << " shared by " << join(c->second) << " encap "
            << g.value->encapFlags().value() << "\n";
        continue;
      }
      out << "  group " << g.key << " " << g.value->name() << " encap "
          << g.value->encapFlags().value() << " mirror " << describe(g.value->mirrorConfig());
      std::set<std::string> acls;
      for (auto const& a : g.value->accessListAll()) acls.insert(a.value.name());
      out << " acl " << join(acls) << " exp " << join(keys(g.value->expNameAll())) << "\n";
    }
    // An exporter that may hold a collector kept from before can be resolved where a fresh
    // start is not: only its own settings are compared.
    std::set<std::string> kept;
    if (t != m.trackers.end())
      for (auto const& [xn, x] : t->second.exporters)
        for (auto const& [host, port] : x.collectors)
          if (h.stickyHosts.count(host)) kept.insert(xn);
    // The set is taken by value, so names can be erased from it without touching the caller's. An
    // exporter in kept shows up in neither list.
    auto without = [&kept](std::set<std::string> names) {
      for (auto const& k : kept) names.erase(k);
      return join(names);
    };
    out << "  resolved " << without(keys(ft.resolvedExporterAll())) << " waiting "
        << without(keys(ft.waitingExporterAll())) << "\n";
    auto st = status.ftStatus(name);
    for (auto const& en : keys(ft.expConfigAll())) {
      auto const& x = *ft.expConfig(en);
      out << "  exporter " << en << " vrf '" << x.vrfName().value() << "' format "
          << int(x.exportFormat()) << " sflow " << x.useSflowCollectorConfig() << " src "
          << x.srcIpAddr().stringValue();
      // The line ends after the source address, as the flags, collectors and reasons that follow
      // may all depend on the kept collector.
      if (kept.count(en)) {
        out << " (kept collectors)\n";
        continue;
      }
      out << " resolved " << x.exporter4Resolved() << x.exporter6Resolved();
      // The family prefix keeps a host that is programmed for both families as two entries, and
      // puts the IPv4 ones first.
      std::map<std::string, std::string> c;
      for (auto const& e : x.collectorIpAndPortAll()) c["4 " + e.key] = e.value.stringValue();
      for (auto const& e : x.collectorIp6AndPortAll()) c["6 " + e.key] = e.value.stringValue();
      for (auto const& [k, v] : c) out << " c" << k << "=" << v;
      if (auto s = st ? st->expStatus(en) : nullptr) {
        // A resolved exporter's other reasons keep what they had.
        if (x.exporter4Resolved())
          out << " reason4 " << reasonBits(*s, Pakto::ipv4);
        else if (x.exporter6Resolved())
          out << " reason6 " << reasonBits(*s, Pakto::ipv6);
        else
          out << " reasons " << reasonBits(*s, Pakto::ipv4) << "/" << reasonBits(*s, Pakto::ipv6)
              << "/" << reasonBits(*s, Pakto::ipunknown);
      }
      out << "\n";
    }
  }
  for (int egress = 0; egress < 2; ++egress) {
    // Collected in a map first, because the hardware entries come in no fixed order.
    std::map<std::string, std::string> entries;
    for (auto const& e : egress ? hw.hwEgressIntfFtConfigAll() : hw.hwIntfFtConfigAll())
      entries[e.key.stringValue()] = e.value->ftConfig()->name();
    for (auto const& [k, v] : entries)
      out << (egress ? "egress " : "ingress ") << k << " " << v << "\n";
  }
  for (auto const& name : keys(status.ftStatusAll())) {
    auto s = status.ftStatus(name);
    out << "status " << name << " " << s->active() << " " << int(s->inactiveReason()) << "\n";
  }
  return out.str();
}

}  // namespace

std::string picture(Switch const& sw, Model const& m, History const& h) {
  return dump(*sw.hwConfig, *sw.status, m, h);
}

namespace {

// What the hardware configuration mirror carries: the global settings, the trackers' flow
// settings and their exporters' addresses, flags and collectors.
std::string mirrored(HwFlowTracking::Config const& hw) {
  // Unlike dump, this writes tracker ids and leaves nothing out for history: it serves to compare
  // a source with its copy at one moment, where even values that depend on the order of events
  // have to agree.
  std::ostringstream out;
  out << "sampleRate " << hw.sampleRate() << " swExport " << hw.swExport() << "\n";
  for (auto const& name : keys(hw.hwFtConfigAll())) {
    auto const& ft = *hw.hwFtConfig(name);
    out << "tracker " << name << " id " << ft.ftId().value() << " mpls " << ft.mplsExport()
        << " timeout " << ft.inactiveTimeout().value() << " interval "
        << ft.activeInterval().value() << " table " << ft.flowTableSize().value() << "\n";
    for (auto const& en : keys(ft.expConfigAll())) {
      auto const& x = *ft.expConfig(en);
      out << "  exporter " << en << " vrf '" << x.vrfName().value() << "' mtu "
          << x.ipfixMtu().value() << " dscp " << int(x.dscpValue().value()) << " version "
          << int(x.ipfixVersion().value()) << " template " << x.templateInterval().value()
          << " src " << x.srcIpAddr().stringValue() << " src6 " << x.srcIp6Addr().stringValue()
          << " resolved " << x.exporter4Resolved() << x.exporter6Resolved() << " ready "
          << x.exporter4Ready() << x.exporter6Ready() << " rx " << x.rxPort4() << "/"
          << x.rxPort6();
      std::map<std::string, std::string> c;
      for (auto const& e : x.collectorIpAndPortAll()) c["4 " + e.key] = e.value.stringValue();
      for (auto const& e : x.collectorIp6AndPortAll()) c["6 " + e.key] = e.value.stringValue();
      for (auto const& [k, v] : c) out << " c" << k << "=" << v;
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace

std::string mirrorDifference(Switch const& sw) {
  // A switch without a copy gives the same empty answer as a copy that agrees.
  if (!sw.hwCopy) return {};
  auto const a = mirrored(*sw.hwConfig);
  auto const b = mirrored(*sw.hwCopy);
  // Both texts are returned whole, since a difference in one line is easier to place with its
  // tracker and exporter around it.
  return a == b ? std::string() : "source:\n" + a + "copy:\n" + b;
}

}  // namespace FlowTrackingSim
