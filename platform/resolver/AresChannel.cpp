/*
 * Drives c-ares from a libevent loop and turns its results into Answer values. resolve() files the
 * callback in pending_ under an id and starts the query; c-ares then names the sockets it wants
 * watched through onSocketState, and onSocket and onTimeout feed readiness and elapsed time back
 * to it. onAnswer ends a query by handing its callback the converted result. After each such step
 * armTimeout() sets the one timer again from c-ares's next deadline.
 */
#include "platform/resolver/AresChannel.h"

#include <ares.h>
#include <arpa/inet.h>
#include <event2/event.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/entity/Errors.h"

namespace Namquest {

namespace {

// If the lambda throws, the once flag stays unset, so a later call tries again.
void initLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (ares_library_init(ARES_LIB_INIT_ALL) != ARES_SUCCESS)
      throw std::runtime_error("resolver: cannot initialise c-ares");
  });
}

void setServers(ares_channel channel, Pellix::String const& servers) {
  if (servers.empty()) return;
  if (ares_set_servers_ports_csv(channel, servers.c_str()) != ARES_SUCCESS)
    Zamo::throwParseException("not a list of name servers: '" + servers + "'");
}

}  // namespace

std::int32_t gaiErrorOf(int aresStatus) {
  switch (aresStatus) {
    case ARES_SUCCESS:
      return 0;
    case ARES_ENODATA:
      return EAI_NODATA;
    case ARES_ENOTFOUND:
    case ARES_ENONAME:
    case ARES_EBADNAME:
    case ARES_EBADQUERY:
      return EAI_NONAME;
    case ARES_ETIMEOUT:
    case ARES_ECONNREFUSED:
    case ARES_ESERVFAIL:
    case ARES_EREFUSED:
    case ARES_EOF:
      return EAI_AGAIN;
    case ARES_EBADFAMILY:
      return EAI_FAMILY;
    case ARES_ENOMEM:
      return EAI_MEMORY;
    default:
      return EAI_FAIL;
  }
}

// The two sets of bits need not agree in value, so each known bit is translated on its own.
int aresFlagsOf(std::uint32_t aiFlags) {
  struct Pair {
    std::uint32_t ai;
    int ares;
  };
  static constexpr Pair pairs[] = {
      {AI_CANONNAME, ARES_AI_CANONNAME},   {AI_NUMERICHOST, ARES_AI_NUMERICHOST},
      {AI_PASSIVE, ARES_AI_PASSIVE},       {AI_NUMERICSERV, ARES_AI_NUMERICSERV},
      {AI_V4MAPPED, ARES_AI_V4MAPPED},     {AI_ALL, ARES_AI_ALL},
      {AI_ADDRCONFIG, ARES_AI_ADDRCONFIG},
  };
  int flags = 0;
  for (Pair const& p : pairs) {
    if (aiFlags & p.ai) flags |= p.ares;
  }
  return flags;
}

// What c-ares carries for one query. It holds the id rather than the callback, so cancel() can
// drop the callback while c-ares still has this pointer; onAnswer frees it.
struct AresChannel::Query {
  AresChannel* channel;
  std::uint64_t id;
};

AresChannel::AresChannel(event_base* base, Options const& options) : base_(base) {
  initLibrary();
  ares_options opts{};
  int mask = ARES_OPT_SOCK_STATE_CB;
  opts.sock_state_cb = &AresChannel::onSocketState;
  opts.sock_state_cb_data = this;
  if (options.timeout.count() > 0) {
    // The count is wider than c-ares's int, so larger values stop at INT_MAX. At zero the mask bit
    // stays unset and c-ares keeps its own setting.
    opts.timeout = int(std::min<std::chrono::milliseconds::rep>(options.timeout.count(), INT_MAX));
    mask |= ARES_OPT_TIMEOUTMS;
  }
  if (options.tries > 0) {
    opts.tries = int(std::min<unsigned>(options.tries, INT_MAX));
    mask |= ARES_OPT_TRIES;
  }
  ares_channel channel = nullptr;
  if (ares_init_options(&channel, &opts, mask) != ARES_SUCCESS)
    throw std::runtime_error("resolver: cannot start c-ares");
  channel_ = channel;
  try {
    setServers(channel_, options.servers);
    timeout_ = evtimer_new(base_, &AresChannel::onTimeout, this);
    if (!timeout_) throw std::runtime_error("resolver: cannot make its timer");
  } catch (...) {
    // The destructor does not run when a constructor throws, so the channel is destroyed here.
    ares_destroy(channel_);
    throw;
  }
}

AresChannel::~AresChannel() {
  // ares_destroy ends open queries through onAnswer and closes sockets through onSocketState, so
  // sockets_ must still be usable then; events left over are freed afterwards.
  pending_.clear();
  ares_destroy(channel_);
  for (auto& entry : sockets_) event_free(entry.second);
  event_free(timeout_);
}

void AresChannel::checkServers(Pellix::String const& servers) {
  if (servers.empty()) return;
  initLibrary();
  ares_channel channel = nullptr;
  if (ares_init(&channel) != ARES_SUCCESS)
    throw std::runtime_error("resolver: cannot start c-ares");
  std::unique_ptr<ares_channeldata, void (*)(ares_channel)> owner(channel, ares_destroy);
  setServers(channel, servers);
}

std::uint64_t AresChannel::resolve(Pellix::String const& name, int aresFlags, Callback callback) {
  // Stored before the query starts, because onAnswer may look for it before ares_getaddrinfo
  // returns. Ids start at 1, which leaves 0 free to mean no query.
  std::uint64_t const id = ++nextId_;
  pending_.emplace(id, std::move(callback));
  ares_addrinfo_hints hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_flags = aresFlags;
  // May answer before it returns, from the hosts file.
  ares_getaddrinfo(channel_, name.c_str(), nullptr, &hints, &AresChannel::onAnswer,
                   new Query{this, id});
  armTimeout();
  return id;
}

// Forgets only the callback: c-ares finishes the query, and onAnswer finds no entry and just frees
// its data. An unknown id does nothing.
void AresChannel::cancel(std::uint64_t id) { pending_.erase(id); }

void AresChannel::onAnswer(void* query, int status, int, ares_addrinfo* result) {
  std::unique_ptr<Query> q(static_cast<Query*>(query));
  std::unique_ptr<ares_addrinfo, void (*)(ares_addrinfo*)> owner(result, ares_freeaddrinfo);
  if (status == ARES_EDESTRUCTION || status == ARES_ECANCELLED) return;
  auto& pending = q->channel->pending_;
  auto it = pending.find(q->id);
  if (it == pending.end()) return;
  // Taken out of the map before the call, so that the callback may itself resolve or cancel
  // without disturbing an entry in use.
  Callback callback = std::move(it->second);
  pending.erase(it);

  Answer answer;
  answer.error = gaiErrorOf(status);
  if (status == ARES_SUCCESS && result) {
    int ttl = INT_MAX;
    for (ares_addrinfo_node const* n = result->nodes; n; n = n->ai_next) {
      if (n->ai_family == AF_INET && n->ai_addr) {
        sockaddr_in sin{};
        std::memcpy(&sin, n->ai_addr, sizeof sin);
        answer.ip.emplace_back(ntohl(sin.sin_addr.s_addr));
      } else if (n->ai_family == AF_INET6 && n->ai_addr) {
        sockaddr_in6 sin6{};
        std::memcpy(&sin6, n->ai_addr, sizeof sin6);
        Pakto::Ip6Addr::Bytes bytes{};
        std::memcpy(bytes.data(), &sin6.sin6_addr, bytes.size());
        answer.ip6.emplace_back(bytes);
      } else {
        continue;
      }
      // TTLs of 300 and 60 give 60; a negative one counts as 0.
      ttl = std::min(ttl, std::max(n->ai_ttl, 0));
    }
    if (answer.ip.empty() && answer.ip6.empty()) {
      answer.error = EAI_NODATA;
    } else {
      answer.ttl = std::chrono::seconds(ttl);
    }
  }
  callback(answer);
}

void AresChannel::onSocketState(void* self, int fd, int readable, int writable) {
  auto* ch = static_cast<AresChannel*>(self);
  auto it = ch->sockets_.find(fd);
  // c-ares reports the whole wanted state, so the old event is replaced rather than changed. With
  // neither direction wanted, the socket is done with and its event must go.
  if (it != ch->sockets_.end()) {
    event_free(it->second);
    ch->sockets_.erase(it);
  }
  if (!readable && !writable) return;
  short const what = short(EV_PERSIST | (readable ? EV_READ : 0) | (writable ? EV_WRITE : 0));
  event* ev = event_new(ch->base_, fd, what, &AresChannel::onSocket, ch);
  // Without its event the socket is still served by the timeout, which ends the query.
  if (!ev) return;
  event_add(ev, nullptr);
  ch->sockets_.emplace(fd, ev);
}

void AresChannel::onSocket(int fd, short what, void* self) {
  auto* ch = static_cast<AresChannel*>(self);
  ares_process_fd(ch->channel_, (what & EV_READ) ? fd : ARES_SOCKET_BAD,
                  (what & EV_WRITE) ? fd : ARES_SOCKET_BAD);
  ch->armTimeout();
}

void AresChannel::onTimeout(int, short, void* self) {
  auto* ch = static_cast<AresChannel*>(self);
  // With no socket named, c-ares only handles queries whose time has run out.
  ares_process_fd(ch->channel_, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
  ch->armTimeout();
}

void AresChannel::armTimeout() {
  timeval tv{};
  // Null means that no query is open. Otherwise adding the timer again moves it to the new
  // deadline.
  if (ares_timeout(channel_, nullptr, &tv))
    evtimer_add(timeout_, &tv);
  else
    evtimer_del(timeout_);
}

}  // namespace Namquest
