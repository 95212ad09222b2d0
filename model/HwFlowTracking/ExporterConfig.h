#pragma once

#include <cstdint>
#include <string>

#include "model/FlowTracking/CollectorPcap.h"
#include "model/FlowTracking/Types.h"
#include "model/HwFlowTracking/ChildEntity.h"
#include "model/L3/VrfName.h"
#include "platform/entity/Entity.h"
#include "platform/net/DscpValue.h"
#include "platform/net/Ip6Addr.h"
#include "platform/net/Ip6AndPort.h"
#include "platform/net/IpAddr.h"
#include "platform/net/IpAndPort.h"

namespace HwFlowTracking {

// The hardware configuration of one exporter of a tracker, keyed in the tracker by the
// exporter's name: how it exports (format, DSCP, IPFIX version and MTU, template interval), from
// where (local interface, source addresses, VRF), to which collectors per address family, and
// whether each family is resolved (written by the library) and ready (written by the hardware
// side). The name is its identity.
class PELLIX_EXPORT ExporterConfig : public Zamo::Entity {
  ZAMO_ENTITY(ExporterConfig, "HwFlowTracking::ExporterConfig");
  ZAMO_ATTRIBUTE(258, L3::VrfName, vrfName);
  ZAMO_ATTRIBUTE(259, FlowTracking::ExportFormat, exportFormat, FlowTracking::exportFormatNone);
  ZAMO_ATTRIBUTE(260, FlowTracking::IpfixMtu, ipfixMtu);
  ZAMO_ATTRIBUTE(261, bool, useSflowCollectorConfig, false);
  ZAMO_ATTRIBUTE(262, std::string, localIntfName);
  ZAMO_ATTRIBUTE(263, Pellix::Ptr<FlowTracking::CollectorPcap>, collectorPcap);
  ZAMO_ATTRIBUTE(264, Pakto::DscpValue, dscpValue);
  ZAMO_ATTRIBUTE(265, FlowTracking::IpfixVersion, ipfixVersion);
  ZAMO_ATTRIBUTE(266, FlowTracking::TemplateInterval, templateInterval);
  ZAMO_ATTRIBUTE(267, Pakto::IpAddr, srcIpAddr);
  ZAMO_ATTRIBUTE(268, Pakto::Ip6Addr, srcIp6Addr);
  ZAMO_COLLECTION(269, std::string, Pakto::IpAndPort, collectorIpAndPort);
  ZAMO_COLLECTION(270, std::string, Pakto::Ip6AndPort, collectorIp6AndPort);
  // Requests to export the templates again: each agent request adds one.
  ZAMO_COUNTER(271, std::uint32_t, templateExportReq);
  ZAMO_ATTRIBUTE(272, bool, exporter4Resolved, false);
  ZAMO_ATTRIBUTE(273, bool, exporter6Resolved, false);
  ZAMO_ATTRIBUTE(274, bool, exporter4Ready, false);
  ZAMO_ATTRIBUTE(275, bool, exporter6Ready, false);
  ZAMO_ATTRIBUTE(276, std::uint16_t, rxPort4, 0);
  ZAMO_ATTRIBUTE(277, std::uint16_t, rxPort6, 0);

 public:
  explicit ExporterConfig(std::string const& name) : Zamo::Entity(name) {}

  // The packet-capture collector: returned when present under `name`, created otherwise.
  // A present collector of another name raises Zamo::ReinstantiationException.
  Pellix::Ptr<FlowTracking::CollectorPcap> collectorPcapIs(std::string const& name) {
    return childEntityIs<collectorPcapAttr>(*this, name);
  }
  // Removes the packet-capture collector; returns it, or null when there was none.
  Pellix::Ptr<FlowTracking::CollectorPcap> collectorPcapDel() {
    return childEntityDel<collectorPcapAttr>(*this);
  }

  // A new detached exporter with this exporter's name and nothing else; safe to hand to another
  // thread. Never null.
  Pellix::Ptr<ExporterConfig> instantiate() const { return Zamo::make<ExporterConfig>(name()); }
};

}  // namespace HwFlowTracking
