#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "model/Ip/AllVrfStatusLocal.h"
#include "model/Ip/IpIntfStatus.h"
#include "model/Ip/Status.h"
#include "model/Ip/VrfStatusLocal.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(IpTypes, Zamo::entityType<Ip::Status>(), Zamo::entityType<Ip::IpIntfStatus>(),
            Zamo::entityType<Ip::AllVrfStatusLocal>(), Zamo::entityType<Ip::VrfStatusLocal>(),
            Zamo::valueType<Ip::VrfState>("Ip::VrfState"));
