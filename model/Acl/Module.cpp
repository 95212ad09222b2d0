/*
 * Registers the access-list address family enumeration for reflection under its qualified name.
 */
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "model/Acl/AclType.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(AclTypes, Zamo::valueType<Acl::AclType>("Acl::AclType"));
