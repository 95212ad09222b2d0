#pragma once

#include "FlowTracker/root/Machine.h"
#include "model/FlowTracking/Config.h"
#include "model/HwFlowTracking/Config.h"
#include "model/Interface/IntfStatus.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace FlowTracking {

class ConfigSmBase;

// The interface machine: keeps one interface's tracker assignments in the hardware configuration
// in step with its bindings in the flow-tracking configuration, per direction. While the
// interface runs and forwards, and the tracker that its binding names is admitted to the
// hardware, the interface has an entry in `hwIntfFtConfig` (ingress) or `hwEgressIntfFtConfig`
// (egress); otherwise it has none. Every entry written is logged with
// "FLOWTRACKING_TRACKER_ACTIVE", every entry removed with "FLOWTRACKING_TRACKER_INACTIVE", unless
// the root's `ftLogDisabled` is set. An entry is never changed in place: one that names another
// tracker, or an earlier hardware tracker of the same name, is removed and written anew; a change
// of sample mode alone leaves the entry as it is.
//
// This base has no running test and no reactor: agents that build it supply `isIntfRunning` and
// drive `handleIntfStatusChange` themselves. Every step of the decision is virtual, for agents to
// override; the Ethernet, sub-interface and LAG machines derive from it.
//
// Ownership: held by the root in one of its interface collections; `configSm` is not counted and
// outlives the machine. The destructor writes and logs nothing: the entries stay unless the owner
// called `doCleanupAll` first. Thread: the agent's event-loop thread; nothing is locked.
class PELLIX_EXPORT IntfStatusSm : public Zamo::PtrInterface {
  ZAMO_ENTITY(IntfStatusSm, "FlowTracking::IntfStatusSm");
  ZAMO_STATE(bool, initialized, false);

 public:
  // A new machine, notifications on, no pass run. Nothing is looked up or subscribed.
  static Pellix::Ptr<IntfStatusSm> IntfStatusSmIs(
      Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
      Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
      Pellix::Ptr<Interface::IntfStatus const> const& intfStatus);

  // Use a creator: the constructor only stores its inputs. `config`, `hwConfig` and `configSm`
  // must not be null.
  IntfStatusSm(Pakto::IntfId intfId, Pellix::Ptr<Config const> config,
               Pellix::Ptr<HwFlowTracking::Config> hwConfig, ConfigSmBase* configSm,
               Pellix::Ptr<Interface::IntfStatus const> intfStatus);
  ~IntfStatusSm() override;

  void hasNotificationActiveIs(bool on) override;

  Pakto::IntfId const& intfId() const { return intfId_; }
  Pellix::Ptr<Config const> const& config() const { return config_; }
  Pellix::Ptr<HwFlowTracking::Config> const& hwConfig() const { return hwConfig_; }
  ConfigSmBase* configSm() const { return configSm_; }
  Pellix::Ptr<Interface::IntfStatus const> const& intfStatus() const { return intfStatus_; }

  // Evaluates both directions, ingress first, from the current status, configuration and
  // hardware configuration; nothing is cached between runs. Requires `intfStatus` (fatal).
  virtual void handleIntfStatusChange();
  // Brings the interface's entry of one direction in step with its binding of that direction.
  virtual void handleIntfStatusChangeForIngress(bool linkUp, bool fwdModelValid);
  virtual void handleIntfStatusChangeForEgress(bool linkUp, bool fwdModelValid);
  // The initial pass: marks the machine initialized and evaluates.
  virtual void doInit();
  // Removes the interface's entry of one direction, if any, and logs its removal.
  virtual void doCleanup();
  virtual void doEgressCleanup();
  // Removes both; the root calls it before it drops a machine.
  virtual void doCleanupAll();
  // Whether the interface runs. The base has no test: reaching it is fatal.
  virtual bool isIntfRunning();

 private:
  Pakto::IntfId intfId_;
  Pellix::Ptr<Config const> config_;
  Pellix::Ptr<HwFlowTracking::Config> hwConfig_;
  ConfigSmBase* configSm_;
  Pellix::Ptr<Interface::IntfStatus const> intfStatus_;
};

// The exported creator for agents; does what IntfStatusSm::IntfStatusSmIs does.
PELLIX_EXPORT Pellix::Ptr<IntfStatusSm> intfStatusSmFactory(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::IntfStatus const> const& intfStatus);

// The platform's kind tests of an interface id, for agents. No side effects; any thread.
PELLIX_EXPORT bool isLag(Pakto::IntfId const& intfId);
PELLIX_EXPORT bool isEthernet(Pakto::IntfId const& intfId);
PELLIX_EXPORT bool isSubIntf(Pakto::IntfId const& intfId);

}  // namespace FlowTracking
