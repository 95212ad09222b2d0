// What a running switch's flow groups come to, change by change, is what a fresh start over the
// same configuration builds: when two flow groups that shared a hardware number part, and when a
// reserved group is written field by field.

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

// Two flow groups of tracker t whose IPv6 lists with the IPv6 encapsulation ask for the hardware
// number 401, each with settings of its own. The first is there from the start; the second
// arrives either by its encapsulation, which finds the first one's hardware group and keeps it,
// or by its access list, which takes the number over. Then one of the two leaves the number.
struct Parting {
  char const* how;
  std::function<void(Tracker&, std::string const& leaver)> leave;
  bool reservedFirst = false;  // the first is the reserved group "IPv6", numbered 401
};

struct PartingCase {
  Parting parting;
  bool byAccessList;
  bool firstLeaves;
};

void PrintTo(PartingCase const& c, std::ostream* os) {
  *os << (c.parting.reservedFirst ? "with the reserved group, " : "") << c.parting.how << ", "
      << (c.firstLeaves ? "the first" : "the second") << " leaving, the second arriving by its "
      << (c.byAccessList ? "access list" : "encapsulation");
}

class SharedNumber : public ::testing::TestWithParam<PartingCase> {};

TEST_P(SharedNumber, WhatStaysIsWhatAFreshStartBuilds) {
  auto const& c = GetParam();
  std::string const first = c.parting.reservedFirst ? "IPv6" : "g1";
  Model m = base();
  Tracker& t = m.trackers["t"];
  t.groupsCommitted = true;
  Group& g1 = t.groups[first];
  g1.seqno = c.parting.reservedFirst ? 401 : 40;
  g1.acl6 = "acl-g1";
  g1.encaps = {2};
  g1.exporters = {"e0"};
  g1.mirror.session = "m1";
  g1.committed = true;
  Switch sw(m.limits, false);
  sw.sync(m);
  sw.start(m);
  sw.drain();

  Group g2;
  g2.seqno = 40;
  g2.encaps = {2};
  g2.exporters = {"e1"};
  g2.mirror.session = "m2";
  g2.committed = true;
  if (c.byAccessList) {
    t.groups["g2"] = g2;
    sw.sync(m);
    sw.drain();
  }
  g2.acl6 = "acl-g2";
  t.groups["g2"] = g2;
  sw.sync(m);
  // A session commits the group it changed.
  for (bool committed : {false, true}) {
    t.groups["g2"].committed = committed;
    sw.sync(m);
  }
  sw.drain();
  auto const hwFt = sw.hwConfig->hwFtConfig("t");
  ASSERT_TRUE(hwFt);
  auto const before = hwFt->hwFgConfig(401);
  ASSERT_TRUE(before);
  std::string const bearer = c.byAccessList ? "g2" : first;
  ASSERT_EQ(before->name(), bearer == "IPv6" ? "IPv6" : bearer + "-IPv6");
  std::uint32_t const genIdBefore = before->genId();

  std::string const leaver = c.firstLeaves ? first : "g2";
  c.parting.leave(t, leaver);
  sw.sync(m);
  sw.drain();
  EXPECT_EQ(groups(sw), freshGroups(m));

  // The one that stays is committed. When the group bore the name of the one that left, the
  // stayer's is built anew and starts from the generation a fresh start gives it; otherwise it
  // keeps its group, which moves on by one generation when the one that left had written on it.
  auto const after = hwFt->hwFgConfig(401);
  ASSERT_TRUE(after);
  if (leaver == bearer) {
    EXPECT_NE(after, before);
    EXPECT_EQ(after->genId(), 1u);
  } else {
    EXPECT_EQ(after, before);
    EXPECT_EQ(after->genId(), genIdBefore + (c.byAccessList ? 0 : 1));
  }
}

Parting const removal{"removal", [](Tracker& t, std::string const& g) { t.groups.erase(g); }};

std::vector<PartingCase> partings() {
  std::vector<Parting> const ways{
      removal,
      {"its encapsulation removed",
       [](Tracker& t, std::string const& g) { t.groups[g].encaps.clear(); }},
      {"its access list removed",
       [](Tracker& t, std::string const& g) { t.groups[g].acl6.clear(); }},
      {"a new sequence number", [](Tracker& t, std::string const& g) { t.groups[g].seqno = 41; }},
  };
  std::vector<PartingCase> out;
  for (auto const& way : ways)
    for (bool byAccessList : {false, true})
      for (bool firstLeaves : {false, true}) out.push_back({way, byAccessList, firstLeaves});
  // A reserved group takes no other change than its removal.
  Parting reserved = removal;
  reserved.reservedFirst = true;
  for (bool byAccessList : {false, true})
    for (bool firstLeaves : {false, true}) out.push_back({reserved, byAccessList, firstLeaves});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Partings, SharedNumber, ::testing::ValuesIn(partings()));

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
