#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "model/Interface/AllEthPhyIntfStatusDir.h"
#include "model/Interface/AllIntfStatusDir.h"
#include "model/Interface/EthIntfStatus.h"
#include "model/Interface/EthLagIntfStatus.h"
#include "model/Interface/EthLagIntfStatusDir.h"
#include "model/Interface/EthPhyIntfStatus.h"
#include "model/Interface/IntfStatus.h"
#include "model/Interface/SubIntfStatus.h"
#include "model/Interface/SubIntfStatusDir.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(InterfaceTypes, Zamo::entityType<Interface::IntfStatus>(),
            Zamo::entityType<Interface::EthIntfStatus>(),
            Zamo::entityType<Interface::EthPhyIntfStatus>(),
            Zamo::entityType<Interface::EthLagIntfStatus>(),
            Zamo::entityType<Interface::SubIntfStatus>(),
            Zamo::entityType<Interface::AllEthPhyIntfStatusDir>(),
            Zamo::entityType<Interface::EthLagIntfStatusDir>(),
            Zamo::entityType<Interface::SubIntfStatusDir>(),
            Zamo::entityType<Interface::AllIntfStatusDir>(),
            Zamo::valueType<Interface::IntfForwardingModel>("Interface::IntfForwardingModel"),
            Zamo::valueType<Interface::EthLinkStatus>("Interface::EthLinkStatus"));
