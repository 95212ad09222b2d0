#include "model/Ip6/AddressInfo.h"
#include "model/Ip6/IntfStatus.h"
#include "model/Ip6/Status.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(Ip6Types, Zamo::entityType<Ip6::Status>(), Zamo::entityType<Ip6::IntfStatus>(),
            Zamo::valueType<Ip6::AddressInfo>());
