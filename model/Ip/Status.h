#pragma once

#include <string>

#include "model/Ip/IpIntfStatus.h"
#include "platform/core/Export.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace Ip {

// The IPv4 status of every interface that has one, by interface id. The collection owns its
// members: ipIntfStatusIs(id, l3IntfStatus) creates one, ipIntfStatusDel(id) removes it.
class PELLIX_EXPORT Status : public Zamo::Entity {
  ZAMO_ENTITY(Status, "Ip::Status");
  ZAMO_ENTITY_COLLECTION(258, Pakto::IntfId, IpIntfStatus, ipIntfStatus);

 public:
  explicit Status(std::string const& name = {}) : Zamo::Entity(name) {}
};

}  // namespace Ip
