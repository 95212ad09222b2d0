#include "model/L3/IntfStatus.h"
#include "model/L3/VrfName.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(L3Types, Zamo::valueType<L3::VrfName>(), Zamo::entityType<L3::Intf::Status>());
