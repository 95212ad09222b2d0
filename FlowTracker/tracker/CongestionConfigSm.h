#pragma once

#include "FlowTracker/root/Machine.h"
#include "model/FlowTracking/CongestionConfig.h"
#include "model/FlowTracking/EffectiveCongestionConfig.h"
#include "platform/core/Export.h"
#include "platform/core/Ptr.h"
#include "platform/entity/Entity.h"

namespace FlowTracking {

// Keeps a tracker's congestion settings in force: each configured value, or its default when
// the value is not set, written into the tracker's effective congestion settings.
//
// Ownership: held by its tracker machine, which removes the effective settings itself; the
// destructor leaves them in place. Thread: the agent's event-loop thread.
class PELLIX_EXPORT CongestionConfigSm : public Zamo::PtrInterface {
  ZAMO_ENTITY(CongestionConfigSm, "FlowTracking::CongestionConfigSm");

 public:
  // Builds the machine, writes both settings, then switches notifications on. A null
  // `congestionConfig` writes the defaults; a null `effectiveCongestionConfig` writes nothing.
  static Pellix::Ptr<CongestionConfigSm> CongestionConfigSmIs(
      Pellix::String const& ftName, Pellix::Ptr<CongestionConfig const> const& congestionConfig,
      Pellix::Ptr<EffectiveCongestionConfig> const& effectiveCongestionConfig);

  // Use CongestionConfigSmIs: the constructor writes both settings but leaves notifications off.
  CongestionConfigSm(Pellix::String ftName, Pellix::Ptr<CongestionConfig const> congestionConfig,
                     Pellix::Ptr<EffectiveCongestionConfig> effectiveCongestionConfig);
  ~CongestionConfigSm() override;

  void hasNotificationActiveIs(bool on) override;

  Pellix::String const& ftName() const { return ftName_; }
  Pellix::Ptr<CongestionConfig const> const& congestionConfig() const {
    return congestionConfig_.ptr();
  }
  Pellix::Ptr<EffectiveCongestionConfig> const& effectiveCongestionConfig() const {
    return effectiveCongestionConfig_;
  }

  // Write the configured value, or its default, on every call.
  void handleDampingTimeout();
  void handleInterval();

  using congestionConfigDispatch = Zamo::Dispatch<
      Zamo::On<CongestionConfig::dampingTimeoutAttr, &CongestionConfigSm::handleDampingTimeout>,
      Zamo::On<CongestionConfig::intervalAttr, &CongestionConfigSm::handleInterval>>;

 private:
  Pellix::String ftName_;
  Zamo::Input<CongestionConfig const, congestionConfigDispatch> congestionConfig_;
  Pellix::Ptr<EffectiveCongestionConfig> effectiveCongestionConfig_;
};

// The exported creator for other agents; does what CongestionConfigSm::CongestionConfigSmIs does.
PELLIX_EXPORT Pellix::Ptr<CongestionConfigSm> congestionConfigSmFactory(
    Pellix::String const& ftName, Pellix::Ptr<CongestionConfig const> const& congestionConfig,
    Pellix::Ptr<EffectiveCongestionConfig> const& effectiveCongestionConfig);

}  // namespace FlowTracking
