#pragma once

#include <string>

#include "model/FlowTracking/CollectorPcap.h"
#include "model/FlowTracking/Types.h"
#include "platform/entity/Entity.h"
#include "platform/net/DscpValue.h"
#include "platform/net/HostAndPort.h"

namespace FlowTracking {

// One configured exporter of a tracker: where flow records go (collectors by host name and
// port, or a packet-capture collector), from which local interface, and in which format.
// Event-loop thread only.
class ExporterConfig : public Zamo::Entity {
  ZAMO_ENTITY(ExporterConfig, "FlowTracking::ExporterConfig");
  ZAMO_ATTRIBUTE(258, Pellix::Ptr<CollectorPcap>, collectorPcap);
  // The name of the interface whose addresses the exporter sends from; empty for none.
  ZAMO_ATTRIBUTE(259, std::string, localIntf);
  ZAMO_ATTRIBUTE(260, IpfixMtu, ipfixMtu);
  ZAMO_ATTRIBUTE(261, Pakto::DscpValue, dscpValue);
  ZAMO_ATTRIBUTE(262, IpfixVersion, ipfixVersion);
  ZAMO_ATTRIBUTE(263, TemplateInterval, templateInterval);
  ZAMO_ATTRIBUTE(264, bool, useSflowCollectorConfig, false);
  // exportFormatNone leaves the choice to the hardware's or the tracking type's default.
  ZAMO_ATTRIBUTE(265, ExportFormat, exportFormat, exportFormatNone);
  // Collector name (the host name handed to resolution) -> host and port.
  ZAMO_COLLECTION(266, std::string, Pakto::HostAndPort, collectorHostAndPort);

 public:
  explicit ExporterConfig(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace FlowTracking
