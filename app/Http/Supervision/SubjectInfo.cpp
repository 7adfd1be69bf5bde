#include "Http/Supervision/SubjectInfo.h"

#include "Http/Supervision/SupervisionLogText.h"

namespace Lyn {

void SubjectInfo::RegisterJSONConverter(JSONValueConverter<SubjectInfo>* converter) {
    converter->RegisterField("subject_id", &SubjectInfo::subject_id);
    converter->RegisterField("subject_name", &SubjectInfo::subject_name);
}

QString SubjectInfo::toLogString() const {
    return QStringLiteral("subject_id=%1").arg(supervisionLogValue(subject_id)) + QStringLiteral(",") +
           QStringLiteral("subject_name=%1").arg(supervisionLogValue(subject_name));
}

QDebug operator<<(QDebug stream, const SubjectInfo& info) {
    stream.nospace().noquote() << info.toLogString();
    return stream;
}

}  // namespace Lyn
