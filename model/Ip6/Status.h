#pragma once

#include <string>

#include "model/Ip6/IntfStatus.h"
#include "platform/core/Export.h"
#include "platform/entity/Entity.h"
#include "platform/net/IntfId.h"

namespace Ip6 {

// The IPv6 status of every interface that has one, by interface id. The collection owns its
// members: intfIs(id, l3IntfStatus) creates one, intfDel(id) removes it.
class PELLIX_EXPORT Status : public Zamo::Entity {
  ZAMO_ENTITY(Status, "Ip6::Status");
  ZAMO_ENTITY_COLLECTION(259, Pakto::IntfId, IntfStatus, intf);

 public:
  explicit Status(std::string const& name = {}) : Zamo::Entity(name) {}
};

}  // namespace Ip6
