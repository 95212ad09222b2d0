#pragma once

#include <type_traits>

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

// What an interface machine is built from, `S` being the kind of status it reads; the interface
// id is its key. The inputs of one kind of machine convert to those of the kinds it derives from.
template <class S>
struct IntfInputs {
  Pakto::IntfId intfId;
  Pellix::Ptr<Config const> config;
  Pellix::Ptr<HwFlowTracking::Config> hwConfig;
  ConfigSmBase* configSm = nullptr;
  Pellix::Ptr<S const> status;
  bool operator==(IntfInputs const&) const = default;
  template <class B>
  requires std::is_convertible_v<S const*, B const*>
  operator IntfInputs<B>() const { return {intfId, config, hwConfig, configSm, status}; }
};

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
  using Inputs = IntfInputs<Interface::IntfStatus>;

  // A new machine, notifications on, no pass run. Nothing is looked up or subscribed.
  static Pellix::Ptr<IntfStatusSm> IntfStatusSmIs(Inputs const& in);

  // Use a creator: the constructor only stores its inputs. Raises the null-argument error for a
  // null `config`, `hwConfig` or `configSm`, before anything is built; without `intfStatus` the
  // machine decides only when told how the interface runs. Both also take the inputs one by one.
  explicit IntfStatusSm(Inputs in);
  ZAMO_INPUTS(IntfStatusSm, IntfStatusSmIs);

 public:
  ~IntfStatusSm() override;

  void hasNotificationActiveIs(bool on) override;

  Inputs const& inputs() const { return in_; }
  Pakto::IntfId const& intfId() const { return in_.intfId; }
  Pellix::Ptr<Config const> const& config() const { return in_.config; }
  Pellix::Ptr<HwFlowTracking::Config> const& hwConfig() const { return in_.hwConfig; }
  ConfigSmBase* configSm() const { return in_.configSm; }
  Pellix::Ptr<Interface::IntfStatus const> const& intfStatus() const { return in_.status; }

  // Whether the machine was built from these inputs, of this kind of machine or of one it
  // derives from: given whole, or one by one without the interface id. The root's find-or-create
  // refuses a machine that was not.
  template <class S>
  bool zamoInputsEqual(IntfInputs<S> const& in) const {
    return in.intfId == in_.intfId &&
           zamoInputsEqual(in.config, in.hwConfig, in.configSm, in.status);
  }
  template <class S>
  bool zamoInputsEqual(Pellix::Ptr<Config const> const& config,
                       Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
                       S const& status) const {
    return config == in_.config && hwConfig == in_.hwConfig && configSm == in_.configSm &&
           status == in_.status;
  }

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
  Inputs in_;
};

// The exported creator for agents; does what IntfStatusSm::IntfStatusSmIs does, refusing the
// same null inputs.
PELLIX_EXPORT Pellix::Ptr<IntfStatusSm> intfStatusSmFactory(
    Pakto::IntfId const& intfId, Pellix::Ptr<Config const> const& config,
    Pellix::Ptr<HwFlowTracking::Config> const& hwConfig, ConfigSmBase* configSm,
    Pellix::Ptr<Interface::IntfStatus const> const& intfStatus);

// The platform's kind tests of an interface id, for agents. No side effects; any thread.
PELLIX_EXPORT bool isLag(Pakto::IntfId const& intfId);
PELLIX_EXPORT bool isEthernet(Pakto::IntfId const& intfId);
PELLIX_EXPORT bool isSubIntf(Pakto::IntfId const& intfId);

}  // namespace FlowTracking
