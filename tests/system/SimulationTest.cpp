// The seeded simulation: random operator and switch events against one simulated switch, with
// every invariant checked after each step. FT_SIM_SEED replays one seed exactly; FT_SIM_STEPS
// sets the steps of each run; FT_SIM_RUNS runs many seeds; FT_SIM_HOOKS narrows the editing
// hooks; FT_SIM_TRACE prints every step.

#include <gtest/gtest.h>

#include <netdb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/entity/PtrInterface.h"
#include "tests/support/FlowTrackerFixture.h"
#include "tests/support/ReportingRoot.h"
#include "tests/system/Checks.h"

namespace {

using namespace FlowTrackingSim;
using FlowTracking::ConfigSmBase;

// The mirror copies on the producer's thread, so its copy can be compared after every step.
int const synchronousMirror = ::setenv("MIRDO_BREADTH_TEST", "", 1);

std::uint64_t envNumber(char const* name, std::uint64_t fallback) {
  char const* v = std::getenv(name);
  return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// The event generator. Every choice comes from one seeded engine, so a seed replays exactly.
class Events {
 public:
  explicit Events(std::uint64_t seed) : rng_(seed) {}

  int pick(int n) { return int(rng_() % std::uint64_t(n)); }
  bool coin() { return pick(2) == 0; }
  template <class C>
  auto const& any(C const& c) {
    auto it = c.begin();
    std::advance(it, pick(int(c.size())));
    return *it;
  }

  // Changes the model by one operator or switch event and says what it did; `restart` and
  // `ready` are events that the runner carries out itself.
  std::string next(Model& m, History& h, bool& restart, bool& ready) {
    restart = ready = false;
    int const w = pick(100);
    if (w < 3) return toggle(m.enabled, "enabled");
    if (w < 4) {
      if (coin()) return globals(m.globals);
      m.sampleRate = std::uint32_t(1000 * (1 + pick(4)));
      return "sampleRate " + std::to_string(m.sampleRate);
    }
    if (w < 9) return trackerMembership(m);
    if (w < 10 && !m.trackers.empty()) {
      auto& t = m.trackers[any(trackerNames)];
      t.inactiveTimeout = coin() ? 0 : std::uint32_t(3000 + 1000 * pick(5));
      return "inactiveTimeout " + std::to_string(t.inactiveTimeout);
    }
    if (w < 12) return congestion(m);
    if (w < 29) return group(m);
    if (w < 33) return commit(m);
    if (w < 46) return exporter(m);
    if (w < 53) return link(m);
    if (w < 56) return lagMember(m);
    if (w < 63) return localIntf(m);
    if (w < 65) {
      auto const& v = any(vrfNames);
      return toggle(m.vrfs[v], "vrf " + v + " active");
    }
    if (w < 72) return answer(m, h);
    if (w < 75) {
      int const c = pick(4);
      if (c == 3) return toggle(m.trackingSupported, "flowTrackingSupported");
      if (c == 0) {
        m.flowGroupsSupported = !m.flowGroupsSupported;
        return std::string("flowGroupConfigSupported ") + (m.flowGroupsSupported ? "1" : "0");
      }
      if (c == 1) return toggle(m.nonDefaultVrfSupported, "nonDefaultVrfSupported");
      return toggle(m.mirroringSupported, "mirroringSupported");
    }
    if (w < 79) {
      ready = true;
      return "ready";
    }
    if (w < 91) return binding(m);
    if (w < 95) {
      restart = true;
      return "restart";
    }
    if (w < 98) return request(m);
    return toggle(m.enabled, "enabled");
  }

  // A change that a restarted agent's root meets before its first global pass: mostly a new
  // tracker, perhaps with a flow group already, else a change of trackers, exporters,
  // congestion settings, bindings or the enabled flag. Flow groups of trackers that an earlier
  // run left are not touched, so that their hardware groups stay comparable.
  std::string early(Model& m) {
    std::vector<std::string> absent;
    for (auto const& n : trackerNames)
      if (!m.trackers.count(n)) absent.push_back(n);
    if (!absent.empty() && pick(3) != 0) {
      auto const& n = any(absent);
      Tracker& t = m.trackers[n];
      if (coin()) return "add tracker " + n;
      Group g;
      g.seqno = std::uint32_t(pick(12));
      g.acl4 = any(aclNames);
      g.encaps.insert(1);
      g.committed = coin();
      t.groups[any(groupNames)] = g;
      t.groupsCommitted = coin();
      return "add tracker " + n + " with a group, seqno " + std::to_string(g.seqno);
    }
    switch (pick(5)) {
      case 0:
        return trackerMembership(m);
      case 1:
        return exporter(m);
      case 2:
        return binding(m);
      case 3:
        return congestion(m);
      default:
        return toggle(m.enabled, "enabled");
    }
  }

  // What a hook of the agent does to the configuration, seldom: it removes or re-adds the
  // tracker it is called for, or changes another tracker, a flow group, an exporter, congestion
  // settings or a binding, mostly of that tracker, adds a tracker, lowers the tracker limit, or
  // disables or enables the configuration. A hook of no tracker works on one picked at random. A
  // re-added tracker is removed from `config` here and comes back as a new entry when the switch
  // syncs from the model. Empty: nothing.
  std::string hookEdit(Model& m, std::string const& hooked, FlowTracking::Config& config) {
    if (pick(hookOdds) != 0) return {};
    std::string const tracker = hooked.empty() ? any(trackerNames) : hooked;
    bool const handled = m.trackers.count(tracker) != 0;
    prefer_ = handled ? tracker : std::string();
    std::string what;
    switch (pick(handled ? 9 : 7)) {
      case 0:
        what = trackerMembership(m);
        break;
      case 1:
        what = group(m);
        break;
      case 2:
        what = exporter(m);
        break;
      case 3:
        what = congestion(m);
        break;
      case 4:
        what = binding(m);
        break;
      case 5:
        what = toggle(m.enabled, "enabled");
        break;
      case 6: {
        // Roomy limits stay above the number of trackers, so that a fresh start admits the same.
        std::uint32_t const floor = m.limits.roomy() ? std::uint32_t(trackerNames.size()) : 0;
        if (m.maxTrackers > floor)
          m.maxTrackers = floor + std::uint32_t(pick(int(m.maxTrackers - floor)));
        what = "maxFlowTrackers " + std::to_string(m.maxTrackers);
        break;
      }
      case 7:
        m.trackers.erase(tracker);
        what = "del tracker " + tracker;
        break;
      default:
        config.flowTrackerConfigDel(tracker);
        what = "re-add tracker " + tracker;
        break;
    }
    prefer_.clear();
    return hooked.empty() ? "(" + tracker + ") " + what : what;
  }

  std::uint64_t raw() { return rng_(); }

 private:
  static std::string toggle(bool& b, std::string const& what) {
    b = !b;
    return what + (b ? " 1" : " 0");
  }

  // A global setting that only the agent's hooks see.
  std::string globals(Globals& g) {
    switch (pick(4)) {
      case 0: {
        int const e = pick(5);
        if (!g.encaps.erase(e)) g.encaps.insert(e);
        return "global encap " + std::to_string(e);
      }
      case 1: {
        int const f = pick(3);
        if (!g.filters.erase(f)) g.filters.insert(f);
        return "global filter " + std::to_string(f);
      }
      case 2:
        return toggle(coin() ? g.offload4 : g.offload6, "hwOffload");
      default:
        g.minSamples = std::uint32_t(pick(3));
        return "minSamplesBeforeHwOffload " + std::to_string(g.minSamples);
    }
  }

  std::string trackerMembership(Model& m) {
    auto const& n = any(trackerNames);
    if (m.trackers.count(n)) {
      m.trackers.erase(n);
      return "del tracker " + n;
    }
    m.trackers[n];
    return "add tracker " + n;
  }

  Tracker* someTracker(Model& m, std::string& name) {
    if (m.trackers.empty()) return nullptr;
    name = !prefer_.empty() && pick(4) != 0 ? prefer_ : any(m.trackers).first;
    return &m.trackers[name];
  }

  std::string group(Model& m) {
    std::string tn;
    Tracker* t = someTracker(m, tn);
    if (!t) return trackerMembership(m);
    std::string gn = pick(5) == 0 ? any(reservedNames) : any(groupNames);
    auto it = t->groups.find(gn);
    std::string const where = tn + "/" + gn;
    if (it == t->groups.end()) {
      Group g;
      // Reserved groups keep numbers of their own, apart from the ordinary groups' hardware
      // numbers, so that a reserved group never meets an ordinary one under one number; ordinary
      // groups often do.
      auto const r = std::find(reservedNames.begin(), reservedNames.end(), gn);
      g.seqno = r != reservedNames.end() ? 1000u + std::uint32_t(r - reservedNames.begin())
                                         : std::uint32_t(pick(12));
      if (coin()) g.acl4 = any(aclNames);
      if (coin()) g.acl6 = any(aclNames);
      for (int e = 1; e <= 3; ++e)
        if (coin()) g.encaps.insert(e);
      if (pick(4) == 0) g.mirror = anyMirror();
      g.committed = coin();
      t->groups[gn] = g;
      return "add group " + where + " seqno " + std::to_string(g.seqno);
    }
    Group& g = it->second;
    // A reserved group refuses most changes; it leaves more often.
    switch (ConfigSmBase::isReservedGroup(gn) && coin() ? 0 : pick(9)) {
      case 0:
        t->groups.erase(it);
        return "del group " + where;
      case 1:
        if (!ConfigSmBase::isReservedGroup(gn)) g.seqno = std::uint32_t(pick(12));
        return "seqno " + where + " " + std::to_string(g.seqno);
      case 2:
        g.acl4 = coin() ? std::string() : any(aclNames);
        return "acl4 " + where + " '" + g.acl4 + "'";
      case 3:
        g.acl6 = coin() ? std::string() : any(aclNames);
        return "acl6 " + where + " '" + g.acl6 + "'";
      case 4: {
        int const e = pick(5);
        if (!g.encaps.erase(e)) g.encaps.insert(e);
        return "encap " + where + " " + std::to_string(e);
      }
      case 5: {
        auto const& x = any(exporterNames);
        if (!g.exporters.erase(x)) g.exporters.insert(x);
        return "group exporter " + where + " " + x;
      }
      case 6:
        g.mirror = pick(3) == 0 ? Mirroring() : anyMirror();
        return "mirror " + where + " '" + g.mirror.session + "' " +
               std::to_string(g.mirror.initialCopy) + " " + std::to_string(g.mirror.algo);
      default:
        return toggle(g.committed, "groupCommitted " + where);
    }
  }

  Mirroring anyMirror() {
    Mirroring r;
    r.session = any(sessionNames);
    r.initialCopy = std::uint16_t(pick(3));
    r.algo = pick(3);
    r.fixed = std::uint16_t(100 * pick(3));
    r.random = std::uint16_t(10 * pick(3));
    return r;
  }

  std::string commit(Model& m) {
    std::string tn;
    Tracker* t = someTracker(m, tn);
    if (!t) return trackerMembership(m);
    if (pick(3) == 0) {
      t->resequencing = !t->resequencing;
      return std::string("resequencing ") + tn + (t->resequencing ? " 1" : " 0");
    }
    return toggle(t->groupsCommitted, "groupsCommitted " + tn);
  }

  std::string exporter(Model& m) {
    std::string tn;
    Tracker* t = someTracker(m, tn);
    if (!t) return trackerMembership(m);
    auto const& xn = any(exporterNames);
    std::string const where = tn + "/" + xn;
    auto it = t->exporters.find(xn);
    if (it == t->exporters.end()) {
      Exporter e;
      e.localIntf = any(localNames);
      e.format = any(formats);
      e.collectors[any(hostNames)] = 2055;
      t->exporters[xn] = e;
      return "add exporter " + where + " on " + e.localIntf;
    }
    Exporter& e = it->second;
    switch (pick(6)) {
      case 0:
        t->exporters.erase(it);
        return "del exporter " + where;
      case 1:
        e.localIntf = pick(6) == 0 ? std::string() : any(localNames);
        return "localIntf " + where + " '" + e.localIntf + "'";
      case 2:
        e.format = any(formats);
        return "format " + where + " " + std::to_string(e.format);
      case 3:
        return toggle(e.useSflow, "useSflowCollectorConfig " + where);
      default: {
        auto const& host = any(hostNames);
        if (e.collectors.count(host) && coin()) {
          e.collectors.erase(host);
          return "del collector " + where + " " + host;
        }
        e.collectors[host] = coin() ? 2055 : 4739;
        return "collector " + where + " " + host + ":" + std::to_string(e.collectors[host]);
      }
    }
  }

  std::string congestion(Model& m) {
    std::string tn;
    Tracker* t = someTracker(m, tn);
    if (!t) return trackerMembership(m);
    Congestion& c = t->congestion;
    auto damping = [&] { return std::uint16_t(20 + 50 * pick(3)); };
    auto interval = [&] { return std::uint32_t(0x000A000Au * std::uint32_t(1 + pick(3))); };
    if (!c.present) {
      // The generation goes on, so that new settings are a new entity.
      c.present = true;
      ++c.generation;
      if (coin()) c.damping = damping();
      if (coin()) c.interval = interval();
      return "add congestion " + tn;
    }
    switch (pick(5)) {
      case 0:
        c.present = false;
        c.damping.reset();
        c.interval.reset();
        return "del congestion " + tn;
      case 1:
        ++c.generation;
        return "replace congestion " + tn;
      case 2:
        if (c.damping && coin())
          c.damping.reset();
        else
          c.damping = damping();
        return "damping " + tn + " " + (c.damping ? std::to_string(*c.damping) : "unset");
      default:
        if (c.interval && coin())
          c.interval.reset();
        else
          c.interval = interval();
        return "congestion interval " + tn + " " +
               (c.interval ? std::to_string(*c.interval) : "unset");
    }
  }

  // A member joins or leaves a port-channel; it is a member of one at a time.
  std::string lagMember(Model& m) {
    auto const& lag = any(lagNames);
    auto const& member = any(memberNames);
    auto& members = m.intfs[lag].members;
    if (members.erase(member)) return "leave " + lag + " " + member;
    for (auto& [name, i] : m.intfs)
      if (name != lag) i.members.erase(member);
    members.insert(member);
    return "join " + lag + " " + member;
  }

  // Agent requests come and go, are replaced by other entries of the same name, and ask for
  // template exports.
  std::string request(Model& m) {
    auto const& name = any(requestNames);
    auto it = m.requests.find(name);
    if (it == m.requests.end()) {
      m.requests[name] = Request{++requestSerial_, 0};
      return "add request " + name;
    }
    switch (pick(6)) {
      case 0:
        m.requests.erase(it);
        return "del request " + name;
      case 1:
        it->second = Request{++requestSerial_, 0};
        return "replace request " + name;
      default:
        ++it->second.templates;
        return "template request " + name;
    }
  }

  std::string link(Model& m) {
    auto const& n = any(linkNames);
    Intf& i = m.intfs[n];
    switch (pick(4)) {
      case 0:
        return toggle(i.present, "present " + n);
      case 1:
        i.link = pick(3);
        return "link " + n + " " + std::to_string(i.link);
      default:
        i.fwd = any(forwarding);
        return "forwarding " + n + " " + std::to_string(i.fwd);
    }
  }

  std::string localIntf(Model& m) {
    auto const& n = any(localNames);
    Intf& i = m.intfs[n];
    switch (pick(4)) {
      case 0:
        return toggle(i.ip, "ip " + n);
      case 1:
        i.v4 = pick(4) == 0 ? std::string() : any(v4Sources);
        return "v4 " + n + " '" + i.v4 + "'";
      case 2:
        i.v6.clear();
        for (auto const& a : v6Sources)
          if (coin()) i.v6.push_back(a);
        return "v6 " + n + " " + std::to_string(i.v6.size());
      default:
        i.vrf = coin() ? "default" : any(vrfNames);
        return "vrf " + n + " " + i.vrf;
    }
  }

  std::string answer(Model& m, History& h) {
    auto const& host = any(hostNames);
    Answer a;
    if (pick(5) == 0) {
      a.error = any(errors);
      h.stickyHosts.insert(host);
    } else {
      for (auto const& v : v4Collectors)
        if (pick(3) == 0) a.v4.push_back(v);
      for (auto const& v : v6Collectors)
        if (pick(3) == 0) a.v6.push_back(v);
      if (a.v4.empty() && a.v6.empty()) a.v4.push_back(v4Collectors[0]);
      // The family is IPv4 whenever the answer has an IPv4 address; a change of family may
      // leave the other family's collector in place.
      auto old = m.answers.find(host);
      if (old != m.answers.end() && !old->second.error && old->second.v4.empty() != a.v4.empty())
        h.stickyHosts.insert(host);
    }
    m.answers[host] = a;
    return "answer " + host +
           (a.error ? " error " + std::to_string(a.error)
                    : " " + std::to_string(a.v4.size()) + "/" + std::to_string(a.v6.size()));
  }

  std::string binding(Model& m) {
    auto const& n = any(linkNames);
    auto& dir = coin() ? m.ingress : m.egress;
    if (dir.count(n) && pick(3) == 0) {
      dir.erase(n);
      return "unbind " + n;
    }
    dir[n] = Binding{!prefer_.empty() && pick(4) != 0 ? prefer_ : any(trackerNames), 1 + pick(2)};
    return "bind " + n + " " + dir[n].tracker;
  }

  using FlowTrackingTypeNames = std::vector<std::string>;
  std::mt19937_64 rng_;
  FlowTrackingTypeNames const trackerNames{"t1", "t2", "t3", "t4"};
  FlowTrackingTypeNames const groupNames{"g1", "g2", "g3", "g4"};
  FlowTrackingTypeNames const reservedNames{"IPv4", "IPv6", "VxlanIPv4", "VxlanIPv6"};
  FlowTrackingTypeNames const aclNames{"acl-a", "acl-b"};
  FlowTrackingTypeNames const exporterNames{"e1", "e2", "e3"};
  FlowTrackingTypeNames const hostNames{"c1", "c2", "c3", "c4"};
  FlowTrackingTypeNames const linkNames{"Ethernet1", "Ethernet2", "Port-Channel1", "Port-Channel2",
                                        "Ethernet1.5"};
  FlowTrackingTypeNames const lagNames{"Port-Channel1", "Port-Channel2"};
  FlowTrackingTypeNames const memberNames{"Ethernet1", "Ethernet2"};
  FlowTrackingTypeNames const sessionNames{"", "mon1", "mon2"};
  FlowTrackingTypeNames const requestNames{"r1", "r2"};
  FlowTrackingTypeNames const localNames{"Ethernet3", "Ethernet4", "Loopback0"};
  FlowTrackingTypeNames const vrfNames{"red", "blue"};
  FlowTrackingTypeNames const v4Sources{"10.0.0.1", "10.0.1.1", "192.0.2.7"};
  FlowTrackingTypeNames const v6Sources{"2001:db8::1/64", "2001:db8:1::1/64"};
  FlowTrackingTypeNames const v4Collectors{"198.51.100.1", "198.51.100.2"};
  FlowTrackingTypeNames const v6Collectors{"2001:db8:9::1", "2001:db8:9::2"};
  std::vector<int> const formats{0, 2, 3, 4};
  std::vector<int> const forwarding{0, 6, 7, 8};
  std::vector<int> const errors{EAI_NONAME, EAI_AGAIN, EAI_FAIL, EAI_NODATA};
  std::uint32_t requestSerial_ = 0;
  // One hook call in this many edits the configuration.
  static constexpr int hookOdds = 40;
  std::string prefer_;  // the tracker a hook was called for, while it edits
};

// Whether a hook may edit: FT_SIM_HOOKS, when set, names the operations and sides that may
// ("configEnabled/0 before,handleFlowTracker/1"), to narrow a failure down.
bool editsIn(std::string const& hook) {
  static std::string const only = [] {
    char const* v = std::getenv("FT_SIM_HOOKS");
    return v ? "," + std::string(v) + "," : std::string();
  }();
  if (only.empty()) return true;
  return only.find("," + hook + ",") != std::string::npos ||
         only.find("," + hook.substr(0, hook.find(' ')) + ",") != std::string::npos;
}

struct RunPlan {
  std::uint64_t seed;
  std::uint64_t steps;
  Limits limits;
};

// What runs add up to.
struct Figures {
  std::uint64_t runs = 0;
  std::uint64_t failed = 0;
  std::uint64_t steps = 0;
  std::uint64_t hookCalls = 0;
  std::uint64_t edits = 0;
  std::uint64_t comparisons = 0;
  std::vector<std::uint64_t> failedSeeds;
};

// One seeded run; reports the first failing step with the seed and the steps before it, and adds
// its figures to `fig`.
void simulate(RunPlan const& plan, Figures& fig) {
  ASSERT_EQ(synchronousMirror, 0);
  FlowTrackingTest::LogRecorder log;
  std::int64_t const before = Zamo::AllocTrackTypeInfo::liveTotal();
  {
    Events ev(plan.seed);
    Model m;
    m.limits = plan.limits;
    m.maxTrackers = plan.limits.trackers;
    History h;
    // The last steps, for the report; with FT_SIM_TRACE set, every step as it happens, for a run
    // that ends the process.
    std::deque<std::string> recent;
    bool const trace = std::getenv("FT_SIM_TRACE") != nullptr;
    auto note = [&](std::string const& line) {
      if (trace) std::fprintf(stderr, "%s\n", line.c_str());
      recent.push_back(line);
      if (recent.size() > 60) recent.pop_front();
    };
    // The agent's hooks edit the configuration now and then, also from inside the edits they
    // cause, to a depth of two.
    int depth = 0;
    std::uint64_t edits = 0;
    std::uint64_t hookCalls = 0;
    Switch sw(m.limits, true);
    sw.onHook = [&](std::string const& hook, std::string const& tracker) {
      ++hookCalls;
      if (depth >= 2 || !editsIn(hook)) return;
      std::uint32_t const limit = m.maxTrackers;
      std::string const what = ev.hookEdit(m, tracker, *sw.config);
      if (what.empty()) return;
      if (m.maxTrackers < limit) h.limitLowered(limit, sw.globalPasses);
      ++edits;
      note(std::string(2 * (depth + 1), ' ') + hook + " " + tracker + ": " + what);
      ++depth;
      sw.sync(m);
      --depth;
    };
    sw.sync(m);
    sw.start(m);
    bool const compare = m.limits.roomy();
    ++fig.runs;
    std::uint64_t comparisons = 0;
    // The figures of the run, also when it stops at a failure.
    struct Tally {
      Figures& fig;
      std::uint64_t const& hookCalls;
      std::uint64_t const& edits;
      std::uint64_t const& comparisons;
      std::uint64_t ran = 0;
      ~Tally() {
        fig.steps += ran;
        fig.hookCalls += hookCalls;
        fig.edits += edits;
        fig.comparisons += comparisons;
      }
    } tally{fig, hookCalls, edits, comparisons};

    auto report = [&](std::uint64_t step, std::string const& what) {
      std::string trail;
      for (auto const& s : recent) trail += "  " + s + "\n";
      ++fig.failed;
      fig.failedSeeds.push_back(plan.seed);
      ADD_FAILURE() << "seed " << plan.seed << " step " << step << ": " << what
                    << "\nreplay with FT_SIM_SEED=" << plan.seed << " FT_SIM_STEPS=" << step + 1
                    << (compare ? " FT_SIM_ROOMY=1" : "") << "\nlast steps:\n"
                    << trail;
    };

    for (std::uint64_t step = 0; step < plan.steps; ++step) {
      tally.ran = step;
      bool restart = false;
      bool ready = false;
      std::uint64_t editsBefore = edits;
      std::string const what = ev.next(m, h, restart, ready);
      note(what);
      try {
        if (restart) {
          // The agent goes, the switch changes while it is down, and a new agent starts.
          bool const shutdown = ev.coin();
          if (shutdown) note("  shutdown");
          sw.stop(shutdown);
          int const changes = ev.pick(4);
          for (int i = 0; i < changes; ++i) {
            bool r, rd;
            note("  down: " + ev.next(m, h, r, rd));
          }
          // The hardware's limit is back where it was.
          m.maxTrackers = m.limits.trackers;
          sw.sync(m);
          sw.build();
          // The new root is active before its first global pass: it handles changes at once,
          // while the hardware trackers that the earlier run left are not yet known to it.
          int const early = ev.coin() ? 1 + ev.pick(3) : 0;
          for (int i = 0; i < early; ++i) {
            note("  early: " + ev.early(m));
            sw.sync(m);
            if (!sw.drain()) {
              report(step, "the tasks do not settle before the start-up");
              return;
            }
          }
          sw.startUp(m);
        } else if (ready) {
          // The hardware side flips a readiness flag of some exporter.
          std::vector<HwFlowTracking::ExporterConfig*> all;
          for (auto const& t : sw.hwConfig->hwFtConfigAll())
            for (auto const& e : t.value->expConfigAll()) all.push_back(e.value.get());
          if (!all.empty()) {
            auto* x = all[ev.pick(int(all.size()))];
            if (ev.coin())
              x->exporter4ReadyIs(!x->exporter4Ready());
            else
              x->exporter6ReadyIs(!x->exporter6Ready());
          }
        } else {
          sw.sync(m);
        }
        if (!sw.drain()) {
          report(step, "the tasks do not settle");
          return;
        }
        // A sync that a hook interrupted wrote part of an older model; the switch catches up.
        for (int round = 0; edits != editsBefore; ++round) {
          if (round == 100) {
            report(step, "the hooks' edits do not settle");
            return;
          }
          editsBefore = edits;
          sw.sync(m);
          if (!sw.drain()) {
            report(step, "the tasks do not settle after the hooks' edits");
            return;
          }
        }
      } catch (std::exception const& e) {
        report(step, std::string("exception: ") + e.what());
        return;
      }
      for (auto const& e : sw.takeServed()) {
        auto& [held, count] = h.templates[e.get()];
        held = e;
        ++count;
      }
      // A host that no exporter configures any more has no collector left to keep.
      for (auto it = h.stickyHosts.begin(); it != h.stickyHosts.end();) {
        bool used = false;
        for (auto const& [tn, t] : m.trackers)
          for (auto const& [xn, x] : t.exporters) used = used || x.collectors.count(*it) != 0;
        it = used ? std::next(it) : h.stickyHosts.erase(it);
      }
      auto errors = check(sw, m, h, log.take());
      if (auto d = mirrorDifference(sw); !d.empty()) errors.push_back("mirror differs\n" + d);
      if (compare && errors.empty() && (step % 16 == 15 || step + 1 == plan.steps)) {
        ++comparisons;
        auto const a = picture(sw, m, h);
        // A fresh root over the surviving hardware reaches the same, with every invariant holding;
        // the run goes on with it. Its hooks leave the configuration alone meanwhile.
        auto const hook = std::exchange(sw.onHook, nullptr);
        sw.stop();
        sw.build();
        sw.startUp(m);
        bool const settled = sw.drain();
        sw.onHook = hook;
        if (!settled) errors.push_back("the tasks do not settle after a restart");
        for (auto const& e : check(sw, m, h, log.take())) errors.push_back("restarted: " + e);
        auto const c = picture(sw, m, h);
        if (a != c)
          errors.push_back("differs after a restart over the surviving hardware\nrunning:\n" + a +
                           "restarted:\n" + c);
        // So does a fresh switch, from nothing.
        Switch fresh(m.limits, false);
        fresh.sync(m);
        fresh.start(m);
        fresh.drain();
        auto const b = picture(fresh, m, h);
        if (a != b) errors.push_back("differs from a fresh start\nrunning:\n" + a + "fresh:\n" + b);
        log.take();
      }
      if (!errors.empty()) {
        std::string all;
        for (auto const& e : errors) all += "\n  " + e;
        report(step, all);
        return;
      }
    }
    tally.ran = plan.steps;
    // Long enough a run reaches every operation of the root.
    if (plan.steps >= 5000) {
      for (auto const& op : FlowTrackingTest::ReportingRoot::operations())
        EXPECT_NE(sw.operationCalls[op], 0u)
            << "seed " << plan.seed << ": " << op << " never called";
    }
  }
  EXPECT_EQ(Zamo::AllocTrackTypeInfo::liveTotal(), before) << "seed " << plan.seed;
}

std::uint64_t steps() { return envNumber("FT_SIM_STEPS", 25000); }

Limits tight() { return Limits{2, 2, 1, 2}; }
Limits roomy() { return Limits{16, 16, 16, 16}; }

// One seed per test, so that the runs share the machine's cores. Small limits exercise the
// limits and their waiting lists; roomy ones also compare with a fresh start.
class TightSimulation : public ::testing::TestWithParam<std::uint64_t> {};
class RoomySimulation : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(TightSimulation, HoldsItsInvariants) {
  if (std::getenv("FT_SIM_SEED")) GTEST_SKIP() << "replaying one seed";
  Figures fig;
  simulate({GetParam(), steps(), tight()}, fig);
}

TEST_P(RoomySimulation, HoldsItsInvariantsAndMatchesAFreshStart) {
  if (std::getenv("FT_SIM_SEED")) GTEST_SKIP() << "replaying one seed";
  Figures fig;
  simulate({GetParam(), steps(), roomy()}, fig);
}

std::string seedName(::testing::TestParamInfo<std::uint64_t> const& info) {
  return "Seed" + std::to_string(info.param);
}
INSTANTIATE_TEST_SUITE_P(, TightSimulation, ::testing::Range<std::uint64_t>(1, 7), seedName);
INSTANTIATE_TEST_SUITE_P(, RoomySimulation, ::testing::Range<std::uint64_t>(101, 103), seedName);

// The simulation's root overrides every virtual operation that the root's header declares, and
// only those: each declaration, by name and number of arguments, is in the root's table.
TEST(SimulationRoot, OverridesEveryVirtualOperation) {
  std::ifstream in(FT_SOURCE_DIR "/FlowTracker/root/ConfigSmBase.h");
  ASSERT_TRUE(in) << "the root's header is not found";
  std::stringstream text;
  text << in.rdbuf();
  std::set<std::string> declared;
  std::regex const decl(R"(\bvirtual\s+[\w:<>]+\s+(\w+)\s*\(([^)]*)\))");
  std::string const all = text.str();
  for (std::sregex_iterator it(all.begin(), all.end(), decl), end; it != end; ++it) {
    std::string const params = (*it)[2];
    bool const none = params.find_first_not_of(" \n") == std::string::npos;
    auto const n = none ? 0 : 1 + std::count(params.begin(), params.end(), ',');
    declared.insert((*it)[1].str() + "/" + std::to_string(n));
  }
  auto const& table = FlowTrackingTest::ReportingRoot::operations();
  std::set<std::string> const overridden(table.begin(), table.end());
  EXPECT_EQ(overridden.size(), table.size()) << "an operation is twice in the table";
  EXPECT_EQ(declared, overridden);
}

// FT_SIM_SEED=<seed> replays that seed; FT_SIM_ROOMY=1 with the roomy limits.
TEST(SimulationReplay, SeedNamedInFT_SIM_SEED) {
  if (!std::getenv("FT_SIM_SEED"))
    GTEST_SKIP() << "FT_SIM_SEED names no seed to replay; to replay seed 3 (FT_SIM_ROOMY=1: with "
                    "the roomy limits):\nFT_SIM_SEED=3 build/<preset>/tests/system/"
                    "system_SimulationTest --gtest_filter='SimulationReplay.*'";
  bool const wide = envNumber("FT_SIM_ROOMY", 0) != 0;
  Figures fig;
  simulate({envNumber("FT_SIM_SEED", 1), steps(), wide ? roomy() : tight()}, fig);
}

// A long run: FT_SIM_RUNS=<n> runs n seeds from FT_SIM_FIRST (1000 by default) of FT_SIM_STEPS
// steps each, every other one with the roomy limits, and prints what they add up to.
TEST(SimulationLong, Runs) {
  std::uint64_t const runs = envNumber("FT_SIM_RUNS", 0);
  if (!runs)
    GTEST_SKIP()
        << "FT_SIM_RUNS asks for no long run; for 80 seeds of 25000 steps:\nFT_SIM_RUNS=80 "
           "build/<preset>/tests/system/system_SimulationTest --gtest_filter='SimulationLong.*'";
  std::uint64_t const first = envNumber("FT_SIM_FIRST", 1000);
  Figures fig;
  for (std::uint64_t seed = first; seed < first + runs; ++seed)
    simulate({seed, steps(), seed % 2 ? roomy() : tight()}, fig);
  std::string failed;
  for (auto s : fig.failedSeeds) failed += " " + std::to_string(s);
  std::printf(
      "%llu runs, %llu failed:%s\n%llu steps, %llu hook calls, %llu edits by hooks, %llu "
      "comparisons with a fresh start\n",
      static_cast<unsigned long long>(fig.runs), static_cast<unsigned long long>(fig.failed),
      failed.c_str(), static_cast<unsigned long long>(fig.steps),
      static_cast<unsigned long long>(fig.hookCalls), static_cast<unsigned long long>(fig.edits),
      static_cast<unsigned long long>(fig.comparisons));
}

}  // namespace
