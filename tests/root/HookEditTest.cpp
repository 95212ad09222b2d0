// Every virtual operation of the root that the library calls is a door to the agent, the queries
// included: from inside any of them the agent may change the configuration. Whatever it changes
// there, the state afterwards is one that the configuration explains.
//
// Each case runs one operator's step on a small switch; in a run without edits it learns every
// place that calls each operation (told apart by the call's return address), and then reruns
// the step once per place and edit, with the edit made inside the first call from that place.

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/FlowTrackerFixture.h"
#include "tests/support/ReportingRoot.h"

namespace {

using Pakto::IntfId;

// A call of one operation from one place in the library.
struct Place {
  std::string op;
  void const* site;
  bool operator<(Place const& o) const { return std::tie(op, site) < std::tie(o.op, o.site); }
};

IntfId intf(char const* name) { return IntfId(name); }

// A small switch: trackers "t", "u" and "v", each with an ordinary flow group of both families
// and two encapsulations, the reserved group "IPv4" and an exporter whose collector has the
// host name "collector-<tracker>"; "t" watches Ethernet1, Port-Channel1 (ingress) and
// Ethernet1.100 (egress), "u" Ethernet2 both ways, "v" Ethernet3. Every interface is up.
class Rig : public FlowTrackingTest::SwitchFixture {
 public:
  using SwitchFixture::capabilities;
  using SwitchFixture::config;
  using SwitchFixture::ethDir;
  using SwitchFixture::hwConfig;
  using SwitchFixture::hwTrackers;
  using SwitchFixture::lagDir;
  using SwitchFixture::subDir;

  Rig() {
    capabilities->flowGroupConfigSupportedIs(true);
    capabilities->maxExportersPerTrackerIs(4);
    capabilities->maxCollectorsPerExporterIs(4);
    capabilities->maxSflowExportersPerTrackerIs(4);
    capabilities->swExportSupportedIs(true);
    capabilities->defaultSampleLimitIs(500);
    capabilities->packetBufferShaperSupportIs(true);
    capabilities->maxPacketBufferShaperRateIs(1000000);
    config->swExportIs(true);
    config->sampleRateIs(4000);
    config->sampleSizeIs(FlowTracking::SampleSize(128));
    config->sampleLimitIs(20);
    config->packetBufferShaperRateIs(FlowTracking::PacketBufferRate(300));
    for (auto const* name : {"t", "u", "v"}) configure(name);
    for (auto const* name : {"Ethernet1", "Ethernet2", "Ethernet3"})
      up(ethDir->intfStatusIs(intf(name)));
    up(lagDir->intfStatusIs(intf("Port-Channel1")));
    up(subDir->intfStatusIs(intf("Ethernet1.100")));
    bind("Ethernet1", "t", false);
    bind("Port-Channel1", "t", false);
    bind("Ethernet1.100", "t", true);
    bind("Ethernet2", "u", false);
    bind("Ethernet2", "u", true);
    bind("Ethernet3", "v", false);
    build();
  }
  ~Rig() override { root = nullptr; }
  void TestBody() override {}

  template <class S>
  static void up(S const& s) {
    s->linkStatusIs(Interface::linkStatusUp);
    s->forwardingModelIs(Interface::intfForwardingModelRouted);
  }

  void configure(std::string const& name, std::string const& exporter = "e") {
    auto const x = populatedTracker(name, exporter)->expConfig(exporter);
    // Usable without an address: the exporter resolves at once, with no resolver running.
    x->useSflowCollectorConfigIs(true);
    x->exportFormatIs(FlowTracking::exportFormatSflow);
  }
  void bind(char const* id, std::string const& name, bool egress) {
    if (egress) {
      config->flowTrackerEgressIntfConfigIs(intf(id), name, FlowTracking::sampleModeSampled);
    } else {
      config->flowTrackerIntfConfigIs(intf(id), name, FlowTracking::sampleModeSampled);
    }
  }

  // A root over the switch, built but not started; the one before goes first.
  void build() {
    root = nullptr;
    root = Zamo::create<FlowTrackingTest::ReportingRoot>(
        config, status, agentDir, hwConfig, capabilities, ethDir, lagDir, subDir, ipStatus,
        ip6Status, vrfStatus, allIntfDir, scheduler, FlowTracking::FlowTrackingType(1));
    // No resolution runs here: the requests stay as the exporters leave them.
    root->namquestSm()->hasNotificationActiveIs(false);
  }
  void start() { root->handleStartup(); }
  void enable() { config->enabledIs(true); }
  void settle() { ASSERT_TRUE(scheduler->drain(100000)); }

  // Every way in which the state is not one that the configuration explains, one line each.
  std::vector<std::string> violations() const;

  Pellix::Ptr<FlowTrackingTest::ReportingRoot> root;
  std::function<void()> nextQuery;  // an edit made from the next call of configEnabled()
};

std::vector<std::string> Rig::violations() const {
  std::vector<std::string> out;
  auto fail = [&](std::string what) { out.push_back(std::move(what)); };
  bool const enabled = config->enabled();
  auto const& hw = *hwConfig;
  auto const& caps = *capabilities;
  if (hw.sampleRate() != (enabled ? config->sampleRate() : 1048576u)) fail("sample rate");
  if (hw.sampleSize() != (enabled && config->sampleSize() ? config->sampleSize()->value() : 0)) {
    fail("sample size");
  }
  if (hw.sampleLimit() !=
      (enabled && config->sampleLimit() ? *config->sampleLimit() : *caps.defaultSampleLimit())) {
    fail("sample limit");
  }
  bool const shaper = enabled && caps.packetBufferShaperSupport();
  if (hw.packetBufferShaperRate() != (shaper ? config->packetBufferShaperRate().value() : 0)) {
    fail("shaper rate");
  }
  if (hw.swExport() != (enabled && caps.swExportSupported() && config->swExport())) {
    fail("software export");
  }
  std::map<std::uint32_t, std::string> ids;
  for (auto const& e : hw.hwFtConfigAll()) {
    std::string const& n = e.key;
    auto const& hwFt = e.value;
    if (!enabled || !config->flowTrackerConfig(n))
      fail("hardware tracker " + n + " not configured");
    std::uint32_t const id = hwFt->ftId().value();
    if (id < 1 || id > 65535) fail("hardware tracker " + n + " has id " + std::to_string(id));
    if (!ids.emplace(id, n).second)
      fail("id " + std::to_string(id) + " held by " + ids[id] + " and " + n);
    if (root->ftIdToName(hwFt->ftId()) != n) fail("id of " + n + " does not map back to it");
    auto const sm = root->ftConfigSm(n);
    if (!sm || sm->hwFtConfig() != hwFt) fail("hardware tracker " + n + " without its machine");
    auto const st = status->ftStatus(n);
    if (!st || !st->active() || st->inactiveReason() != FlowTracking::TrackerInactiveReason(0)) {
      fail("hardware tracker " + n + " not shown active");
    }
    auto exporters = [&](char const* which, auto const& names) {
      for (auto const& x : names) {
        auto const ft = config->flowTrackerConfig(n);
        if (!hwFt->expConfig(x) || !ft || !ft->expConfig(x)) {
          fail(std::string(which) + " exporter " + x + " of " + n + " has no entry");
        }
      }
    };
    exporters("resolved", hwFt->resolvedExporterAll());
    exporters("waiting", hwFt->waitingExporterAll());
    for (auto const& g : hwFt->hwFgConfigAll()) {
      if (FlowTracking::ConfigSmBase::isReservedGroup(g.value->name())) continue;
      bool recorded = false;
      for (auto const& r : hwFt->hwFgConfigMapAll()) {
        auto const* made = r.value->hwFgNameAndSeqnoAll().find(g.key);
        recorded = recorded ||
                   (made && made->hwFgName() == g.value->name() && config->flowTrackerConfig(n) &&
                    config->flowTrackerConfig(n)->fgConfig(r.key));
      }
      if (!recorded) fail("hardware group " + g.value->name() + " of " + n + " has no flow group");
    }
  }
  for (auto const& e : config->flowTrackerConfigAll()) {
    std::string const& n = e.key;
    if (hw.hwFtConfig(n)) continue;
    auto const st = status->ftStatus(n);
    bool const waiting =
        st && !st->active() && st->inactiveReason() == FlowTracking::flowTrackerLimitReached;
    if (enabled ? !waiting : st && !waiting) fail("tracker " + n + " neither admitted nor waiting");
  }
  for (auto const& e : status->ftStatusAll()) {
    if (!config->flowTrackerConfig(e.key)) fail("status of unconfigured tracker " + e.key);
  }
  for (auto const& e : root->ftConfigSmAll()) {
    if (hw.hwFtConfig(e.key) != e.value->hwFtConfig()) fail("machine of " + e.key + " outlives it");
  }
  for (auto const& e : root->ftIdToNameMapAll()) {
    auto const owner = hw.hwFtConfig(e.value->ftName());
    if (!owner || owner->ftId() != e.key) fail("id entry of " + e.value->ftName() + " outlives it");
  }
  auto hasStatus = [&](IntfId const& id) {
    return ethDir->intfStatus(id) || lagDir->intfStatus(id) || subDir->intfStatus(id);
  };
  auto entries = [&](char const* word, auto const& all, auto const& bindingOf) {
    for (auto const& e : all) {
      auto const& tracker = e.value->ftConfig();
      std::string const what = std::string(word) + " entry of " + e.key.stringValue();
      if (!tracker || hw.hwFtConfig(tracker->name()) != tracker)
        fail(what + " outlives its tracker");
      auto const binding = bindingOf(e.key);
      if (!enabled || !binding || !tracker || binding->ftName() != tracker->name()) {
        fail(what + " not bound so");
      }
    }
  };
  entries("ingress", hw.hwIntfFtConfigAll(),
          [&](IntfId const& id) { return config->flowTrackerIntfConfig(id); });
  entries("egress", hw.hwEgressIntfFtConfigAll(),
          [&](IntfId const& id) { return config->flowTrackerEgressIntfConfig(id); });
  // Every interface here is up: each binding to an admitted tracker has its entry.
  if (enabled) {
    for (auto const& e : config->flowTrackerIntfConfigAll()) {
      if (hw.hwFtConfig(e.value->ftName()) && hasStatus(e.key) && !hw.hwIntfFtConfig(e.key)) {
        fail("ingress binding of " + e.key.stringValue() + " without its entry");
      }
    }
    for (auto const& e : config->flowTrackerEgressIntfConfigAll()) {
      if (hw.hwFtConfig(e.value->ftName()) && hasStatus(e.key) && !hw.hwEgressIntfFtConfig(e.key)) {
        fail("egress binding of " + e.key.stringValue() + " without its entry");
      }
    }
  }
  auto qualifies = [&](IntfId const& id) {
    auto const in = config->flowTrackerIntfConfig(id);
    auto const out = config->flowTrackerEgressIntfConfig(id);
    return enabled && hasStatus(id) &&
           ((in && hw.hwFtConfig(in->ftName())) || (out && hw.hwFtConfig(out->ftName())));
  };
  auto machines = [&](auto const& all) {
    for (auto const& e : all) {
      if (!qualifies(e.key)) fail("machine of interface " + e.key.stringValue() + " outlives it");
    }
  };
  machines(root->ethIntfStatusSmAll());
  machines(root->lagIntfStatusSmAll());
  machines(root->subIntfStatusSmAll());
  for (auto const& e : root->namquestRequest()->requestAll()) {
    std::string const& host = e.key;
    std::string const owner = host.rfind("collector-", 0) == 0 ? host.substr(10) : "";
    if (!root->ftConfigSm(owner)) fail("host-name request " + host + " outlives its tracker");
  }
  return out;
}

// What the agent does from inside an operation; `x` is the tracker the call is for, or "t".
struct Edit {
  char const* name;
  std::function<void(Rig&, std::string const& x)> apply;
};

std::vector<Edit> const edits = {
    {"removes the tracker",
     [](Rig& r, std::string const& x) { r.config->flowTrackerConfigDel(x); }},
    {"configures the tracker anew",
     [](Rig& r, std::string const& x) {
       r.config->flowTrackerConfigDel(x);
       r.configure(x);
     }},
    {"configures the tracker anew with another exporter",
     [](Rig& r, std::string const& x) {
       r.config->flowTrackerConfigDel(x);
       r.configure(x, "f");
     }},
    {"removes the tracker and configures it anew from the query its removal asks",
     [](Rig& r, std::string const& x) {
       r.nextQuery = [&r, x] { r.configure(x, "f"); };
       r.config->flowTrackerConfigDel(x);
     }},
    {"disables the configuration", [](Rig& r, std::string const&) { r.config->enabledIs(false); }},
    {"unbinds an interface",
     [](Rig& r, std::string const&) { r.config->flowTrackerIntfConfigDel(intf("Ethernet1")); }},
    {"adds a tracker", [](Rig& r, std::string const&) { r.configure("w"); }},
    {"lowers the tracker limit",
     [](Rig& r, std::string const&) { r.capabilities->maxFlowTrackersIs(1); }},
};

// An operator's step: what comes before it, with no edit, and the step itself.
struct Step {
  char const* name;
  std::function<void(Rig&)> before;
  std::function<void(Rig&)> step;
};

void started(Rig& r) { r.start(); }
void enabled(Rig& r) {
  r.start();
  r.enable();
}

std::vector<Step> const steps = {
    {"the configuration is enabled", started, [](Rig& r) { r.enable(); }},
    {"the agent starts on an enabled configuration", [](Rig& r) { r.config->enabledIs(true); },
     [](Rig& r) { r.start(); }},
    {"a tracker is removed", enabled, [](Rig& r) { r.config->flowTrackerConfigDel("t"); }},
    {"the configuration is disabled", enabled, [](Rig& r) { r.config->enabledIs(false); }},
    {"the agent shuts down",
     [](Rig& r) {
       enabled(r);
       r.config->enabledIs(false);
     },
     [](Rig& r) { r.root->handleShutdown(nullptr); }},
    {"a second root adopts the hardware",
     [](Rig& r) {
       enabled(r);
       r.settle();
       r.build();
     },
     [](Rig& r) { r.start(); }},
    {"interface status entries go and return", enabled,
     [](Rig& r) {
       r.ethDir->intfStatusDel(intf("Ethernet2"));
       r.lagDir->intfStatusDel(intf("Port-Channel1"));
       r.subDir->intfStatusDel(intf("Ethernet1.100"));
       Rig::up(r.ethDir->intfStatusIs(intf("Ethernet2")));
       Rig::up(r.lagDir->intfStatusIs(intf("Port-Channel1")));
       Rig::up(r.subDir->intfStatusIs(intf("Ethernet1.100")));
       // An entry of another kind in the Ethernet directory goes where its id sends it.
       Rig::up(r.ethDir->intfStatusIs(intf("Port-Channel1")));
     }},
    {"interfaces are bound anew", enabled,
     [](Rig& r) {
       r.config->flowTrackerIntfConfigDel(intf("Ethernet3"));
       r.bind("Ethernet3", "t", false);
       r.config->flowTrackerEgressIntfConfigDel(intf("Ethernet1.100"));
       r.bind("Ethernet1.100", "u", true);
       r.config->flowTrackerIntfConfigDel(intf("Port-Channel1"));
     }},
    {"global settings change", enabled,
     [](Rig& r) {
       r.config->hwOffloadIpv4Is(true);
       r.config->hwOffloadIpv6Is(true);
       r.config->minSamplesBeforeHwOffloadIs(7);
       r.config->encapIs(FlowTracking::encapVxlan);
       r.config->filterIs(FlowTracking::FilterType(1));
       r.config->swExportIs(false);
     }},
    {"capabilities change", enabled,
     [](Rig& r) {
       r.capabilities->flowTrackingSupportedIs(true);
       r.capabilities->hwOffloadIpv4SupportedIs(true);
       r.capabilities->hwOffloadIpv6SupportedIs(true);
       r.capabilities->swExportSupportedIs(false);
       r.capabilities->flowGroupConfigSupportedIs(false);
       r.capabilities->flowGroupConfigSupportedIs(true);
     }},
    {"flow groups change", enabled,
     [](Rig& r) {
       r.config->flowTrackerConfig("t")->fgConfig("g")->seqnoIs(6);
       r.config->flowTrackerConfig("u")->fgConfigDel("IPv4");
       r.config->flowTrackerConfig("v")->mplsExportIs(true);
     }},
    {"flow groups that share a number part",
     [](Rig& r) {
       enabled(r);
       // In "t" the second group finds the first one's hardware group under 50 by its
       // encapsulation; in "u" it takes the number over by its access list.
       auto const acl = FlowTracking::AccessList(1, "acl-h", Acl::aclTypeIpv4);
       auto const h = r.config->flowTrackerConfig("t")->fgConfigIs("h");
       h->seqnoIs(5);
       h->ipAccessListIs(acl);
       h->encapTypeIs(FlowTracking::encapIpv4);
       auto const k = r.config->flowTrackerConfig("u")->fgConfigIs("h");
       k->seqnoIs(5);
       k->encapTypeIs(FlowTracking::encapIpv4);
       k->ipAccessListIs(acl);
     },
     [](Rig& r) {
       r.config->flowTrackerConfig("t")->fgConfigDel("g");
       r.config->flowTrackerConfig("u")->fgConfig("h")->seqnoIs(6);
     }},
    {"the limit drops trackers",
     [](Rig& r) {
       enabled(r);
       r.capabilities->maxFlowTrackersIs(1);
     },
     [](Rig& r) { r.root->handleShutdown(nullptr); }},
    {"a waiting tracker is admitted",
     [](Rig& r) {
       r.capabilities->maxFlowTrackersIs(2);
       enabled(r);
     },
     [](Rig& r) { r.config->flowTrackerConfigDel(r.hwTrackers().front()); }},
};

// Where an edit is made: in the first call from a place, before or after the call's body.
struct Case {
  Place place;
  bool after;
  Edit const* edit;
};

struct Outcome {
  std::vector<Place> places;  // in the order the step first reached them
  std::vector<std::string> violations;
};

// Runs `s` on a fresh switch; with `c`, makes its edit in the first call from its place.
Outcome run(Step const& s, Case const* c = nullptr) {
  Rig r;
  s.before(r);
  r.settle();
  Outcome out;
  std::set<Place> reached;
  bool done = false;
  r.root->onCall = [&](FlowTrackingTest::RootCall const& call) {
    Place const p{call.operation, call.site};
    bool const after = call.after;
    std::string const& tracker = call.tracker;
    if (reached.insert(p).second) out.places.push_back(p);
    if (r.nextQuery && p.op == "configEnabled/0" && !after) std::exchange(r.nextQuery, nullptr)();
    if (!c || done || after != c->after || p.op != c->place.op || p.site != c->place.site) return;
    done = true;
    c->edit->apply(r, tracker.empty() ? "t" : tracker);
  };
  s.step(r);
  r.settle();
  r.root->onCall = nullptr;
  out.violations = r.violations();
  if (c) {
    EXPECT_TRUE(done) << "the edit was not made";
  }
  return out;
}

void PrintTo(Step const& s, std::ostream* os) { *os << s.name; }

class EveryHook : public ::testing::TestWithParam<Step> {};

TEST_P(EveryHook, EditsLeaveAnExplainedState) {
  Step const& s = GetParam();
  Outcome const plain = run(s);
  ASSERT_THAT(plain.violations, ::testing::IsEmpty());
  // The places that call an operation are numbered in the order the step first reaches them.
  std::map<std::string, int> counted;
  std::size_t cases = 0;
  for (auto const& p : plain.places) {
    int const number = ++counted[p.op];
    for (bool after : {false, true}) {
      for (auto const& e : edits) {
        Case const c{p, after, &e};
        EXPECT_THAT(run(s, &c).violations, ::testing::IsEmpty())
            << p.op << " called from place " << number << (after ? ", after its body," : ",") << " "
            << e.name;
        ++cases;
      }
    }
  }
  RecordProperty("cases", int(cases));
}

// A query is asked again while its call lets a change arrive; an agent that changes the
// configuration at every call still gets an answer, the one of the eighth call.
TEST(SettledQuery, IsAskedAgainAFewTimesAtMost) {
  Rig r;
  enabled(r);
  r.settle();
  int calls = 0;
  bool changing = false;
  r.root->onCall = [&](FlowTrackingTest::RootCall const& call) {
    if (std::string(call.operation) != "configEnabled/0" || call.after) return;
    ++calls;
    if (changing) r.config->hwOffloadIpv4Is(!r.config->hwOffloadIpv4());
  };
  r.config->sampleRateIs(5000);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.hwConfig->sampleRate(), 5000u);
  calls = 0;
  changing = true;
  r.config->sampleRateIs(6000);
  r.root->onCall = nullptr;
  EXPECT_EQ(calls, 8);
  EXPECT_EQ(r.hwConfig->sampleRate(), 6000u);
}

// The steps reach every operation.
TEST(EveryHookReached, ByTheSteps) {
  std::set<std::string> ops;
  for (auto const& s : steps) {
    for (auto const& p : run(s).places) ops.insert(p.op);
  }
  auto const& all = FlowTrackingTest::ReportingRoot::operations();
  for (auto const& op : all) EXPECT_TRUE(ops.count(op)) << op << " is never reached";
  EXPECT_EQ(ops.size(), all.size());
}

INSTANTIATE_TEST_SUITE_P(, EveryHook, ::testing::ValuesIn(steps), [](auto const& info) {
  return FlowTrackingTest::camelCase(info.param.name);
});

}  // namespace
