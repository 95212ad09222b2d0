// Global sampling, shaper and software-export settings: copied from the configuration into the
// hardware configuration, back to fixed defaults while the configuration is disabled.

#include <algorithm>
#include <vector>

#include "FlowTracker/root/ConfigSmBase.h"

namespace FlowTracking {

namespace {

constexpr std::uint32_t disabledSampleRate = 1048576;

}  // namespace

void ConfigSmBase::handleSampleRate() {
  hwConfig_->sampleRateIs(configEnabled() ? config_->sampleRate() : disabledSampleRate);
}

void ConfigSmBase::handleSampleSize() {
  auto const& size = config_->sampleSize();
  hwConfig_->sampleSizeIs(configEnabled() && size ? size->value() : 0);
}

void ConfigSmBase::handleSampleLimit() {
  auto const& fallback = capabilities_->defaultSampleLimit();
  if (!fallback) {
    FT_TRACE(3, "Returning because default sample limit is not set");
    return;
  }
  auto const& configured = config_->sampleLimit();
  hwConfig_->sampleLimitIs(configEnabled() && configured ? *configured : *fallback);
}

void ConfigSmBase::handlePacketBufferShaperRate() {
  bool const on = configEnabled() && capabilities_->packetBufferShaperSupport();
  hwConfig_->packetBufferShaperRateIs(on ? std::min(config_->packetBufferShaperRate().value(),
                                                    capabilities_->maxPacketBufferShaperRate())
                                         : 0);
}

void ConfigSmBase::handlePacketBufferShaperBurst() {
  bool const on = configEnabled() && capabilities_->packetBufferShaperSupport();
  hwConfig_->packetBufferShaperBurstIs(on ? std::min(config_->packetBufferShaperBurst().value(),
                                                     capabilities_->maxPacketBufferShaperBurst())
                                          : 0);
}

void ConfigSmBase::zamo_handleCapabilities_packetBufferShaperSupport() {
  handlePacketBufferShaperRate();
  handlePacketBufferShaperBurst();
}

void ConfigSmBase::handleSwExport() {
  hwConfig_->swExportIs(configEnabled() && capabilities_->swExportSupported() &&
                        config_->swExport());
  std::vector<std::string> names;
  hwConfig_->hwFtConfigAll().keysInto(names);
  // The hook may remove trackers: one that went is not told any more.
  for (auto const& name : names) {
    if (hwConfig_->hwFtConfig(name)) handleSwExport(name, hwConfig_->swExport());
  }
}

}  // namespace FlowTracking
