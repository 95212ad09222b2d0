#pragma once

#include <cstdint>
#include <string>

#include "model/HwFlowTracking/FtStatus.h"
#include "model/Ipfix/TemplateId.h"
#include "model/Ipfix/TemplateStatus.h"
#include "platform/entity/Entity.h"

namespace HwFlowTracking {

// What the hardware reports of flow tracking, written by the hardware side: the sample rate in
// force, whether sub-interfaces can be sampled in each direction, the trackers and the IPFIX
// templates it exports.
class PELLIX_EXPORT Status : public Zamo::Entity {
  ZAMO_ENTITY(Status, "HwFlowTracking::Status");
  ZAMO_ATTRIBUTE(258, std::uint32_t, sampleRate, 0);
  ZAMO_ATTRIBUTE(259, bool, samplingOnSubInterfaceEgressSupported, false);
  ZAMO_ATTRIBUTE(260, bool, samplingOnSubInterfaceIngressSupported, false);
  ZAMO_ENTITY_COLLECTION(261, std::string, FtStatus, hwFtStatus);
  ZAMO_ENTITY_COLLECTION(264, Ipfix::TemplateId, Ipfix::TemplateStatus, templateStatus);

 public:
  explicit Status(std::string const& name) : Zamo::Entity(name) {}
};

}  // namespace HwFlowTracking
