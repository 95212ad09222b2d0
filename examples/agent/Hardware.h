#pragma once

// A stand-in for the hardware agent, on a thread of its own with its own event loop.
//
// The hardware configuration reaches it through a mirror. Like real hardware, it marks every
// exporter that the library has resolved as ready once it can send. Its copy, readiness
// included, is mirrored back to the agent's thread, and the readiness is written into the
// hardware configuration, where the status feedback tree reads it.

#include <atomic>
#include <future>
#include <thread>

#include "FlowTracker/mirror/HwConfigMirror.h"
#include "platform/runtime/EventLoop.h"

namespace Example {

class Hardware {
 public:
  // Starts the thread and both mirrors. Built on the agent's thread, whose loop is `agentLoop`;
  // `hwConfig` is the library's hardware configuration, whose readiness flags it writes.
  Hardware(Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
           Pellix::Ptr<Vumo::EventLoop> const& agentLoop);
  // Joins the thread; call shutdown() first.
  ~Hardware();

  // The hardware's view as it comes back, written only on the agent's thread.
  Pellix::Ptr<HwFlowTracking::Config const> feedback() const { return feedback_; }

  // Ends both mirrors with the handshake and the thread with them. Runs the agent's loop while
  // the hardware's side lets go; returns false when that does not happen within seconds.
  bool shutdown();

 private:
  void run(std::promise<Pellix::Ptr<Vumo::EventLoop>>& made);

  Pellix::Ptr<Vumo::EventLoop> agentLoop_;
  Pellix::Ptr<HwFlowTracking::Config> copy_;      // the hardware's copy, its thread's alone
  Pellix::Ptr<HwFlowTracking::Config> feedback_;  // the copy of the copy, on the agent's thread
  Pellix::Ptr<Vumo::EventLoop> loop_;             // the hardware's loop, until shutdown()
  Pellix::Ptr<HwFlowTracking::XtConfigSm> toHardware_;
  Pellix::Ptr<Zamo::PtrInterface> readiness_;  // writes the reported readiness, agent's thread
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace Example
