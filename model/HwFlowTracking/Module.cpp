#include "model/HwFlowTracking/Capabilities.h"
#include "model/HwFlowTracking/Config.h"
#include "model/HwFlowTracking/ExporterConfig.h"
#include "model/HwFlowTracking/FgConfig.h"
#include "model/HwFlowTracking/FgConfigChangeBitMap.h"
#include "model/HwFlowTracking/FgNameAndSeqno.h"
#include "model/HwFlowTracking/FgStatus.h"
#include "model/HwFlowTracking/FtConfig.h"
#include "model/HwFlowTracking/FtStatus.h"
#include "model/HwFlowTracking/HwFgConfigMap.h"
#include "model/HwFlowTracking/IntfFtConfig.h"
#include "model/HwFlowTracking/Status.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(
    HwFlowTracking, Zamo::valueType<HwFlowTracking::FgConfigChangeBitMap>(),
    Zamo::valueType<HwFlowTracking::FgNameAndSeqno>(),
    Zamo::entityType<HwFlowTracking::Capabilities>(), Zamo::entityType<HwFlowTracking::Config>(),
    Zamo::entityType<HwFlowTracking::FtConfig>(), Zamo::entityType<HwFlowTracking::FgConfig>(),
    Zamo::entityType<HwFlowTracking::HwFgConfigMap>(),
    Zamo::entityType<HwFlowTracking::ExporterConfig>(),
    Zamo::entityType<HwFlowTracking::IntfFtConfig>(), Zamo::entityType<HwFlowTracking::Status>(),
    Zamo::entityType<HwFlowTracking::FtStatus>(), Zamo::entityType<HwFlowTracking::FgStatus>());
