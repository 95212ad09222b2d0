#include "model/Ipfix/FtTemplateEntry.h"
#include "model/Ipfix/RecordType.h"
#include "model/Ipfix/TemplateId.h"
#include "model/Ipfix/TemplateStatus.h"
#include "platform/entity/Reflection.h"

ZAMO_MODULE(IpfixTypes, Zamo::valueType<Ipfix::TemplateId>(),
            Zamo::valueType<Ipfix::RecordType>("Ipfix::RecordType"),
            Zamo::entityType<Ipfix::FtTemplateEntry>(), Zamo::entityType<Ipfix::TemplateStatus>());
