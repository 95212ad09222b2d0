/*
 * Declares the Zamo module, listing Dir as its entity type.
 */
#include "platform/entity/Dir.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(Zamo, Zamo::entityType<Zamo::Dir>());
