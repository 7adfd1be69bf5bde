#include "Http/Supervision/GradeInfo.h"

#include "Http/Supervision/SupervisionLogText.h"

namespace Lyn {

void GradeInfo::RegisterJSONConverter(JSONValueConverter<GradeInfo>* converter) {
    converter->RegisterField("grade_id", &GradeInfo::grade_id);
    converter->RegisterField("grade_name", &GradeInfo::grade_name);
}

QString GradeInfo::toLogString() const {
    return QStringLiteral("grade_id=%1").arg(supervisionLogValue(grade_id)) + QStringLiteral(",") +
           QStringLiteral("grade_name=%1").arg(supervisionLogValue(grade_name));
}

QDebug operator<<(QDebug stream, const GradeInfo& info) {
    stream.nospace().noquote() << info.toLogString();
    return stream;
}

}  // namespace Lyn
