#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/entity/Input.h"
#include "platform/entity/Reflection.h"
#include "platform/resolver/NamquestSm.h"
#include "platform/resolver/ResolutionRecord.h"
#include "platform/resolver/ResolutionRecordDir.h"
#include "platform/resolver/ResolutionRequestDir.h"
#include "platform/resolver/TristateU32.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace {

using namespace std::chrono_literals;
using Namquest::NamquestSm;
using Namquest::ResolutionRecord;
using Namquest::ResolutionRecordDir;
using Namquest::ResolutionRequestDir;

// The record as a watcher of `valid` reads it: "valid 10.0.0.1 2001:db8::1" or "invalid -3 ...".
std::string snapshot(ResolutionRecord const& r) {
  std::vector<std::string> addrs;
  for (auto const& a : r.ipAddressAll()) addrs.push_back(a.stringValue());
  for (auto const& a : r.ip6AddressAll()) addrs.push_back(a.stringValue());
  std::sort(addrs.begin(), addrs.end());
  std::string out = r.valid() ? "valid" : "invalid " + std::to_string(r.errorNumber());
  for (auto const& a : addrs) out += " " + a;
  return out;
}

// Watches one record the way a collector does, and notes every attribute written.
class RecordWatcher : public Zamo::PtrInterface {
 public:
  RecordWatcher(Pellix::Ptr<ResolutionRecord const> r, std::vector<std::string>* log)
      : log_(log), record_(this, std::move(r)) {}
  void handleValid() { log_->push_back(record_->name() + " " + snapshot(*record_)); }
  void handleError() { log_->push_back("errorNumber"); }
  void handleIp() { log_->push_back("ipAddress"); }
  void handleIp6() { log_->push_back("ip6Address"); }
  using dispatch =
      Zamo::Dispatch<Zamo::On<ResolutionRecord::validAttr, &RecordWatcher::handleValid>,
                     Zamo::On<ResolutionRecord::errorNumberAttr, &RecordWatcher::handleError>,
                     Zamo::On<ResolutionRecord::ipAddressAttr, &RecordWatcher::handleIp>,
                     Zamo::On<ResolutionRecord::ip6AddressAttr, &RecordWatcher::handleIp6>>;

 private:
  std::vector<std::string>* log_;
  Zamo::Input<ResolutionRecord const, dispatch> record_;
};

// Watches the record directory and puts a watcher on each record that appears.
class DirWatcher : public Zamo::PtrInterface {
 public:
  explicit DirWatcher(Pellix::Ptr<ResolutionRecordDir const> d) : dir_(this, std::move(d)) {}
  void handleRecord(std::string const& name) {
    if (auto r = dir_->record(name)) {
      log.push_back("+" + name + " " + snapshot(*r));
      watchers_.push_back(Zamo::create<RecordWatcher>(r, &log));
    } else {
      log.push_back("-" + name);
    }
  }
  using dispatch =
      Zamo::Dispatch<Zamo::On<ResolutionRecordDir::recordAttr, &DirWatcher::handleRecord>>;
  std::vector<std::string> log;

 private:
  Zamo::Input<ResolutionRecordDir const, dispatch> dir_;
  std::vector<Pellix::Ptr<RecordWatcher>> watchers_;
};

// Directories and a machine without an event loop: its task runs on this thread's scheduler.
struct Resolver {
  Pellix::Ptr<Vumo::TaskScheduler> scheduler = Vumo::TaskSchedulerRoot::findOrCreateScheduler();
  Pellix::Ptr<ResolutionRecordDir> records = Zamo::create<ResolutionRecordDir>("record");
  Pellix::Ptr<ResolutionRequestDir> requests = Zamo::create<ResolutionRequestDir>("request");
  Pellix::Ptr<DirWatcher> watcher = Zamo::create<DirWatcher>(records);
  Pellix::Ptr<NamquestSm> sm = NamquestSm::NamquestSmIs(records, requests);

  std::string state(std::string const& name) const {
    auto r = records->record(name);
    return r ? snapshot(*r) : "none";
  }
  void drain() { ASSERT_TRUE(scheduler->drain()); }
};

TEST(Resolver, LiteralsAndMalformedNamesAreAnsweredFromTheLoopWithoutAQuery) {
  struct Case {
    std::string name;
    std::string state;
  };
  std::string const huge(300, 'a');
  std::string const longLabel = std::string(64, 'b') + ".test";
  std::vector<Case> const cases = {
      {"10.0.0.1", "valid 10.0.0.1"},
      {"2001:DB8::1", "valid 2001:db8::1"},
      {"::ffff:10.0.0.2", "valid ::ffff:10.0.0.2"},
      {"", "invalid -2"},
      {"%s%s%n", "invalid -2"},
      {huge, "invalid -2"},
      {longLabel, "invalid -2"},
      {"two..dots", "invalid -2"},
      {"with space.test", "invalid -2"},
      {std::string("10.0.0.1\0.evil", 14), "invalid -2"},
      {"\xff\xfe.test", "invalid -2"},
      {"fe80::1%eth0", "invalid -2"},
  };
  Resolver r;
  for (auto const& c : cases) r.requests->requestIs(c.name, 1);
  // Nothing is written inside the requester's notification.
  EXPECT_EQ(r.records->recordAll().size(), 0u);
  r.drain();
  for (auto const& c : cases) EXPECT_EQ(r.state(c.name), c.state) << c.name.size();
  // Published invalid, filled, then made valid.
  EXPECT_EQ(
      std::vector<std::string>(r.watcher->log.begin(), r.watcher->log.begin() + 3),
      (std::vector<std::string>{"+10.0.0.1 invalid 0", "ipAddress", "10.0.0.1 valid 10.0.0.1"}));
  EXPECT_EQ(r.records->recordAll().size(), cases.size());
}

TEST(Resolver, WithdrawnRequestsDropTheirRecords) {
  Resolver r;
  r.requests->requestIs("10.0.0.1", 2);
  r.requests->requestIs("10.0.0.2", 1);
  r.requests->requestIs("waits.test", 1);  // no loop: stays unanswered
  r.drain();
  EXPECT_EQ(r.state("waits.test"), "invalid 0");
  r.requests->requestIs("10.0.0.1", 1);  // still requested
  r.requests->requestIs("10.0.0.2", 0);
  r.requests->requestDel("waits.test");
  r.drain();
  EXPECT_EQ(r.state("10.0.0.1"), "valid 10.0.0.1");
  EXPECT_EQ(r.state("10.0.0.2"), "none");
  EXPECT_EQ(r.state("waits.test"), "none");
  // A request and its withdrawal before the machine runs leave nothing behind.
  r.requests->requestIs("10.0.0.3", 1);
  r.requests->requestDel("10.0.0.3");
  r.drain();
  EXPECT_EQ(r.state("10.0.0.3"), "none");
  EXPECT_EQ(r.watcher->log.back(), "-waits.test");
}

TEST(Resolver, NotificationSwitchSilencesTheMachineUntilItCatchesUp) {
  Resolver r;
  r.requests->requestIs("10.0.0.1", 1);
  r.drain();
  r.sm->hasNotificationActiveIs(false);
  r.requests->requestIs("10.0.0.2", 1);
  r.requests->requestDel("10.0.0.1");
  r.drain();
  EXPECT_EQ(r.state("10.0.0.1"), "valid 10.0.0.1");
  EXPECT_EQ(r.state("10.0.0.2"), "none");
  r.sm->hasNotificationActiveIs(true);
  r.drain();
  EXPECT_EQ(r.state("10.0.0.1"), "none");
  EXPECT_EQ(r.state("10.0.0.2"), "valid 10.0.0.2");
}

TEST(Resolver, AddressInformationFlagsApplyToEveryName) {
  Resolver r;
  r.requests->requestIs("name.test", 1);
  r.requests->requestIs("10.0.0.1", 1);
  r.drain();
  EXPECT_EQ(r.state("name.test"), "invalid 0");
  // Numeric hosts only: a host name is now unknown without a query.
  r.sm->aiFlagsIs(Vumo::TristateU32(AI_NUMERICHOST, AI_NUMERICHOST));
  r.drain();
  EXPECT_EQ(r.state("name.test"), "invalid -2");
  EXPECT_EQ(r.state("10.0.0.1"), "valid 10.0.0.1");
  EXPECT_EQ(Vumo::TristateU32(0, 1).applied(AI_PASSIVE | AI_CANONNAME), unsigned(AI_CANONNAME));
  EXPECT_EQ(Zamo::toStrep(Vumo::TristateU32(0, 1)),
            "Value('Vumo::TristateU32', ** {'value': 0, 'mask': 1})");
}

TEST(Resolver, RefusesNullDirectoriesAndBadOptions) {
  Resolver r;
  EXPECT_THROW(NamquestSm::NamquestSmIs(nullptr, r.requests), Zamo::NullPointerException);
  EXPECT_THROW(NamquestSm::NamquestSmIs(r.records, nullptr), Zamo::NullPointerException);
  EXPECT_THROW(r.sm->serversIs("not a server"), Zamo::ParseException);
  EXPECT_EQ(r.sm->servers(), "");
  EXPECT_THROW(r.sm->refreshBoundsIs(2s, 1s), Zamo::RangeException);
  EXPECT_THROW(r.sm->retryBoundsIs(0s, 1s), Zamo::RangeException);
}

// A UDP port that takes queries and never answers.
class SilentServer {
 public:
  SilentServer() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { close(fd_); }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
  // Whether a query has come.
  bool queried() {
    char buf[512];
    got_ = got_ || recv(fd_, buf, sizeof buf, MSG_DONTWAIT) > 0;
    return got_;
  }

 private:
  int fd_;
  unsigned port_ = 0;
  bool got_ = false;
};

// A name server on 127.0.0.1 that knows only what the test gives it: the names of --local=/test/
// and a hosts file that it reads again on SIGHUP. It logs every query it takes.
class Dnsmasq {
 public:
  explicit Dnsmasq(std::vector<std::string> records) : records_(std::move(records)) {
    char tmpl[] = "/tmp/resolver-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    hosts_ = dir_ + "/hosts";
    log_ = dir_ + "/log";
    port_ = freePort();
  }
  ~Dnsmasq() {
    stop();
    std::filesystem::remove_all(dir_);
  }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

  void hostsIs(std::string const& text) {
    std::ofstream(hosts_) << text;
    if (pid_ > 0) kill(pid_, SIGHUP);
  }

  void start() {
    std::vector<std::string> args = {"dnsmasq",
                                     "--no-daemon",
                                     "--conf-file=/dev/null",
                                     "--port=" + std::to_string(port_),
                                     "--listen-address=127.0.0.1",
                                     "--bind-interfaces",
                                     "--no-resolv",
                                     "--no-hosts",
                                     "--local=/test/",
                                     "--local-ttl=1",
                                     "--log-queries",
                                     "--log-facility=" + log_,
                                     "--addn-hosts=" + hosts_};
    args.insert(args.end(), records_.begin(), records_.end());
    pid_ = fork();
    if (pid_ == 0) {
      std::FILE* quiet = std::freopen("/dev/null", "w", stderr);
      (void)quiet;
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    auto const deadline = std::chrono::steady_clock::now() + 10s;
    while (!answers()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "dnsmasq did not start";
      ASSERT_EQ(waitpid(pid_, nullptr, WNOHANG), 0) << "dnsmasq exited";
    }
  }

  // How many IPv4 address queries for `name` have reached it.
  int queries(std::string const& name) const {
    std::ifstream in(log_);
    std::string const asked = " query[A] " + name + " from ";
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(asked) != std::string::npos;
    return n;
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static unsigned freePort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
  }
  // Whether it answers a query within a tenth of a second. Probing by binding its port would take
  // the port from it, and probing by TCP can connect a socket to itself.
  bool answers() const {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    bool ok = false;
    if (ntohs(a.sin_port) != port_) {
      a.sin_port = htons(port_);
      // A query for "ready.test", type A.
      unsigned char const query[] = {0x12, 0x34, 1,   0,   0, 1,   0,   0,   0,   0, 0, 0, 5, 'r',
                                     'e',  'a',  'd', 'y', 4, 't', 'e', 's', 't', 0, 0, 1, 0, 1};
      sendto(fd, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
      pollfd p{fd, POLLIN, 0};
      char reply[512];
      ok = poll(&p, 1, 100) == 1 && recv(fd, reply, sizeof reply, MSG_DONTWAIT) > 0;
    }
    close(fd);
    return ok;
  }

  std::vector<std::string> records_;
  std::string dir_;
  std::string hosts_;
  std::string log_;
  unsigned port_ = 0;
  pid_t pid_ = -1;
};

// A machine on a real event loop, with short timeouts, refreshes and retries.
class ResolverOnLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    sm->serversIs(dns.server());
    sm->queryTimeoutIs(200ms, 2);
    sm->refreshBoundsIs(100ms, 200ms);
    sm->retryBoundsIs(50ms, 200ms);
  }
  // Runs the loop until `done` holds; false when the deadline passes first.
  bool runUntil(std::function<bool()> const& done, std::chrono::seconds limit = 10s) {
    auto const deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop->runOnce();
    }
    return true;
  }
  void runFor(std::chrono::milliseconds span) {
    auto const end = std::chrono::steady_clock::now() + span;
    runUntil([&] { return std::chrono::steady_clock::now() > end; });
  }
  std::string state(std::string const& name) const {
    auto r = records->record(name);
    return r ? snapshot(*r) : "none";
  }
  ::testing::AssertionResult stateIs(std::string const& name, std::string const& want) {
    if (runUntil([&] { return state(name) == want; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " stays " << state(name);
  }

  Dnsmasq dns{{"--host-record=both.test,10.0.0.2,2001:db8::2", "--host-record=six.test,2001:db8::3",
               "--host-record=hour.test,10.0.0.4,3600", "--host-record=zero.test,10.0.0.5,0",
               "--txt-record=nodata.test,text"}};
  Pellix::Ptr<Vumo::EventLoop> loop = Zamo::make<Vumo::EventLoop>();
  Pellix::Ptr<ResolutionRecordDir> records = Zamo::create<ResolutionRecordDir>("record");
  Pellix::Ptr<ResolutionRequestDir> requests = Zamo::create<ResolutionRequestDir>("request");
  Pellix::Ptr<DirWatcher> watcher = Zamo::create<DirWatcher>(records);
  Pellix::Ptr<NamquestSm> sm = NamquestSm::NamquestSmIs(records, requests, loop);
};

TEST_F(ResolverOnLoop, AnswersFromTheNameServer) {
  dns.hostsIs("10.1.2.3 four.test\n");
  dns.start();
  struct Case {
    std::string name;
    std::string state;
    bool refreshed;  // an answer, asked again within the refresh bounds whatever its TTL
  };
  std::vector<Case> const cases = {
      {"four.test", "valid 10.1.2.3", true},
      {"both.test", "valid 10.0.0.2 2001:db8::2", true},
      {"six.test", "valid 2001:db8::3", true},
      {"hour.test", "valid 10.0.0.4", true},  // a TTL above the longest bound
      {"zero.test", "valid 10.0.0.5", true},  // a TTL below the shortest bound
      {"nodata.test", "invalid -5", false},
      {"unknown.test", "invalid -2", false},
  };
  for (auto const& c : cases) requests->requestIs(c.name, 1);
  for (auto const& c : cases)
    EXPECT_TRUE(stateIs(c.name, c.state)) << c.name << ": " << state(c.name);

  // Each answer is asked again, whatever its TTL: an hour is cut to the longest bound (200 ms)
  // and none is raised to the shortest (100 ms), so that no name is asked more than a handful of
  // times while each is asked twice. Refreshes and retries that bring the same answers write
  // nothing.
  std::map<std::string, int> asked;
  for (auto const& c : cases) asked[c.name] = dns.queries(c.name);
  auto const before = watcher->log.size();
  EXPECT_TRUE(runUntil([&] {
    return std::all_of(cases.begin(), cases.end(), [&](Case const& c) {
      return !c.refreshed || dns.queries(c.name) >= asked[c.name] + 2;
    });
  }));
  for (auto const& c : cases) {
    if (c.refreshed) {
      EXPECT_LE(dns.queries(c.name) - asked[c.name], 12) << c.name;
    }
  }
  EXPECT_EQ(watcher->log.size(), before);
}

TEST_F(ResolverOnLoop, ChangedAddressIsFramedByValid) {
  dns.hostsIs("10.1.2.3 four.test\n");
  dns.start();
  requests->requestIs("four.test", 1);
  ASSERT_TRUE(stateIs("four.test", "valid 10.1.2.3"));
  dns.hostsIs("10.9.9.9 four.test\n");
  ASSERT_TRUE(stateIs("four.test", "valid 10.9.9.9"));
  EXPECT_EQ(watcher->log,
            (std::vector<std::string>{"+four.test invalid 0", "ipAddress",
                                      "four.test valid 10.1.2.3", "four.test invalid 0 10.1.2.3",
                                      "ipAddress", "ipAddress", "four.test valid 10.9.9.9"}));
}

TEST_F(ResolverOnLoop, OutageKeepsTheAddressAndRecovers) {
  dns.hostsIs("10.1.2.3 four.test\n");
  dns.start();
  requests->requestIs("four.test", 1);
  ASSERT_TRUE(stateIs("four.test", "valid 10.1.2.3"));
  dns.stop();
  ASSERT_TRUE(stateIs("four.test", "invalid -3 10.1.2.3")) << state("four.test");
  dns.start();
  ASSERT_TRUE(stateIs("four.test", "valid 10.1.2.3"));
  // The failure is told once however often it is retried, and so is the recovery.
  EXPECT_EQ(std::vector<std::string>(watcher->log.begin() + 3, watcher->log.end()),
            (std::vector<std::string>{"four.test invalid 0 10.1.2.3", "errorNumber",
                                      "four.test invalid -3 10.1.2.3", "errorNumber",
                                      "four.test valid 10.1.2.3"}));
}

TEST_F(ResolverOnLoop, QueriesInFlightEndWithTheirRequestOrTheMachine) {
  SilentServer silent;
  sm->serversIs(silent.server());
  requests->requestIs("slow.test", 1);
  requests->requestIs("gone.test", 1);
  ASSERT_TRUE(runUntil([&] { return silent.queried(); }));
  requests->requestDel("gone.test");
  ASSERT_TRUE(stateIs("gone.test", "none"));
  EXPECT_EQ(state("slow.test"), "invalid 0");
  auto record = records->record("slow.test");
  sm = nullptr;   // with its query in flight
  runFor(500ms);  // past every timeout: nothing is left to call back
  EXPECT_EQ(snapshot(*record), "invalid 0");
}

TEST_F(ResolverOnLoop, SilentServerGivesTryAgain) {
  SilentServer silent;
  sm->serversIs(silent.server());
  requests->requestIs("slow.test", 1);
  EXPECT_TRUE(stateIs("slow.test", "invalid -3"));
}

}  // namespace
