#pragma once

#include <cstdint>
#include <string>

#include "platform/entity/Entity.h"

namespace FlowTracking {

// A packet-capture collector of an exporter: flow records are written as capture files into
// `dirPath`, keeping at most `maxFiles` of them. Held by the exporter configuration and copied
// into the hardware exporter. Event-loop thread only.
class CollectorPcap : public Zamo::Entity {
  ZAMO_ENTITY(CollectorPcap, "FlowTracking::CollectorPcap");
  ZAMO_ATTRIBUTE(259, std::string, dirPath, defaultDirPath);
  ZAMO_ATTRIBUTE(261, std::uint8_t, maxFiles, defaultMaxFiles);

 public:
  // The values that need no configuration line.
  static constexpr char const* defaultDirPath = "/mnt/flash";
  static constexpr std::uint8_t defaultMaxFiles = 10;

  explicit CollectorPcap(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
