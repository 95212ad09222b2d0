/*
 * Registers the attribute filter and the base copy handler as entity types of the module
 * CliSession.
 */
#include "platform/entity/Reflection.h"
#include "platform/session/AttributeFilter.h"
#include "platform/session/EntityCopyGlobalSessionHandler.h"

ZAMO_MODULE(CliSession, Zamo::entityType<Cli::Session::AttributeFilter>(),
            Zamo::entityType<Cli::Session::EntityCopyGlobalSessionHandler>(
                "Cli::Session::EntityCopyGlobalSessionHandler"));
