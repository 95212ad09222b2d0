/*
 * Copies two congestion settings from a tracker's configuration into its effective settings,
 * putting the default in place of an unset value. The constructor runs both handlers once for the
 * starting state; after that the dispatch table runs the one whose attribute changed. Each handler
 * reads the current configuration afresh and keeps no state between calls, so running one again is
 * harmless.
 */
#include "FlowTracker/tracker/CongestionConfigSm.h"

#include <utility>

namespace FlowTracking {

Pellix::Ptr<CongestionConfigSm> CongestionConfigSm::CongestionConfigSmIs(
    Pellix::String const& ftName, Pellix::Ptr<CongestionConfig const> const& congestionConfig,
    Pellix::Ptr<EffectiveCongestionConfig> const& effectiveCongestionConfig) {
  return Zamo::create<CongestionConfigSm>(ftName, congestionConfig, effectiveCongestionConfig);
}

Pellix::Ptr<CongestionConfigSm> congestionConfigSmFactory(
    Pellix::String const& ftName, Pellix::Ptr<CongestionConfig const> const& congestionConfig,
    Pellix::Ptr<EffectiveCongestionConfig> const& effectiveCongestionConfig) {
  return CongestionConfigSm::CongestionConfigSmIs(ftName, congestionConfig,
                                                  effectiveCongestionConfig);
}

CongestionConfigSm::CongestionConfigSm(
    Pellix::String ftName, Pellix::Ptr<CongestionConfig const> congestionConfig,
    Pellix::Ptr<EffectiveCongestionConfig> effectiveCongestionConfig)
    : ftName_(std::move(ftName)),
      congestionConfig_(this, std::move(congestionConfig)),
      effectiveCongestionConfig_(std::move(effectiveCongestionConfig)) {
  // Notifications are still off here, so values set before the machine existed reach the effective
  // settings only through these two calls.
  handleDampingTimeout();
  handleInterval();
}

CongestionConfigSm::~CongestionConfigSm() {
  // Goes first, so that no handler is started on a machine whose members are about to be
  // destroyed.
  hasNotificationActiveIs(false);
  zamoDoZombieReactors(true);
}

void CongestionConfigSm::hasNotificationActiveIs(bool on) {
  if (hasNotificationActive() == on) return;
  Zamo::PtrInterface::hasNotificationActiveIs(on);
}

void CongestionConfigSm::handleDampingTimeout() {
  FT_TRACE(4, "CongestionConfigSm::handleDampingTimeout %s", ftName_);
  if (!effectiveCongestionConfig_) {
    FT_TRACE(3, "Returning because no effective congestion settings for %s", ftName_);
    return;
  }
  // Starts as the default and is replaced only when a configuration exists and has the value set;
  // clearing the setting therefore brings the default back.
  DampingTimeout value;
  if (congestionConfig_ && congestionConfig_->dampingTimeout())
    value = *congestionConfig_->dampingTimeout();
  FT_TRACE(3, "CongestionConfigSm::handleDampingTimeout %s value %s", ftName_, value.value());
  effectiveCongestionConfig_->dampingTimeoutIs(value);
}

void CongestionConfigSm::handleInterval() {
  FT_TRACE(4, "CongestionConfigSm::handleInterval %s", ftName_);
  if (!effectiveCongestionConfig_) {
    FT_TRACE(3, "Returning because no effective congestion settings for %s", ftName_);
    return;
  }
  CongestionInterval value;
  if (congestionConfig_ && congestionConfig_->interval()) value = *congestionConfig_->interval();
  // The interval is traced in hexadecimal, unlike the damping timeout above.
  FT_TRACE(3, "CongestionConfigSm::handleInterval %s value %x", ftName_, value.value());
  effectiveCongestionConfig_->intervalIs(value);
}

}  // namespace FlowTracking
