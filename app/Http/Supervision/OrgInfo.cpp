#include "Http/Supervision/OrgInfo.h"

#include "Http/Supervision/SupervisionLogText.h"

namespace Lyn {

void OrgInfo::RegisterJSONConverter(JSONValueConverter<OrgInfo>* converter) {
    converter->RegisterField("biz_type", &OrgInfo::org_id);
    converter->RegisterField("biz_name", &OrgInfo::org_name);
}

QString OrgInfo::toLogString() const {
    return QStringLiteral("org_id=%1").arg(supervisionLogValue(org_id)) + QStringLiteral(",") +
           QStringLiteral("org_name=%1").arg(supervisionLogValue(org_name));
}

QDebug operator<<(QDebug stream, const OrgInfo& info) {
    stream.nospace().noquote() << info.toLogString();
    return stream;
}

}  // namespace Lyn
