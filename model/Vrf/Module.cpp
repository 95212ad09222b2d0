#include "model/Vrf/VrfIdMap.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(VrfIdMapModel, Zamo::valueType<Vrf::VrfIdMap::VrfId>(),
            Zamo::valueType<Vrf::VrfIdMap::VrfEntry>(), Zamo::entityType<Vrf::VrfIdMap::Status>());
