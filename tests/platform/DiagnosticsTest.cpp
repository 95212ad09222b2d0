/*
 * Exercises logging and tracing from call to output: settings and arguments go in through handles,
 * and the finished text is read back from capturing sinks or from a dumped ring. Sinks, the log
 * clock and trace levels are process-wide state, so fixtures install their own sink before a test
 * and put the previous one back afterwards. A hand-moved clock makes rate limits exact, and a
 * replaced operator new counts allocations. The last test runs several threads over the same
 * handles, ring and rate limit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/diagnostics/Blinkrec.h"
#include "platform/diagnostics/Duorec.h"
#include "platform/diagnostics/LogHandle.h"
#include "platform/diagnostics/TraceHandle.h"
#include "platform/entity/Value.h"

// Every allocation of the test binary is counted, so that a test can show that a piece of code
// allocates nothing.
namespace {
// Relaxed increments are enough because only the total matters and no other data is published
// through it. Tests compare differences, never absolute values, since start-up and the test
// framework allocate too.
std::atomic<std::uint64_t> allocations{0};
}

// The default array and nothrow forms end up here as well, so they are counted. malloc(0) may
// return null, which would look like exhaustion, so an empty request asks for one byte.
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Not inlined: g++ would otherwise see free() meet a pointer from operator new and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using ::testing::ElementsAre;

// The expected texts show how such a value is displayed: Port(4739) becomes Value('Test::Port', **
// {'number': 4739}). The constructor relies on ZAMO_FIELD to declare number_.
class Port {
  ZAMO_VALUE(Port, "Test::Port");
  ZAMO_FIELD(unsigned, number);

 public:
  Port() = default;
  explicit Port(unsigned n) : number_(n) {}
};

struct IntfName {
  std::string name;
};
// Must stay in the namespace of IntfName: library templates find it by argument-dependent lookup.
// IntfName{"3/1"} is thereby logged as Ethernet3/1.
std::string zamoDisplay(IntfName const& i) { return "Ethernet" + i.name; }

// The value 26 has a hexadecimal form that differs from its decimal one, so a test can tell which
// was printed.
enum class Direction : std::uint8_t { ingress = 1, egress = 26 };

struct Logged {
  std::string id;
  int severity;
  std::string text;
  bool operator==(Logged const&) const = default;
};

// Writers may come from several threads, so the lock covers each append, and lines() hands out a
// copy that stays valid while more lines arrive.
class CaptureLog : public Zamo::LogSink {
 public:
  void write(Zamo::LogHandle const& h, std::string const& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back({h.id(), h.severity(), text});
  }
  std::vector<Logged> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Takes no lock itself: lines() does, and std::mutex cannot be locked twice by the same thread.
  std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (auto const& l : lines()) t.push_back(l.text);
    return t;
  }

 private:
  std::mutex mutex_;
  std::vector<Logged> lines_;
};

// A plain double, so it may be changed only while no other thread is logging.
double fakeNow = 0;
Zamo::Seconds fakeClock() { return Zamo::Seconds(fakeNow); }

// The setters return what they replace, which is how the previous sink and clock are kept for
// TearDown. Restoring them matters because capture dies with the fixture and must not remain
// installed. Time restarts at 1000 for each test.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink_ = Zamo::logSinkIs(&capture);
    previousClock_ = Zamo::logClockIs(&fakeClock);
    fakeNow = 1000;
  }
  void TearDown() override {
    Zamo::logSinkIs(previousSink_);
    Zamo::logClockIs(previousClock_);
  }
  CaptureLog capture;

 private:
  Zamo::LogSink* previousSink_ = nullptr;
  Zamo::LogClock previousClock_ = nullptr;
};

// The settings that the library's own handles carry.
Zamo::LogHandle trackerActive("FLOWTRACKING_TRACKER_ACTIVE", Zamo::LogSeverity(6),
                              "%s flow tracker %s is active on interface %s for %s direction.",
                              "Flow tracker is active on an interface for the specified direction.",
                              Zamo::NoActionRequired, Zamo::Seconds(0.0), 1.0, 0, 0);

TEST_F(LogTest, FillsTheFormatWithDisplayTextsInOrder) {
  Zamo::log(trackerActive, std::string("ipfix"), "ft1", IntfName{"3/1"}, "ingress");
  Zamo::LogHandle collector("COLLECTOR", Zamo::logWarning, "%s collector %s port %s is %s.", "x",
                            "y", Zamo::Seconds(0), 1.0, 0, 0);
  // Covers arguments that are not strings: unsigned, negative, a value type, and a bool, which is
  // displayed as True.
  Zamo::log(collector, 7u, -3, Port(4739), true);
  EXPECT_THAT(capture.lines(),
              ElementsAre(Logged{"FLOWTRACKING_TRACKER_ACTIVE", 6,
                                 "ipfix flow tracker ft1 is active on interface Ethernet3/1 for "
                                 "ingress direction."},
                          Logged{"COLLECTOR", 4,
                                 "7 collector -3 port Value('Test::Port', ** {'number': 4739}) is "
                                 "True."}));
  EXPECT_EQ(trackerActive.recommendedAction(), Zamo::NoActionRequired);
}

TEST_F(LogTest, ArgumentsAreNeverReadAsFormats) {
  struct Case {
    char const* format;
    std::vector<std::string> args;
    char const* expected;
  };
  // Only %s consumes an argument and %% yields one percent sign; other sequences such as %d or a
  // lone % are copied unchanged. Missing arguments become empty text and surplus ones are dropped.
  // Inserted text is not scanned again, so an argument containing %s stays as it is.
  Case const cases[] = {
      {"name %s.", {"%s%n%x%%"}, "name %s%n%x%%."},
      {"%s and %s and %s", {"a"}, "a and  and "},
      {"%s only", {"a", "b", "c"}, "a only"},
      {"100%% of %s", {"ports"}, "100% of ports"},
      {"%d %n %", {"a"}, "%d %n %"},
      {"no placeholders", {}, "no placeholders"},
  };
  for (auto const& c : cases) {
    Zamo::LogHandle h("ID", Zamo::logInfo, c.format, "", "", Zamo::Seconds(0), 1.0, 0, 0);
    std::vector<Zamo::FormatArg> args;
    for (auto const& a : c.args) args.push_back({a, {}});
    EXPECT_TRUE(h.write(args));
    EXPECT_EQ(capture.lines().back().text, c.expected) << c.format;
  }
}

// The clock stands still here, so no credit could ever come back; 500 messages pass because an
// interval of zero turns the limit off.
TEST_F(LogTest, LibrarySettingsNeverHoldAMessageBack) {
  for (int i = 0; i < 500; ++i) Zamo::log(trackerActive, "ipfix", "ft1", "Ethernet1", "egress");
  EXPECT_EQ(capture.lines().size(), 500u);
}

TEST_F(LogTest, RateLimitCountsPerLeadingArgumentsAndRefills) {
  // Two messages per ten seconds for each first argument.
  Zamo::LogHandle h("LIMITED", Zamo::logInfo, "%s %s", "", "", Zamo::Seconds(10), 2.0, 1, 0);
  Zamo::log(h, "a", "1");
  Zamo::log(h, "a", "2");
  Zamo::log(h, "a", "3");  // held back: the same leading argument
  Zamo::log(h, "b", "1");
  // Two credits per ten seconds is 0.2 per second, so 4.9 seconds bring 0.98 of a credit and the
  // next 0.1 completes it. Later, 60 seconds would bring 12, but the balance is capped at two, so
  // only 7 and 8 of the last four pass.
  fakeNow += 4.9;
  Zamo::log(h, "a", "4");  // less than one credit has come back
  fakeNow += 0.1;
  Zamo::log(h, "a", "5");  // five seconds: one credit
  Zamo::log(h, "a", "6");
  fakeNow += 60;
  for (int i = 0; i < 4; ++i) Zamo::log(h, "a", std::to_string(7 + i));  // refilled to two only
  EXPECT_THAT(capture.texts(), ElementsAre("a 1", "a 2", "b 1", "a 5", "a 7", "a 8"));
}

TEST_F(LogTest, RateLimitWithoutKeyArgumentsCoversTheHandleAndForgetsOldKeys) {
  Zamo::LogHandle whole("WHOLE", Zamo::logInfo, "%s", "", "", Zamo::Seconds(1), 1.0, 0, 0);
  Zamo::log(whole, "a");
  Zamo::log(whole, "b");
  EXPECT_THAT(capture.texts(), ElementsAre("a"));

  // A table of two keys: a third key pushes out the one used longest ago.
  Zamo::LogHandle small("SMALL", Zamo::logInfo, "%s", "", "", Zamo::Seconds(100), 1.0, 1, 2);
  // x is used at 1000 and y at 1001, so z displaces x. Had x been remembered, one second would
  // have returned just 0.01 of a credit and its second message would be held back.
  Zamo::log(small, "x");
  fakeNow += 1;
  Zamo::log(small, "y");
  Zamo::log(small, "z");
  Zamo::log(small, "y");  // still remembered, held back
  Zamo::log(small, "x");  // forgotten, so it passes again
  EXPECT_THAT(capture.texts(), ElementsAre("a", "x", "y", "z", "x"));
}

TEST_F(LogTest, RejectsBadSettingsAndRestoresTheSink) {
  EXPECT_THROW(Zamo::LogHandle("X", Zamo::LogSeverity(8), "", "", "", Zamo::Seconds(0), 1, 0, 0),
               Zamo::RangeException);
  EXPECT_THROW(Zamo::LogHandle("X", Zamo::logInfo, "", "", "", Zamo::Seconds(-1), 1, 0, 0),
               Zamo::RangeException);

  CaptureLog other;
  EXPECT_EQ(Zamo::logSinkIs(&other), &capture);
  Zamo::log(trackerActive, "a", "b", "c", "d");
  // The return value proves that other was installed, and the same call removes it before this
  // local sink goes out of scope.
  EXPECT_EQ(Zamo::logSinkIs(&capture), &other);
  EXPECT_EQ(other.lines().size(), 1u);
  EXPECT_TRUE(capture.lines().empty());
}

// Traces.

struct Traced {
  std::string facility;
  int level;
  std::string text;
  bool operator==(Traced const&) const = default;
};

// The text arrives as a view, so it is copied into a string that can outlive the call.
class CaptureTrace : public Zamo::TraceSink {
 public:
  void write(Zamo::TraceHandle const& h, int level, std::string_view text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back({h.facility(), level, std::string(text)});
  }
  std::vector<Traced> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<Traced> lines_;
};

// Only the sink is restored. Levels persist from test to test, which is why the tests use facility
// names of their own.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = Zamo::traceSinkIs(&capture); }
  void TearDown() override { Zamo::traceSinkIs(previous_); }
  CaptureTrace capture;

 private:
  Zamo::TraceSink* previous_ = nullptr;
};

// An empty dump gives an empty vector, so check for that before calling back() on the result. A
// recorded text containing a newline would count as two lines.
std::vector<std::string> dumpLines(Zamo::Blinkrec const& ring) {
  std::vector<std::string> lines;
  std::istringstream in(ring.dump());
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Facilities outlive a test; this starts one from all levels off.
void allLevelsOff(std::string const& facility) {
  for (int level = 0; level <= Zamo::traceLevelMax; ++level)
    Zamo::traceLevelIs(facility, level, false);
}

TEST_F(TraceTest, LevelsAreSwitchedPerFacility) {
  allLevelsOff("QuietFacility");
  Zamo::traceLevelIs("EarlyFacility", 2, true);  // before any handle exists
  Zamo::TraceHandle early("EarlyFacility", false);
  Zamo::TraceHandle quiet("QuietFacility", false);
  Zamo::TraceHandle loud("LoudFacility", true);
  // The level set in advance survives construction: passing false to the handle does not clear it.
  EXPECT_TRUE(early.traceable(2));
  EXPECT_FALSE(early.traceable(3));
  for (int level = 0; level <= 9; ++level) {
    EXPECT_FALSE(quiet.traceable(level));
    EXPECT_TRUE(loud.traceable(level));
  }
  Zamo::traceLevelIs("QuietFacility", 9, true);
  Zamo::traceLevelIs("LoudFacility", 0, false);
  EXPECT_TRUE(quiet.traceable(9));
  EXPECT_TRUE(Zamo::traceLevel("QuietFacility", 9));
  EXPECT_FALSE(loud.traceable(0));
  EXPECT_TRUE(loud.traceable(1));
  EXPECT_TRUE(Zamo::TraceHandle("QuietFacility", false).traceable(9));  // one facility, one state
  // Asking about a level outside 0 to 9 just answers false, whereas setting one throws.
  EXPECT_FALSE(loud.traceable(10));
  EXPECT_FALSE(loud.traceable(-1));
  EXPECT_FALSE(Zamo::traceLevel("NoSuchFacility", 1));
  EXPECT_THROW(Zamo::traceLevelIs("LoudFacility", 10, true), Zamo::RangeException);
}

TEST_F(TraceTest, TraceGoesToTheFacilityAndTheRing) {
  Zamo::TraceHandle h("DualFacility", false);
  Zamo::traceLevelIs("DualFacility", 4, true);
  ZAMO_TRACE(h, 4, "FgConfigSm::handleAccessList %s %x", std::string("acl1"), 255u);
  ZAMO_TRACE(h, 3, "decision %s", "not traced");
  EXPECT_THAT(capture.lines(),
              ElementsAre(Traced{"DualFacility", 4, "FgConfigSm::handleAccessList acl1 ff"}));
  // The process ring is shared by the whole binary and may hold earlier lines, so only the newest
  // one is compared.
  EXPECT_EQ(dumpLines(Zamo::Blinkrec::process()).back(),
            "DualFacility 4 FgConfigSm::handleAccessList acl1 ff");

  Zamo::Blinkrec ring(4);
  // 26 is 1a in hexadecimal, from 1 * 16 + 10, so the enum is printed as its number and not as a
  // character.
  Zamo::Duorec(h, ring).trace(4, "%s=%x", "key", Direction::egress);
  EXPECT_THAT(dumpLines(ring), ElementsAre("DualFacility 4 key=1a"));
}

TEST_F(TraceTest, PlaceholdersTakeArgumentsInTurn) {
  Zamo::TraceHandle h("FormatFacility", true);
  Zamo::Blinkrec ring(16);
  Zamo::Duorec d(h, ring);
  // Negative numbers print in the width of their own type: int -1 gives eight f digits, and int8_t
  // -2 gives fe, which is 256 - 2.
  d.trace(1, "%x %x %x %x", 0, -1, std::uint64_t(~0ull), std::int8_t(-2));
  d.trace(1, "%x %s %x", "text", 26, Port(1));
  // With one argument for three placeholders, the other two become empty and their separating
  // spaces remain, hence the two trailing spaces in the expected line.
  d.trace(1, "%s %x %s", "arg%x%s");
  d.trace(1, "left %s", "a", "b");
  EXPECT_THAT(dumpLines(ring),
              ElementsAre("FormatFacility 1 0 ffffffff ffffffffffffffff fe",
                          "FormatFacility 1 text 26 Value('Test::Port', ** "
                          "{'number': 1})",
                          "FormatFacility 1 arg%x%s  ", "FormatFacility 1 left a"));
}

int evaluated = 0;
std::string expensive() {
  ++evaluated;
  // Long enough not to fit a small-string buffer, so evaluating this is sure to allocate.
  return std::string(200, 'x');
}

TEST_F(TraceTest, ALineWhoseLevelIsOffEvaluatesAndAllocatesNothing) {
  allLevelsOff("OffFacility");
  Zamo::TraceHandle h("OffFacility", false);
  evaluated = 0;
  Zamo::traceLevelIs("OffFacility", 3, true);
  // Read after the level is set, so that allocations made by the set-up stay out of the
  // difference. Level 3 is on while 4 is off, so having another level enabled must not cause the
  // arguments to be evaluated.
  std::uint64_t before = allocations.load();
  for (int i = 0; i < 100; ++i) {
    ZAMO_TRACE(h, 4, "FgConfigSm::handleAccessList %s %x %s", expensive(), i,
               std::string(100, 'y'));
  }
  EXPECT_EQ(allocations.load() - before, 0u);
  EXPECT_EQ(evaluated, 0);
  ZAMO_TRACE(h, 3, "on %s", expensive());
  EXPECT_EQ(evaluated, 1);
  EXPECT_GT(allocations.load() - before, 0u);  // the count does see allocations
}

TEST(Blinkrec, KeepsTheNewestLinesOldestFirstInFixedMemory) {
  Zamo::Blinkrec ring(3, 16);
  EXPECT_EQ(ring.dump(), "");
  std::uint64_t before = allocations.load();
  for (int i = 1; i <= 5; ++i) ring.record("F", 2, "line-");
  ring.record("F", 2, "a line longer than its slot");
  ring.record("Facility", 9, "x");
  EXPECT_EQ(allocations.load() - before, 0u);
  // The 16 characters of a slot include facility and level: "F 2 " takes 4, which leaves 12 for "a
  // line longe". Seven records in three slots leave the last three.
  EXPECT_THAT(dumpLines(ring), ElementsAre("F 2 line-", "F 2 a line longe", "Facility 9 x"));
  std::ostringstream os;
  ring.dump(os);
  EXPECT_EQ(os.str(), ring.dump());
  EXPECT_THROW(Zamo::Blinkrec(0, 16), Zamo::RangeException);
  EXPECT_THROW(Zamo::Blinkrec(4, 0), Zamo::RangeException);
}

TEST(Blinkrec, OverwritesInOrder) {
  Zamo::Blinkrec ring(3);
  for (int i = 1; i <= 7; ++i) ring.record("F", 1, std::to_string(i));
  EXPECT_THAT(dumpLines(ring), ElementsAre("F 1 5", "F 1 6", "F 1 7"));
}

// Several threads trace, log and switch levels at once; ThreadSanitizer watches the run.
TEST_F(TraceTest, ThreadsShareTheRingTheLevelsAndTheRateLimit) {
  CaptureLog logs;
  Zamo::LogSink* previousLog = Zamo::logSinkIs(&logs);
  Zamo::LogClock previousClock = Zamo::logClockIs(&fakeClock);
  // The fake clock does not move during the run, so the five credits are never refilled. With no
  // key arguments, the 4 * 500 calls share them and exactly five messages pass.
  Zamo::LogHandle limited("SHARED", Zamo::logInfo, "%s", "", "", Zamo::Seconds(3600), 5.0, 0, 0);

  Zamo::TraceHandle h("ThreadFacility", false);
  Zamo::traceLevelIs("ThreadFacility", 1, true);
  Zamo::Blinkrec ring(64, 32);
  std::atomic<bool> stop{false};
  std::thread toggler([&] {
    for (bool on = false; !stop.load(); on = !on) Zamo::traceLevelIs("ThreadFacility", 2, on);
  });
  std::vector<std::thread> tracers;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads are already running.
    tracers.emplace_back([&, t] {
      Zamo::Duorec d(h, ring);
      for (int i = 0; i < 500; ++i) {
        d.trace(1, "thread %s line %s", t, i);
        d.trace(2, "maybe %s", i);
        Zamo::log(limited, t);
      }
    });
  }
  // The tracers are joined before stop is set, so level 2 keeps switching for as long as they
  // trace.
  for (auto& t : tracers) t.join();
  stop = true;
  toggler.join();

  auto lines = dumpLines(ring);
  EXPECT_EQ(lines.size(), 64u);
  for (auto const& l : lines) {
    EXPECT_THAT(l,
                testing::AnyOf(testing::MatchesRegex("ThreadFacility 1 thread [0-3] line [0-9]+"),
                               testing::MatchesRegex("ThreadFacility 2 maybe [0-9]+")));
  }
  // Level 1 stays on and gives 4 * 500 = 2000 lines; how many level 2 lines join them depends on
  // timing, so this is a lower bound.
  EXPECT_GE(capture.lines().size(), 2000u);
  EXPECT_EQ(logs.lines().size(), 5u);
  // This fixture restores only the trace sink, so the log sink and clock are put back by hand
  // before logs is destroyed.
  Zamo::logSinkIs(previousLog);
  Zamo::logClockIs(previousClock);
}

}  // namespace
