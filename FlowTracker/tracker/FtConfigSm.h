#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "FlowTracker/exporter/ExpConfigSm.h"
#include "FlowTracker/root/GroupTypeOffsetAndSuffix.h"
#include "FlowTracker/root/Machine.h"
#include "FlowTracker/tracker/CongestionConfigSm.h"
#include "FlowTracker/tracker/FgConfigSm.h"
#include "model/FlowTracking/FlowTrackerConfig.h"
#include "model/FlowTracking/TrackerStatus.h"
#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/Capabilities.h"
#include "model/HwFlowTracking/Config.h"
#include "model/HwFlowTracking/FtConfig.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/TaskScheduler.h"

namespace FlowTracking {

class ConfigSmBase;

// The flow tracker machine: one per admitted tracker. It copies the tracker configuration into
// the tracker's hardware configuration and owns every machine below the tracker: one flow-group
// machine per flow group, the congestion machine while the tracker has congestion settings, and
// the tracker's exporter evaluation task.
//
// Flow groups follow the hardware capability `flowGroupConfigSupported` and the configuration
// session's commit protocol: while `groupResequencingInProgress` is set, membership changes wait
// and no generation id moves; when it clears, the hardware flow groups of all ordinary flow groups
// are rebuilt. A tracker commit (`groupsCommitted`) raises the tracker's `hwFgConfigGenId` once
// for all group-level changes since its previous raise. The four reserved groups are reset, not
// deleted, when they leave. When a flow group leaves a hardware number that another one asks for
// too, that one gets the hardware flow group it would have there alone.
//
// Ownership: held by the root in its `ftConfigSm` collection; `configSm` is not counted and
// outlives the machine. The root creates and deletes the tracker's hardware configuration; this
// machine's destructor leaves everything it and its children wrote in place.
// Thread: the agent's event-loop thread; nothing is locked.
class PELLIX_EXPORT FtConfigSm : public Zamo::PtrInterface {
  ZAMO_ENTITY(FtConfigSm, "FlowTracking::FtConfigSm");
  ZAMO_STATE(bool, initialized, false);

 public:
  // What the machine is built from; the tracker name is its key.
  struct Inputs {
    Pellix::String ftName;
    Pellix::Ptr<HwFlowTracking::Config const> hwConfig;
    Pellix::Ptr<FlowTrackerConfig const> ftConfig;
    Pellix::Ptr<TrackerStatus> ftStatus;
    Pellix::Ptr<HwFlowTracking::FtConfig> hwFtConfig;
    Pellix::Ptr<Vumo::TaskScheduler> scheduler;
    Pellix::Ptr<HwFlowTracking::Capabilities const> capabilities;
    ConfigSmBase* configSm = nullptr;
    Pellix::Ptr<GroupTypeOffsetAndSuffix const> groupTypeOffsetAndSuffix;
    FlowTrackingType ftrType{};
    bool operator==(Inputs const&) const = default;
  };

  // Builds the machine, which writes the tracker's settings and builds its children, then
  // switches notifications on. Raises the null-argument error for a null `ftStatus`,
  // `hwFtConfig`, `configSm` or `groupTypeOffsetAndSuffix`, before anything is written. An
  // exception from a child's find-or-create leaves no subscription behind and propagates.
  static Pellix::Ptr<FtConfigSm> FtConfigSmIs(Inputs const& in);

  // Use FtConfigSmIs: the constructor runs the initial pass but leaves notifications off.
  explicit FtConfigSm(Inputs const& in);
  // Both also take the inputs one by one; whether the machine was built from them (the root's
  // find-or-create refuses a machine that was not) is zamoInputsEqual.
  ZAMO_KEYED_INPUTS(FtConfigSm, FtConfigSmIs, ftName);

 public:
  ~FtConfigSm() override;

  Inputs const& inputs() const { return in_; }
  Pellix::String const& ftName() const { return in_.ftName; }
  Pellix::Ptr<HwFlowTracking::Config const> const& hwConfig() const { return hwConfig_.ptr(); }
  Pellix::Ptr<FlowTrackerConfig const> const& ftConfig() const { return ftConfig_.ptr(); }
  Pellix::Ptr<TrackerStatus> const& ftStatus() const { return in_.ftStatus; }
  Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig() const { return in_.hwFtConfig; }
  Pellix::Ptr<Vumo::TaskScheduler> const& scheduler() const { return in_.scheduler; }
  Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities() const {
    return capabilities_.ptr();
  }
  ConfigSmBase* configSm() const { return in_.configSm; }
  Pellix::Ptr<GroupTypeOffsetAndSuffix const> const& groupTypeOffsetAndSuffix() const {
    return in_.groupTypeOffsetAndSuffix;
  }
  FlowTrackingType ftrType() const { return in_.ftrType; }

  // Switches this machine and, when the switch changes, every machine below it.
  void hasNotificationActiveIs(bool on) override;

  // Scalar settings and MPLS export, rewritten on every call.
  void handleInactiveTimeout();
  void handleActiveInterval();
  void handleFlowTableSize();
  void handleTcpStateChangeExport();
  void handleMplsExport();

  // Exporters of the tracker: one machine, hardware entry and status per configured exporter.
  // An exporter whose configuration entity was replaced is removed and built again.
  void handleExpConfig(Pellix::String const& name);
  // The full pass: exporters recorded as resolved first, then those recorded as waiting, then
  // the others; recorded exporters that are no longer configured are removed.
  void handleExpConfig();
  // Find-or-create of an exporter machine, keyed by the exporter's name. Raises the
  // re-instantiation error when the machine held under the name was built from other inputs.
  // Also takes the machine's inputs one by one.
  Pellix::Ptr<ExpConfigSm> expConfigSmIs(ExpConfigSm::Inputs const& in);
  template <class... A>
  requires Zamo::inputsInOrder<ExpConfigSm::Inputs, A...> Pellix::Ptr<ExpConfigSm> expConfigSmIs(
      A const&... in) {
    return expConfigSmIs(ExpConfigSm::Inputs{in...});
  }
  ZAMO_CHILDREN(Pellix::String, ExpConfigSm, expConfigSm);

 public:
  // Puts the exporter's name on every reserved hardware flow group while it is configured, and
  // takes it off otherwise.
  void updateReservedGroupExporters(Pellix::String const& name);
  // The task is kept while its scheduler and name are equal; a new one runs its handler once.
  Pellix::Ptr<Vumo::Task> evalExportersTaskIs(Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
                                              Vumo::TaskPriority priority,
                                              Pellix::String const& name);
  Pellix::Ptr<Vumo::Task> const& evalExportersTask() const { return evalExportersTask_.ptr(); }
  // Removes the task's subscription and drops the task; returns it, or null.
  Pellix::Ptr<Vumo::Task> evalExportersTaskDel();
  // Offers free exporter slots to the waiting exporters, then to the other recorded ones.
  void handleEvalExportersTask();

  // Flow-group membership: one flow group joins or leaves, or every configured one joins.
  void handleFgConfig(Pellix::String const& name);
  void handleFgConfig();
  // Find-or-create of a flow-group machine, keyed by the flow group's name. Raises the
  // null-argument error for a null flow group and the re-instantiation error when the machine
  // held under the name was built from other inputs.
  // Also takes the machine's inputs one by one.
  Pellix::Ptr<FgConfigSm> fgConfigSmIs(FgConfigSm::Inputs const& in);
  template <class... A>
  requires Zamo::inputsInOrder<FgConfigSm::Inputs, A...> Pellix::Ptr<FgConfigSm> fgConfigSmIs(
      A const&... in) {
    return fgConfigSmIs(FgConfigSm::Inputs{in...});
  }
  ZAMO_CHILDREN(Pellix::String, FgConfigSm, fgConfigSm);

 public:
  void handleFlowGroupConfigSupported();
  void handleMirroringSupported();
  void handleGroupResequencing();
  // The tracker commit.
  void handleGroupsCommitted();

  // Reserved groups that left the configuration during a resequencing; reset when it ends.
  void reservedGroupsDeletedDuringResequencingIs(Pellix::String const& name) {
    reservedGroupsDeletedDuringResequencing_.set(name);
  }
  bool reservedGroupsDeletedDuringResequencingDel(Pellix::String const& name) {
    return reservedGroupsDeletedDuringResequencing_.erase(name);
  }
  void reservedGroupsDeletedDuringResequencingDelAll() {
    reservedGroupsDeletedDuringResequencing_.clear();
  }

  // Congestion settings.
  void handleCongestionConfig();
  // Keeps the present machine when its inputs are these; otherwise builds one in its place.
  Pellix::Ptr<CongestionConfigSm> congestionConfigSmIs(
      Pellix::String const& ftName, Pellix::Ptr<CongestionConfig const> const& congestionConfig,
      Pellix::Ptr<EffectiveCongestionConfig> const& effectiveCongestionConfig);
  Pellix::Ptr<CongestionConfigSm> const& congestionConfigSm() const { return congestionConfigSm_; }
  // Drops the congestion machine after switching it off; returns it, or null.
  Pellix::Ptr<CongestionConfigSm> congestionConfigSmDel();

  // Monitored CPU queues: a configured queue that the capabilities list with a non-zero id is
  // programmed; every other one is removed.
  void handleMonitoredCpuQueue(Pellix::String const& name);
  void reconcileMonitoredCpuQueue();

  // Picks the keyed one of two overloaded handlers for a dispatch row.
  using KeyedHandler = void (FtConfigSm::*)(Pellix::String const&);

  using ftConfigDispatch = Zamo::Dispatch<
      Zamo::On<FlowTrackerConfig::expConfigAttr, KeyedHandler(&FtConfigSm::handleExpConfig)>,
      Zamo::On<FlowTrackerConfig::fgConfigAttr, KeyedHandler(&FtConfigSm::handleFgConfig)>,
      Zamo::On<FlowTrackerConfig::monitoredCpuQueueAttr, &FtConfigSm::handleMonitoredCpuQueue>,
      Zamo::On<FlowTrackerConfig::congestionConfigAttr, &FtConfigSm::handleCongestionConfig>,
      Zamo::On<FlowTrackerConfig::inactiveTimeoutAttr, &FtConfigSm::handleInactiveTimeout,
               Zamo::evenIfMarked>,
      Zamo::On<FlowTrackerConfig::activeIntervalAttr, &FtConfigSm::handleActiveInterval,
               Zamo::evenIfMarked>,
      Zamo::On<FlowTrackerConfig::flowTableSizeAttr, &FtConfigSm::handleFlowTableSize,
               Zamo::evenIfMarked>,
      Zamo::On<FlowTrackerConfig::tcpStateChangeExportAttr, &FtConfigSm::handleTcpStateChangeExport,
               Zamo::evenIfMarked>,
      Zamo::On<FlowTrackerConfig::mplsExportAttr, &FtConfigSm::handleMplsExport>,
      Zamo::On<FlowTrackerConfig::groupResequencingInProgressAttr,
               &FtConfigSm::handleGroupResequencing>,
      Zamo::On<FlowTrackerConfig::groupsCommittedAttr, &FtConfigSm::handleGroupsCommitted>>;

  using hwConfigDispatch = Zamo::Dispatch<
      Zamo::On<HwFlowTracking::Config::hwExportFlagsAttr, &FtConfigSm::handleMplsExport>>;

  using capabilitiesDispatch =
      Zamo::Dispatch<Zamo::On<HwFlowTracking::Capabilities::flowGroupConfigSupportedAttr,
                              &FtConfigSm::handleFlowGroupConfigSupported>,
                     Zamo::On<HwFlowTracking::Capabilities::mirroringSupportedAttr,
                              &FtConfigSm::handleMirroringSupported>,
                     Zamo::On<HwFlowTracking::Capabilities::monitoredCpuQueueSupportedAttr,
                              &FtConfigSm::handleMonitoredCpuQueue>>;

  using evalExportersTaskDispatch =
      Zamo::Dispatch<Zamo::On<Vumo::Task::runAttr, &FtConfigSm::handleEvalExportersTask>>;

 private:
  friend class FgConfigSm;

  void handleInitialized();
  // An exporter leaves: its machine, hardware entry, status and slot go.
  void removeExporter(Pellix::String const& name);
  // Whether the evaluation may hand `name` a slot now.
  bool offerSlot(Pellix::String const& name) const;
  // Whether an exporter waits for an evaluation: it lost its resolution, or could take a slot.
  bool evaluationOwed() const;
  // A flow group leaves: its machine goes and its hardware flow groups are deleted, or reset
  // for a reserved group.
  void removeFlowGroup(Pellix::String const& name);
  // A reserved group's hardware flow group stays when its flow group goes, emptied for reuse.
  static void resetReservedHwFgConfig(HwFlowTracking::FgConfig& group);
  // The flow groups that claim each hardware number: those whose record lists it. The records
  // change here and in the flow-group machines, which keep this in step through their link.
  void hwFgClaimIs(std::uint32_t hwFgSeqno, Pellix::String const& name);
  void hwFgClaimDel(std::uint32_t hwFgSeqno, Pellix::String const& name);
  // Removes a flow group's record and its claims.
  void forgetHwFgRecord(Pellix::String const& name);
  // A flow group has left `hwFgSeqno`. Of those that still claim it, the one whose name the
  // hardware flow group bears keeps it; without one, the one that a start from scratch would
  // give it, the last ordinary group in the configuration's order (which takes the number over
  // from those before it), gets it. That one's programming reaches the root's hook.
  void hwFgSeqnoLeft(std::uint32_t hwFgSeqno);
  bool flowGroupsSupported() const;
  bool resequencing() const;
  // What the machine works on: its tracker's hardware entry and the root's machine of that
  // tracker. A hook of the root that changes either has taken the tracker from this machine.
  std::pair<Pellix::Ptr<HwFlowTracking::FtConfig>, Pellix::Ptr<FtConfigSm>> subject() const;
  // Runs a step that reaches the root's hooks; false when the machine lost its subject there,
  // and is marked for deletion.
  template <class Call>
  bool throughHook(Call&& call) {
    return Zamo::subjectSurvives(
        *this, [this] { return subject(); }, call);
  }

  // Refuses a null required input; the constructor's first step.
  static Inputs const& checked(Inputs const& in);

  Inputs const in_;
  Zamo::Input<HwFlowTracking::Config const, hwConfigDispatch> hwConfig_;
  Zamo::Input<FlowTrackerConfig const, ftConfigDispatch> ftConfig_;
  Zamo::Input<HwFlowTracking::Capabilities const, capabilitiesDispatch> capabilities_;

  Zamo::Input<Vumo::Task, evalExportersTaskDispatch> evalExportersTask_;
  Zamo::HashMap2018<Pellix::String> reservedGroupsDeletedDuringResequencing_;
  Pellix::Ptr<CongestionConfigSm> congestionConfigSm_;
  // Shared with the flow-group machines; cleared when this machine goes, also when its
  // constructor throws.
  struct Link {
    Pellix::Ptr<FgConfigSm::TrackerLink> const link = Zamo::make<FgConfigSm::TrackerLink>();
    explicit Link(FtConfigSm* tracker) { link->tracker = tracker; }
    ~Link() { link->tracker = nullptr; }
    Link(Link const&) = delete;
    Link& operator=(Link const&) = delete;
  } const link_{this};
  // Hardware number -> the flow groups that claim it; rarely more than one.
  Zamo::HashMap2018<std::uint32_t, std::vector<Pellix::String>> hwFgClaims_;
};

// The exported creator for other agents; does what FtConfigSm::FtConfigSmIs does.
PELLIX_EXPORT Pellix::Ptr<FtConfigSm> ftConfigSmFactory(
    Pellix::String const& ftName, Pellix::Ptr<HwFlowTracking::Config const> const& hwConfig,
    Pellix::Ptr<FlowTrackerConfig const> const& ftConfig,
    Pellix::Ptr<TrackerStatus> const& ftStatus,
    Pellix::Ptr<HwFlowTracking::FtConfig> const& hwFtConfig,
    Pellix::Ptr<Vumo::TaskScheduler> const& scheduler,
    Pellix::Ptr<HwFlowTracking::Capabilities const> const& capabilities, ConfigSmBase* configSm,
    Pellix::Ptr<GroupTypeOffsetAndSuffix const> const& groupTypeOffsetAndSuffix,
    FlowTrackingType ftrType);

}  // namespace FlowTracking
