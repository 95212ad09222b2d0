#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Ptr.h"
#include "platform/net/Ip6Addr.h"
#include "platform/net/IpAddr.h"

struct event_base;
struct event;
struct ares_channeldata;
struct ares_addrinfo;

namespace Namquest {

// The outcome of one resolution: a getaddrinfo error code (0 for success) and, on success, the
// addresses in the order of the answer with the shortest TTL among them.
struct Answer {
  std::int32_t error = 0;
  std::vector<Pakto::IpAddr> ip;
  std::vector<Pakto::Ip6Addr> ip6;
  std::chrono::seconds ttl{0};
};

// One asynchronous resolver on an event loop: its sockets and its timeout are events of the
// loop's base, so queries advance whenever the loop runs.
//
// A callback runs from the loop, or before resolve() returns when the answer needs no server
// (the hosts file). It is never called after cancel() or once the channel is destroyed.
// Callbacks must not destroy the channel. Thread: that of the loop.
class AresChannel {
 public:
  struct Options {
    Pellix::String servers;  // "host[:port],..."; empty for the system's
    std::chrono::milliseconds timeout{0};
    unsigned tries = 0;
  };
  using Callback = std::function<void(Answer const&)>;

  // Raises std::runtime_error when the resolver cannot start, Zamo::ParseException when the
  // servers' text names no servers.
  AresChannel(event_base* base, Options const& options);
  ~AresChannel();
  AresChannel(AresChannel const&) = delete;
  AresChannel& operator=(AresChannel const&) = delete;

  // Raises Zamo::ParseException when `servers` is not a list of servers.
  static void checkServers(Pellix::String const& servers);

  // Starts resolving `name` for IPv4 and IPv6 with the given ARES_AI_* flags; returns the id
  // that cancel() takes.
  std::uint64_t resolve(Pellix::String const& name, int aresFlags, Callback callback);
  void cancel(std::uint64_t id);

 private:
  struct Query;
  static void onSocketState(void* self, int fd, int readable, int writable);
  static void onSocket(int fd, short what, void* self);
  static void onTimeout(int, short, void* self);
  static void onAnswer(void* query, int status, int timeouts, ::ares_addrinfo* result);
  void armTimeout();

  event_base* base_;
  ares_channeldata* channel_ = nullptr;
  event* timeout_ = nullptr;
  std::map<int, event*> sockets_;
  std::map<std::uint64_t, Callback> pending_;
  std::uint64_t nextId_ = 0;
};

// The ARES_AI_* flags that stand for getaddrinfo's AI_* flags; flags without a match are dropped.
int aresFlagsOf(std::uint32_t aiFlags);

// The getaddrinfo code that stands for a c-ares status.
std::int32_t gaiErrorOf(int aresStatus);

}  // namespace Namquest
