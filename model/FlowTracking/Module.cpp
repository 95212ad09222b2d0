/*
 * Registers the flow-tracking model with the entity framework as one module, so that its types are
 * known to the framework by name as well as by C++ type. The list runs from enumerations through
 * value classes to entities, and covers each enumeration and value class that Types.h declares. It
 * holds no logic or state of its own: the fields, defaults and range checks stay with the classes,
 * and the registration only refers to them.
 */
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "model/FlowTracking/AgentReq.h"
#include "model/FlowTracking/CollectorPcap.h"
#include "model/FlowTracking/Config.h"
#include "model/FlowTracking/ConfigReq.h"
#include "model/FlowTracking/CongestionConfig.h"
#include "model/FlowTracking/EffectiveCongestionConfig.h"
#include "model/FlowTracking/ExporterConfig.h"
#include "model/FlowTracking/ExporterStatus.h"
#include "model/FlowTracking/FlowGroup.h"
#include "model/FlowTracking/FlowTrackerConfig.h"
#include "model/FlowTracking/FlowTrackerIntfConfig.h"
#include "model/FlowTracking/Status.h"
#include "model/FlowTracking/TrackerStatus.h"
#include "model/FlowTracking/Types.h"
#include "platform/entity/Reflection.h"

// Enumerations pass their name as a string because a plain enum has no class body to carry one;
// classes state theirs in ZAMO_VALUE or ZAMO_ENTITY, so their entries pass none. Nothing here ties
// an enumeration's string to its template argument, so renaming one means editing both. A type
// added to the model needs its own entry, under valueType for plain data or entityType for a class
// derived from Zamo::Entity, and its header among the includes. Members of a collection are listed
// too: TrackerStatus has an entry beside Status, which holds it.
ZAMO_MODULE(
    FlowTrackingModel,
    // Enumerations.
    Zamo::valueType<FlowTracking::FlowTrackingType>("FlowTracking::FlowTrackingType"),
    Zamo::valueType<FlowTracking::ExportFormat>("FlowTracking::ExportFormat"),
    Zamo::valueType<FlowTracking::EncapType>("FlowTracking::EncapType"),
    Zamo::valueType<FlowTracking::FilterType>("FlowTracking::FilterType"),
    Zamo::valueType<FlowTracking::FlowTrackerSampleMode>("FlowTracking::FlowTrackerSampleMode"),
    Zamo::valueType<FlowTracking::TrackerInactiveReason>("FlowTracking::TrackerInactiveReason"),
    Zamo::valueType<FlowTracking::StaticGroupSeqnoOffset>("FlowTracking::StaticGroupSeqnoOffset"),
    Zamo::valueType<FlowTracking::MirrorSelectorAlgo>("FlowTracking::MirrorSelectorAlgo"),
    Zamo::valueType<FlowTracking::ExporterInactiveReasonBit>(
        "FlowTracking::ExporterInactiveReasonBit"),
    // Value types.
    Zamo::valueType<FlowTracking::FtId>(), Zamo::valueType<FlowTracking::IpfixMtu>(),
    Zamo::valueType<FlowTracking::IpfixVersion>(),
    Zamo::valueType<FlowTracking::TemplateInterval>(),
    Zamo::valueType<FlowTracking::ActiveInterval>(),
    Zamo::valueType<FlowTracking::InactiveTimeout>(),
    Zamo::valueType<FlowTracking::FlowTableSize>(), Zamo::valueType<FlowTracking::SampleSize>(),
    Zamo::valueType<FlowTracking::PacketBufferRate>(),
    Zamo::valueType<FlowTracking::PacketBufferBurst>(),
    Zamo::valueType<FlowTracking::DampingTimeout>(),
    Zamo::valueType<FlowTracking::CongestionInterval>(),
    Zamo::valueType<FlowTracking::InitialCopy>(),
    Zamo::valueType<FlowTracking::MirrorIntervalFixed>(),
    Zamo::valueType<FlowTracking::MirrorIntervalRandom>(),
    Zamo::valueType<FlowTracking::MirrorConfig>(), Zamo::valueType<FlowTracking::AccessList>(),
    Zamo::valueType<FlowTracking::EncapFlags>(),
    Zamo::valueType<FlowTracking::ExporterInactiveReason>(),
    Zamo::valueType<FlowTracking::ClearCountersReq>(),
    // Entities.
    Zamo::entityType<FlowTracking::Config>(), Zamo::entityType<FlowTracking::FlowTrackerConfig>(),
    Zamo::entityType<FlowTracking::FlowTrackerIntfConfig>(),
    Zamo::entityType<FlowTracking::ExporterConfig>(),
    Zamo::entityType<FlowTracking::CollectorPcap>(), Zamo::entityType<FlowTracking::FlowGroup>(),
    Zamo::entityType<FlowTracking::CongestionConfig>(),
    Zamo::entityType<FlowTracking::EffectiveCongestionConfig>(),
    Zamo::entityType<FlowTracking::Status>(), Zamo::entityType<FlowTracking::TrackerStatus>(),
    Zamo::entityType<FlowTracking::ExporterStatus>(), Zamo::entityType<FlowTracking::AgentReq>(),
    Zamo::entityType<FlowTracking::ConfigReq>());
