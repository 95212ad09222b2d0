/*
 * Registers three entity types and one value type in a single module declaration, among them the
 * record and record directory that NamquestSm fills.
 */
#include "platform/entity/Reflection.h"
#include "platform/resolver/ResolutionRecord.h"
#include "platform/resolver/ResolutionRecordDir.h"
#include "platform/resolver/ResolutionRequestDir.h"
#include "platform/resolver/TristateU32.h"

ZAMO_MODULE(Namquest, Zamo::entityType<Namquest::ResolutionRecord>(),
            Zamo::entityType<Namquest::ResolutionRecordDir>(),
            Zamo::entityType<Namquest::ResolutionRequestDir>(),
            Zamo::valueType<Vumo::TristateU32>());
