// What a running switch's flow groups come to, change by change, is what a fresh start over the
// same configuration builds: when a reserved group is written field by field.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/system/Model.h"
#include "tests/system/Switch.h"

namespace {

using namespace FlowTrackingSim;

template <class Collection>
std::string names(Collection const& c) {
  std::set<std::string> sorted;
  for (auto const& e : c) {
    if constexpr (requires { e.value.name(); })
      sorted.insert(e.value.name());
    else
      sorted.insert(e);
  }
  std::string out;
  for (auto const& n : sorted) out += (out.empty() ? "" : ",") + n;
  return "{" + out + "}";
}

// Tracker t's hardware flow groups with everything a flow group sets on them, and the record of
// the hardware groups made from each flow group: what does not depend on history.
std::string groups(Switch const& sw) {
  auto const hwFt = sw.hwConfig->hwFtConfig("t");
  if (!hwFt) return "no tracker";
  std::ostringstream out;
  std::map<std::uint32_t, Pellix::Ptr<HwFlowTracking::FgConfig>> byNumber;
  for (auto const& e : hwFt->hwFgConfigAll()) byNumber[e.key] = e.value;
  for (auto const& [q, g] : byNumber) {
    out << q << " " << g->name() << " encap " << g->encapFlags().value() << " mirror '"
        << g->mirrorConfig().sessionName() << "' acl " << names(g->accessListAll()) << " exp "
        << names(g->expNameAll()) << "\n";
  }
  std::map<std::string, std::map<std::uint32_t, std::string>> records;
  for (auto const& e : hwFt->hwFgConfigMapAll()) {
    auto& made = records[e.key];
    for (auto const& r : e.value->hwFgNameAndSeqnoAll()) made[r.key] = r.value.hwFgName();
  }
  for (auto const& [fg, made] : records) {
    out << "record " << fg << ":";
    for (auto const& [q, n] : made) out << " " << q << " " << n;
    out << "\n";
  }
  return out.str();
}

std::string freshGroups(Model const& m) {
  Switch fresh(m.limits, false);
  fresh.sync(m);
  fresh.start(m);
  fresh.drain();
  return groups(fresh);
}

Model base() {
  Model m;
  m.enabled = true;
  m.mirroringSupported = true;
  m.trackers["t"];
  return m;
}

// The reserved group "IPv4" as an agent writes it into tracker t, one field after the other.
struct FieldOrder {
  char const* what;
  bool beforeTheTracker;  // written while the configuration is disabled, which is enabled last
  std::vector<std::function<void(FlowTracking::FlowGroup&)>> writes;
};

void PrintTo(FieldOrder const& o, std::ostream* os) { *os << o.what; }

class ReservedGroupWritten : public ::testing::TestWithParam<FieldOrder> {};

// What the fields come to: the number it takes first, the IPv4 encapsulation, an exporter and a
// mirror session.
Model reservedModel() {
  Model m = base();
  Group& g = m.trackers["t"].groups["IPv4"];
  g.seqno = 1000;
  g.encaps = {1};
  g.exporters = {"e0"};
  g.mirror.session = "m1";
  return m;
}

TEST_P(ReservedGroupWritten, GetsItsHardwareGroupAsAFreshStartBuildsIt) {
  Model m = base();
  m.enabled = !GetParam().beforeTheTracker;
  Switch sw(m.limits, false);
  sw.sync(m);
  sw.start(m);
  sw.drain();
  auto const g = sw.config->flowTrackerConfig("t")->fgConfigIs("IPv4");
  sw.drain();
  for (auto const& write : GetParam().writes) {
    write(*g);
    sw.drain();
  }
  sw.config->enabledIs(true);
  sw.drain();
  auto const want = freshGroups(reservedModel());
  ASSERT_NE(want.find("1000 IPv4"), std::string::npos) << want;
  EXPECT_EQ(groups(sw), want);
}

void seqno(FlowTracking::FlowGroup& g) { g.seqnoIs(1000); }
void encap(FlowTracking::FlowGroup& g) { g.encapTypeIs(FlowTracking::encapIpv4); }
void noEncap(FlowTracking::FlowGroup& g) { g.encapTypeDel(FlowTracking::encapIpv4); }
void exporter(FlowTracking::FlowGroup& g) { g.expNameIs("e0"); }
void mirror(FlowTracking::FlowGroup& g) { g.mirrorConfigIs(mirrorConfig(Mirroring{"m1"})); }

INSTANTIATE_TEST_SUITE_P(
    Orders, ReservedGroupWritten,
    ::testing::Values(
        FieldOrder{"before the tracker", true, {seqno, encap, exporter, mirror}},
        FieldOrder{"after the tracker", false, {seqno, encap, exporter, mirror}},
        FieldOrder{"after the tracker, the number last", false, {encap, exporter, mirror, seqno}},
        FieldOrder{
            "with a later number, refused",
            false,
            {seqno, encap, exporter, mirror, [](FlowTracking::FlowGroup& g) { g.seqnoIs(2000); }}},
        FieldOrder{"with the encapsulation removed and added again",
                   false,
                   {encap, noEncap, encap, seqno, exporter, mirror, noEncap, encap}}));

}  // namespace
