#pragma once

// The resolver machine: it keeps one resolution record per requested host name.
//
// It watches a request directory (host name -> number of requesters) and keeps the record
// directory in step: a name that gains a request gets a record, published invalid at once and
// filled when its answer arrives; a name whose request goes (removed, or its count set to 0)
// loses its record, and its query in flight is dropped.
//
// Nothing happens inside the notification of a request: the machine notes the name and does its
// work in a task of its own, run from the event loop, so a requester never sees a record change
// under its feet. Host names are resolved asynchronously with the loop's events, never blocking
// and without a thread, through the system's hosts file and name servers unless servers are
// named. Address literals are answered without a query. An answer lives as long as its TTL,
// within the refresh bounds, and is then asked again; a failure is retried with back-off that
// doubles from the first retry delay up to the longest. A name that cannot be a host name (empty,
// too long, or holding bytes that no host name has) is answered EAI_NONAME without a query and
// not retried.
//
// Errors are getaddrinfo codes: EAI_NODATA when the name has no address, EAI_NONAME when it is
// unknown or malformed, EAI_AGAIN when the servers are silent or refuse, EAI_FAIL and
// EAI_MEMORY otherwise. How a change is framed by `valid`, and what a failure keeps, is told in
// ResolutionRecord.h.
//
// Ownership: the machine holds both directories and is their only writer of records. Destroying
// it drops its queries; the records stay as they are. Thread: made, used and destroyed on the
// thread of its event loop, whose scheduler runs its task; records are written only there.

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/HashMap2018.h"
#include "platform/entity/Input.h"
#include "platform/entity/PtrInterface.h"
#include "platform/resolver/ResolutionRecordDir.h"
#include "platform/resolver/ResolutionRequestDir.h"
#include "platform/resolver/TristateU32.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Task.h"

namespace Namquest {

class AresChannel;
struct Answer;

class PELLIX_EXPORT NamquestSm : public Zamo::PtrInterface {
 public:
  using Duration = std::chrono::milliseconds;

  // A machine that serves `request` into `record`, with its notifications on. Names are
  // resolved on `loop`, or on the calling thread's event loop (Vumo::EventLoop::current()) when
  // none is given; without either, address literals and malformed names are answered and
  // host names wait (their records stay invalid, error 0) until eventLoopIs() gives a loop. Its
  // task runs on the loop's scheduler, or on the calling thread's scheduler without a loop.
  // Raises Zamo::NullPointerException for a null directory.
  static Pellix::Ptr<NamquestSm> NamquestSmIs(
      Pellix::Ptr<ResolutionRecordDir> const& record,
      Pellix::Ptr<ResolutionRequestDir const> const& request,
      Pellix::Ptr<Vumo::EventLoop> const& loop = {});

  NamquestSm(Pellix::Ptr<ResolutionRecordDir> const& record,
             Pellix::Ptr<ResolutionRequestDir const> const& request,
             Pellix::Ptr<Vumo::EventLoop> const& loop);
  ~NamquestSm() override;

  Pellix::Ptr<ResolutionRecordDir> const& record() const { return record_; }
  Pellix::Ptr<ResolutionRequestDir const> const& request() const { return request_.ptr(); }
  Pellix::Ptr<Vumo::EventLoop> const& eventLoop() const { return loop_; }

  // The getaddrinfo flags (AI_*) of every query: the decided bits over a default of none. A
  // change asks every name again.
  Vumo::TristateU32 aiFlags() const { return aiFlags_; }
  void aiFlagsIs(Vumo::TristateU32 flags);

  // Off, the machine is silent: it neither follows the requests nor writes records, though
  // answers and timers that come meanwhile are kept. On again, it catches up with the request
  // directory.
  void hasNotificationActiveIs(bool on) override;

  // Options. Each applies to the queries that start after it; the servers, the query timeout and
  // the loop restart the queries in flight.

  // The loop to resolve on (the machine's thread must be the loop's).
  void eventLoopIs(Pellix::Ptr<Vumo::EventLoop> const& loop);
  // The name servers, as "host[:port],..." (IPv6 hosts in brackets); empty for the system's.
  // Raises Zamo::ParseException for text that names no servers, and changes nothing then.
  void serversIs(Pellix::String const& servers);
  Pellix::String const& servers() const { return servers_; }
  // How long one try waits for a server, and how many tries a query makes; zero for the
  // system's settings.
  void queryTimeoutIs(Duration timeout, unsigned tries);
  // The shortest and longest life of an answer, whatever its TTL (defaults 1 s and 1 h).
  void refreshBoundsIs(Duration shortest, Duration longest);
  // The delay of the first retry after a failure, and the longest delay that doubling reaches
  // (defaults 1 s and 1 min).
  void retryBoundsIs(Duration first, Duration longest);

 private:
  struct Host;

  void handleRequest(Pellix::String const& name);
  void handleWork();
  using requestDispatch =
      Zamo::Dispatch<Zamo::On<ResolutionRequestDir::requestAttr, &NamquestSm::handleRequest>>;
  using taskDispatch = Zamo::Dispatch<Zamo::On<Vumo::Task::runAttr, &NamquestSm::handleWork>>;

  void noteDirty(Pellix::String const& name);
  void noteAllDirty();
  void evaluate(Pellix::String const& name);
  void withdraw(Pellix::String const& name);
  void start(Host& host);
  void apply(Host& host, Answer const& answer);
  void timerIs(Host& host, Duration delay);
  void restartQueries();
  AresChannel* channel();
  static void onTimer(int, short, void* host);

  Pellix::Ptr<ResolutionRecordDir> record_;
  Zamo::Input<ResolutionRequestDir const, requestDispatch> request_;
  Pellix::Ptr<Vumo::EventLoop> loop_;
  Pellix::Ptr<Vumo::Task> task_;
  Zamo::Input<Vumo::Task, taskDispatch> taskInput_;
  std::unique_ptr<AresChannel> channel_;
  Zamo::HashMap2018<Pellix::String, std::unique_ptr<Host>> hosts_;
  Zamo::HashMap2018<Pellix::String> dirty_;
  Vumo::TristateU32 aiFlags_;
  Pellix::String servers_;
  Duration queryTimeout_{0};
  unsigned queryTries_ = 0;
  Duration refreshShortest_{std::chrono::seconds(1)};
  Duration refreshLongest_{std::chrono::hours(1)};
  Duration retryFirst_{std::chrono::seconds(1)};
  Duration retryLongest_{std::chrono::minutes(1)};
};

}  // namespace Namquest
