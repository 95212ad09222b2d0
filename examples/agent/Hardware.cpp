#include "Hardware.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "RunUntil.h"
#include "platform/entity/Input.h"
#include "platform/runtime/TaskSchedulerRoot.h"

namespace Example {

namespace {

using HwFlowTracking::ExporterConfig;
using HwFlowTracking::FtConfig;

// What is done to an exporter of a watched tree whenever its resolution or readiness changes:
// the tracker's name and the exporter.
using ExporterAction = std::function<void(std::string const&, ExporterConfig&)>;

// Runs the action on one exporter, once at the start and on each change of its flags.
class ExporterWatch : public Zamo::PtrInterface {
 public:
  ExporterWatch(std::string tracker, Pellix::Ptr<ExporterConfig> const& exporter,
                ExporterAction action)
      : tracker_(std::move(tracker)), exporter_(this, exporter), action_(std::move(action)) {
    handleFlags();
  }

  void handleFlags() { action_(tracker_, *exporter_.ptr()); }

  using exporterDispatch =
      Zamo::Dispatch<Zamo::On<ExporterConfig::exporter4ResolvedAttr, &ExporterWatch::handleFlags>,
                     Zamo::On<ExporterConfig::exporter6ResolvedAttr, &ExporterWatch::handleFlags>,
                     Zamo::On<ExporterConfig::exporter4ReadyAttr, &ExporterWatch::handleFlags>,
                     Zamo::On<ExporterConfig::exporter6ReadyAttr, &ExporterWatch::handleFlags>>;

 private:
  std::string tracker_;
  Zamo::Input<ExporterConfig, exporterDispatch> exporter_;
  ExporterAction action_;
};

// Keeps one ExporterWatch per exporter of a tracker.
class TrackerWatch : public Zamo::PtrInterface {
 public:
  TrackerWatch(Pellix::Ptr<FtConfig> const& tracker, ExporterAction action)
      : tracker_(this, tracker), action_(std::move(action)) {
    for (auto const& e : tracker->expConfigAll()) handleExporter(e.key);
  }

  void handleExporter(std::string const& name) {
    auto exporter = tracker_.ptr()->expConfig(name);
    auto present = exporters_.find(name);
    if (present != exporters_.end() && (!exporter || present->second.first != exporter)) {
      exporters_.erase(present);
      present = exporters_.end();
    }
    if (exporter && present == exporters_.end()) {
      auto watch = Zamo::create<ExporterWatch>(tracker_.ptr()->name(), exporter, action_);
      exporters_.emplace(name, std::make_pair(exporter, watch));
    }
  }

  using trackerDispatch =
      Zamo::Dispatch<Zamo::On<FtConfig::expConfigAttr, &TrackerWatch::handleExporter>>;

 private:
  Zamo::Input<FtConfig, trackerDispatch> tracker_;
  ExporterAction action_;
  std::map<std::string, std::pair<Pellix::Ptr<ExporterConfig>, Pellix::Ptr<ExporterWatch>>>
      exporters_;
};

// Keeps one TrackerWatch per tracker of a hardware configuration.
class ConfigWatch : public Zamo::PtrInterface {
 public:
  ConfigWatch(Pellix::Ptr<HwFlowTracking::Config> const& config, ExporterAction action)
      : config_(this, config), action_(std::move(action)) {
    for (auto const& t : config->hwFtConfigAll()) handleTracker(t.key);
  }

  void handleTracker(std::string const& name) {
    auto tracker = config_.ptr()->hwFtConfig(name);
    auto present = trackers_.find(name);
    if (present != trackers_.end() && (!tracker || present->second.first != tracker)) {
      trackers_.erase(present);
      present = trackers_.end();
    }
    if (tracker && present == trackers_.end())
      trackers_.emplace(name,
                        std::make_pair(tracker, Zamo::create<TrackerWatch>(tracker, action_)));
  }

  using configDispatch =
      Zamo::Dispatch<Zamo::On<HwFlowTracking::Config::hwFtConfigAttr, &ConfigWatch::handleTracker>>;

 private:
  Zamo::Input<HwFlowTracking::Config, configDispatch> config_;
  ExporterAction action_;
  std::map<std::string, std::pair<Pellix::Ptr<FtConfig>, Pellix::Ptr<TrackerWatch>>> trackers_;
};

// The hardware can send as soon as the library has given an exporter collectors and a source
// address: its readiness follows its resolution, per address family. The mirror writes the
// readiness it carries too; the hardware has the last word.
void markReady(std::string const&, ExporterConfig& e) {
  if (e.exporter4Ready() != e.exporter4Resolved()) e.exporter4ReadyIs(e.exporter4Resolved());
  if (e.exporter6Ready() != e.exporter6Resolved()) e.exporter6ReadyIs(e.exporter6Resolved());
}

}  // namespace

Hardware::Hardware(Pellix::Ptr<HwFlowTracking::Config> const& hwConfig,
                   Pellix::Ptr<Vumo::EventLoop> const& agentLoop)
    : agentLoop_(agentLoop),
      copy_(Zamo::create<HwFlowTracking::Config>("hardware")),
      feedback_(Zamo::create<HwFlowTracking::Config>("feedback")) {
  std::promise<Pellix::Ptr<Vumo::EventLoop>> made;
  auto loop = made.get_future();
  thread_ = std::thread([this, &made] { run(made); });
  loop_ = loop.get();
  toHardware_ = HwFlowTracking::xtConfigSmFactory(hwConfig, copy_, loop_, "HwConfigToHardware");
  // What the hardware reports comes back into the hardware configuration, where the status
  // feedback tree reads it with everything the mirror does not carry.
  readiness_ = Zamo::create<ConfigWatch>(
      feedback_, [hw = hwConfig.get()](std::string const& tracker, ExporterConfig const& reported) {
        auto t = hw->hwFtConfig(tracker);
        auto e = t ? t->expConfig(reported.name()) : nullptr;
        if (!e) return;
        if (e->exporter4Ready() != reported.exporter4Ready())
          e->exporter4ReadyIs(reported.exporter4Ready());
        if (e->exporter6Ready() != reported.exporter6Ready())
          e->exporter6ReadyIs(reported.exporter6Ready());
      });
}

Hardware::~Hardware() {
  if (thread_.joinable()) thread_.join();
}

// The hardware's thread: everything it makes is made, used and released here.
void Hardware::run(std::promise<Pellix::Ptr<Vumo::EventLoop>>& made) {
  auto loop = Zamo::make<Vumo::EventLoop>();
  auto ready = Zamo::create<ConfigWatch>(copy_, &markReady);
  auto toAgent = HwFlowTracking::xtConfigSmFactory(copy_, feedback_, agentLoop_, "HwConfigToAgent");
  made.set_value(loop);
  loop->run();

  // Whatever waits on this thread's scheduler goes out before the handshake, which then follows
  // the last record.
  (void)loop->scheduler()->drain();
  toAgent->prepareNotifyConsumerToCleanup();
  toAgent->notifyConsumerToCleanupInternal();
  toAgent = nullptr;
  ready = nullptr;
  (void)loop->scheduler()->drain();
  done_ = true;
}

bool Hardware::shutdown() {
  // The mirror to the hardware ends first: once the hardware has let go of its side, only the
  // agent holds it.
  toHardware_->prepareNotifyConsumerToCleanup();
  toHardware_->notifyConsumerToCleanupInternal();
  if (!waitFor([this] { return toHardware_->references() == 1; })) return false;
  toHardware_ = nullptr;

  // The hardware's loop belongs to its thread, which holds it to the end.
  Vumo::EventLoop* loop = loop_.get();
  loop_ = nullptr;
  loop->stop();

  // The mirror back ends on the hardware's thread; its last records and its cleanup arrive here.
  bool const ended = runUntil(*agentLoop_, [this] {
    return done_.load() && Zamo::allocTrackTypeInfo<HwFlowTracking::XtConfigSm>().live() == 0;
  });
  thread_.join();
  readiness_ = nullptr;
  return ended;
}

}  // namespace Example
