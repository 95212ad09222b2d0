/*
 * Keeps the record directory in step with the requests by gathering changed names in dirty_ and
 * working them off in one task. Request notifications, query callbacks and timers only store what
 * happened and call noteDirty(); handleWork() later passes each name to evaluate(), which
 * withdraws it or applies its answer, sets its timer and starts a query when one is due. Queries
 * go through a channel built on first need. A changed setting that the channel or its queries
 * depend on goes through restartQueries(), which discards the channel and makes all hosts due
 * again.
 */
#include "platform/resolver/NamquestSm.h"

#include <arpa/inet.h>
#include <event2/event.h>
#include <netdb.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/diagnostics/Duorec.h"
#include "platform/entity/Errors.h"
#include "platform/resolver/AresChannel.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace Namquest {

namespace {

constexpr Vumo::TaskPriority kTaskPriority = 3;

Zamo::TraceHandle const& trace() {
  static Zamo::TraceHandle const handle("Namquest", false);
  return handle;
}

// Letters, digits, hyphens and underscores in labels of 1 to 63 bytes, 253 bytes in all, with
// an optional final dot. Anything else cannot be asked of a name server, so it is refused here
// rather than sent.
bool wellFormedHostName(Pellix::String const& name) {
  // The final dot is not counted, so "." alone has length 0 and is refused.
  std::size_t const length = !name.empty() && name.back() == '.' ? name.size() - 1 : name.size();
  if (length == 0 || length > 253) return false;
  std::size_t label = 0;
  for (std::size_t i = 0; i < length; ++i) {
    char const c = name[i];
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    bool const ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    // The count includes this byte: the 63rd of a label passes, the 64th is refused.
    if (!ok || ++label > 63) return false;
  }
  return true;
}

// The answer of a name that needs no query: an address literal, or a name that no server can
// know. None for a host name to be asked.
std::optional<Answer> answerWithoutQuery(Pellix::String const& name, std::uint32_t aiFlags) {
  Answer answer;
  // An embedded NUL would let the literal test read only the text before it.
  if (name.find('\0') == Pellix::String::npos) {
    in_addr a4{};
    in6_addr a6{};
    if (inet_pton(AF_INET, name.c_str(), &a4) == 1) {
      answer.ip.emplace_back(ntohl(a4.s_addr));
      return answer;
    }
    if (inet_pton(AF_INET6, name.c_str(), &a6) == 1) {
      Pakto::Ip6Addr::Bytes bytes{};
      std::copy_n(a6.s6_addr, bytes.size(), bytes.begin());
      answer.ip6.emplace_back(bytes);
      return answer;
    }
    // With AI_NUMERICHOST even a well-formed host name falls through to EAI_NONAME, since only
    // literals are allowed then.
    if (wellFormedHostName(name) && !(aiFlags & AI_NUMERICHOST)) return std::nullopt;
  }
  answer.error = EAI_NONAME;
  return answer;
}

template <class T>
bool sameSet(Zamo::HashMap2018<T> const& present, std::vector<T> const& wanted) {
  // An answer may repeat an address, so distinct values are compared: [A, A, B] matches a present
  // set of A and B. Once the sizes agree, finding all wanted values proves the sets equal.
  std::set<T> const distinct(wanted.begin(), wanted.end());
  if (distinct.size() != present.size()) return false;
  return std::all_of(distinct.begin(), distinct.end(),
                     [&](T const& v) { return present.contains(v); });
}

// Removes what is no longer wanted and adds the rest in the answer's order, so that addresses
// that stay keep their place.
template <class Tag>
void syncSet(ResolutionRecord& record, std::vector<typename Tag::Key> const& wanted) {
  std::set<typename Tag::Key> const keep(wanted.begin(), wanted.end());
  auto& present = Tag::storage(record);
  for (auto const& a : present) {
    if (!keep.count(a)) Zamo::setDel<Tag>(record, a);
  }
  for (auto const& a : wanted) Zamo::setAdd<Tag>(record, a);
}

template <class T>
std::vector<T> elements(Zamo::HashMap2018<T> const& set) {
  std::vector<T> out;
  for (auto const& v : set) out.push_back(v);
  return out;
}

template <class P>
P const& checked(P const& p, char const* what) {
  if (!p) Zamo::throwMutatorArgNullPointerException(what);
  return p;
}

}  // namespace

// One requested name: its record, its query in flight or its answer not yet applied, and the
// timer of its next refresh or retry.
struct NamquestSm::Host {
  Host(NamquestSm* sm, Pellix::String const& n) : owner(sm), name(n) {}
  ~Host() {
    if (timer) event_free(timer);
  }
  Host(Host const&) = delete;
  Host& operator=(Host const&) = delete;

  NamquestSm* owner;
  Pellix::String name;
  Pellix::Ptr<ResolutionRecord> record;
  event* timer = nullptr;
  // The channel's id of the query in flight, or 0 for none; evaluate() starts no second query
  // while it is set.
  std::uint64_t query = 0;
  // Filled by the query callback and emptied by evaluate(), which applies it from the task.
  std::optional<Answer> answer;
  // Asks for a query: true at creation, when the timer fires and after restartQueries(); start()
  // clears it.
  bool due = true;
  // The delay used after the last failure. A success sets it to 0, so the next failure begins at
  // retryFirst_ again.
  Duration retry{0};
};

Pellix::Ptr<NamquestSm> NamquestSm::NamquestSmIs(
    Pellix::Ptr<ResolutionRecordDir> const& record,
    Pellix::Ptr<ResolutionRequestDir const> const& request,
    Pellix::Ptr<Vumo::EventLoop> const& loop) {
  return Zamo::create<NamquestSm>(record, request, loop);
}

NamquestSm::NamquestSm(Pellix::Ptr<ResolutionRecordDir> const& record,
                       Pellix::Ptr<ResolutionRequestDir const> const& request,
                       Pellix::Ptr<Vumo::EventLoop> const& loop)
    : record_(checked(record, "record")),
      request_(this, checked(request, "request")),
      loop_(loop ? loop : Pellix::Ptr<Vumo::EventLoop>(Vumo::EventLoop::current())),
      task_(Vumo::taskFactory(loop_ ? loop_->scheduler()
                                    : Pellix::Ptr<Vumo::TaskScheduler>(
                                          Vumo::TaskSchedulerRoot::findOrCreateScheduler()),
                              kTaskPriority, "NamquestTask")),
      taskInput_(this, task_) {
  // Picks up names that were requested before this machine began to watch. The work itself waits
  // for the task.
  noteAllDirty();
}

NamquestSm::~NamquestSm() {
  // Dropped first so that the query callbacks, which look into hosts_, are gone before it; by
  // member order alone hosts_ would be destroyed first.
  channel_.reset();
  hosts_.clear();
}

void NamquestSm::aiFlagsIs(Vumo::TristateU32 flags) {
  if (flags == aiFlags_) return;
  aiFlags_ = flags;
  restartQueries();
}

void NamquestSm::hasNotificationActiveIs(bool on) {
  if (on == hasNotificationActive()) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
  if (on) noteAllDirty();
}

void NamquestSm::eventLoopIs(Pellix::Ptr<Vumo::EventLoop> const& loop) {
  if (loop == loop_) return;
  channel_.reset();
  // The timers belong to the old loop's event base, so they are freed while loop_ still holds that
  // loop. timerIs() makes new ones on the new base.
  for (auto const& entry : hosts_) {
    Host& host = *entry.value;
    if (host.timer) event_free(host.timer);
    host.timer = nullptr;
  }
  loop_ = loop;
  restartQueries();
}

void NamquestSm::serversIs(Pellix::String const& servers) {
  if (servers == servers_) return;
  // Throws before anything is assigned, so a bad text leaves the old servers and the queries in
  // flight untouched.
  AresChannel::checkServers(servers);
  servers_ = servers;
  restartQueries();
}

void NamquestSm::queryTimeoutIs(Duration timeout, unsigned tries) {
  if (timeout.count() < 0) Zamo::throwRangeException("query timeout below zero");
  if (timeout == queryTimeout_ && tries == queryTries_) return;
  queryTimeout_ = timeout;
  queryTries_ = tries;
  restartQueries();
}

// Timers already running keep their delay; the bounds are read when the next successful answer is
// applied.
void NamquestSm::refreshBoundsIs(Duration shortest, Duration longest) {
  if (shortest.count() <= 0 || longest < shortest)
    Zamo::throwRangeException("refresh bounds: need 0 < shortest <= longest");
  refreshShortest_ = shortest;
  refreshLongest_ = longest;
}

void NamquestSm::retryBoundsIs(Duration first, Duration longest) {
  if (first.count() <= 0 || longest < first)
    Zamo::throwRangeException("retry bounds: need 0 < first <= longest");
  retryFirst_ = first;
  retryLongest_ = longest;
}

void NamquestSm::handleRequest(Pellix::String const& name) { noteDirty(name); }

void NamquestSm::noteDirty(Pellix::String const& name) {
  dirty_.set(name);
  task_->scheduleTask();
}

// Both walks are needed: the requests give names to add, and the hosts give names whose request
// went away while notifications were off.
void NamquestSm::noteAllDirty() {
  for (auto const& entry : request_->requestAll()) dirty_.set(entry.key);
  for (auto const& entry : hosts_) dirty_.set(entry.key);
  if (!dirty_.empty()) task_->scheduleTask();
}

// The work of the requests, from the loop: the records' watchers may do anything, even drop
// the last reference to this machine.
void NamquestSm::handleWork() {
  Zamo::Pin pin(this);
  // The walk keeps the entry it stands on, so `name` outlives its erasure.
  for (auto const& name : dirty_) {
    // Erased before the evaluation, so that a change noted while it runs marks the name again
    // instead of being lost.
    dirty_.erase(name);
    evaluate(name);
  }
}

// Safe to repeat for a name: with a request, no waiting answer and nothing due, it changes
// nothing. A new host gets its record before any query starts, so watchers first see it invalid.
void NamquestSm::evaluate(Pellix::String const& name) {
  if (request_->request(name) == 0) {
    withdraw(name);
    return;
  }
  auto* slot = hosts_.find(name);
  if (!slot) {
    hosts_.set(name, std::make_unique<Host>(this, name));
    slot = hosts_.find(name);
    Host& fresh = **slot;
    fresh.record = record_->recordIs(name);
  }
  Host& host = **slot;
  if (host.answer) {
    // Moved out before apply(), whose watchers may change a setting and so reach restartQueries(),
    // which resets host.answer.
    Answer const answer = std::move(*host.answer);
    host.answer.reset();
    apply(host, answer);
    if (answer.error == 0) {
      host.retry = Duration(0);
      // With the default bounds, a TTL of 0 s waits 1 s, 300 s stays as it is, and a day is cut to
      // 1 h.
      timerIs(host, std::clamp<Duration>(answer.ttl, refreshShortest_, refreshLongest_));
    } else {
      // With the default bounds the delays run 1, 2, 4, 8, 16, 32 and then 60 s, because 64 is
      // over the longest.
      host.retry = host.retry.count() ? std::min(host.retry * 2, retryLongest_) : retryFirst_;
      timerIs(host, host.retry);
    }
  }
  if (host.due && !host.query) start(host);
}

void NamquestSm::withdraw(Pellix::String const& name) {
  auto host = hosts_.erase(name);
  if (!host) return;
  // The query and the timer are ended before recordDel(), so neither can bring the name back to
  // life while its removal is published.
  if ((*host)->query && channel_) channel_->cancel((*host)->query);
  host.reset();
  record_->recordDel(name);
}

void NamquestSm::start(Host& host) {
  host.due = false;
  std::uint32_t const flags = aiFlags_.applied(0);
  if (auto answer = answerWithoutQuery(host.name, flags)) {
    // Literals and malformed names never change: no refresh, no retry.
    apply(host, *answer);
    return;
  }
  AresChannel* ch = nullptr;
  try {
    ch = channel();
  } catch (std::exception const& e) {
    ZAMO_TRACE(trace(), 1, "NamquestSm::start %s: %s", host.name, e.what());
    // Handed over like an answer from a server, so that evaluate() publishes the failure and sets
    // the retry timer.
    host.answer = Answer{EAI_FAIL, {}, {}, {}};
    noteDirty(host.name);
    return;
  }
  // Without a loop the host waits with `due` cleared; eventLoopIs() makes it due again through
  // restartQueries().
  if (!ch) return;
  host.answer.reset();
  Pellix::String const name = host.name;
  // Only stores the answer and wakes the task. Record watchers thus run outside the callback,
  // where a changed setting may destroy the channel. The host is looked up by name, not held by
  // pointer, since it may have been withdrawn.
  std::uint64_t const id = ch->resolve(name, aresFlagsOf(flags), [this, name](Answer const& a) {
    auto* slot = hosts_.find(name);
    if (!slot) return;
    (*slot)->query = 0;
    (*slot)->answer = a;
    noteDirty(name);
  });
  // When the callback has already run, the id is spent. Storing it would leave `query` set with
  // nothing to clear it, and evaluate() would start no further query.
  if (!host.answer) host.query = id;
}

void NamquestSm::apply(Host& host, Answer const& answer) {
  Pellix::Ptr<ResolutionRecord> const record = host.record;
  bool const ok = answer.error == 0;
  bool const replace = ok || answer.error == EAI_NODATA;
  // For failures other than EAI_NODATA the present addresses count as the wanted ones, so the
  // comparison and syncSet() leave them alone.
  std::vector<Pakto::IpAddr> const ip = replace ? answer.ip : elements(record->ipAddressAll());
  std::vector<Pakto::Ip6Addr> const ip6 = replace ? answer.ip6 : elements(record->ip6AddressAll());
  // The error is compared as well, so a failure with a new code is published even when the
  // addresses stay the same.
  if (record->valid() == ok && record->errorNumber() == answer.error &&
      sameSet(record->ipAddressAll(), ip) && sameSet(record->ip6AddressAll(), ip6)) {
    return;
  }
  ZAMO_TRACE(trace(), 5, "NamquestSm::apply %s error %s, %s IPv4 and %s IPv6 addresses", host.name,
             answer.error, ip.size(), ip6.size());
  record->validIs(false);
  record->errorNumberIs(answer.error);
  syncSet<ResolutionRecord::ipAddressAttr>(*record, ip);
  syncSet<ResolutionRecord::ip6AddressAttr>(*record, ip6);
  if (ok)
    record->validIs(true);
  else
    record->validAnnounce();
}

void NamquestSm::timerIs(Host& host, Duration delay) {
  if (!loop_) return;
  if (!host.timer) {
    host.timer = evtimer_new(loop_->eventBase(), &NamquestSm::onTimer, &host);
    if (!host.timer) {
      ZAMO_TRACE(trace(), 1, "NamquestSm::timerIs %s: no timer", host.name);
      return;
    }
  }
  // Split into whole seconds and the rest: 1500 ms gives 1 s and 500000 us. Adding a timer that is
  // already pending replaces its deadline.
  auto const us = std::chrono::duration_cast<std::chrono::microseconds>(delay).count();
  timeval const tv{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
  evtimer_add(host.timer, &tv);
}

void NamquestSm::onTimer(int, short, void* arg) {
  // The host is alive here, because ~Host frees the timer that carries this pointer.
  auto* host = static_cast<Host*>(arg);
  host->due = true;
  host->owner->noteDirty(host->name);
}

void NamquestSm::restartQueries() {
  // Destroyed first, so that no callback of the old settings can store an answer after the resets
  // below. Records keep their content until a new answer is applied.
  channel_.reset();
  for (auto const& entry : hosts_) {
    Host& host = *entry.value;
    host.query = 0;
    host.answer.reset();
    host.due = true;
    host.retry = Duration(0);
    if (host.timer) evtimer_del(host.timer);
    dirty_.set(entry.key);
  }
  if (!dirty_.empty()) task_->scheduleTask();
}

// Built with the settings of the moment and then kept, so a changed setting takes effect only once
// channel_ has been reset. Null without a loop; errors of the constructor pass to start().
AresChannel* NamquestSm::channel() {
  if (!loop_) return nullptr;
  if (!channel_) {
    channel_ = std::make_unique<AresChannel>(
        loop_->eventBase(), AresChannel::Options{servers_, queryTimeout_, queryTries_});
  }
  return channel_.get();
}

}  // namespace Namquest
