// Global sampling, shaper and software-export settings: copied from the configuration into the
// hardware configuration, back to fixed defaults while the configuration is disabled.

#include <algorithm>
#include <vector>

#include "FlowTracker/root/ConfigSmBase.h"

namespace FlowTracking {

namespace {

constexpr std::uint32_t disabledSampleRate = 1048576;

}  // namespace

// configEnabled() is the agent's and may change the configuration and the capabilities: each
// handler asks it first, settled, and reads the values it writes after it.

void ConfigSmBase::handleSampleRate() {
  bool const enabled = enabledNow();
  hwConfig_->sampleRateIs(enabled ? config_->sampleRate() : disabledSampleRate);
}

void ConfigSmBase::handleSampleSize() {
  bool const enabled = enabledNow();
  auto const& size = config_->sampleSize();
  hwConfig_->sampleSizeIs(enabled && size ? size->value() : 0);
}

void ConfigSmBase::handleSampleLimit() {
  bool const enabled = enabledNow();
  auto const& fallback = capabilities_->defaultSampleLimit();
  if (!fallback) {
    FT_TRACE(3, "Returning because default sample limit is not set");
    return;
  }
  auto const& configured = config_->sampleLimit();
  hwConfig_->sampleLimitIs(enabled && configured ? *configured : *fallback);
}

void ConfigSmBase::handlePacketBufferShaperRate() {
  bool const enabled = enabledNow();
  bool const on = enabled && capabilities_->packetBufferShaperSupport();
  hwConfig_->packetBufferShaperRateIs(on ? std::min(config_->packetBufferShaperRate().value(),
                                                    capabilities_->maxPacketBufferShaperRate())
                                         : 0);
}

void ConfigSmBase::handlePacketBufferShaperBurst() {
  bool const enabled = enabledNow();
  bool const on = enabled && capabilities_->packetBufferShaperSupport();
  hwConfig_->packetBufferShaperBurstIs(on ? std::min(config_->packetBufferShaperBurst().value(),
                                                     capabilities_->maxPacketBufferShaperBurst())
                                          : 0);
}

void ConfigSmBase::zamo_handleCapabilities_packetBufferShaperSupport() {
  handlePacketBufferShaperRate();
  handlePacketBufferShaperBurst();
}

void ConfigSmBase::handleSwExport() {
  bool const enabled = enabledNow();
  hwConfig_->swExportIs(enabled && capabilities_->swExportSupported() && config_->swExport());
  std::vector<std::string> names;
  hwConfig_->hwFtConfigAll().keysInto(names);
  // The hook may remove trackers: one that went is not told any more.
  for (auto const& name : names) {
    if (hwConfig_->hwFtConfig(name)) handleSwExport(name, hwConfig_->swExport());
  }
}

}  // namespace FlowTracking
