#include "Http/Supervision/DeptInfo.h"

#include "Http/Supervision/SupervisionLogText.h"

namespace Lyn {

void DeptInfo::RegisterJSONConverter(JSONValueConverter<DeptInfo>* converter) {
    converter->RegisterField("dept_id", &DeptInfo::dept_id);
    converter->RegisterField("parent_id", &DeptInfo::parent_id);
    converter->RegisterField("dept_name", &DeptInfo::dept_name);
}

QString DeptInfo::toLogString() const {
    return QStringLiteral("dept_id=%1").arg(supervisionLogValue(dept_id)) + QStringLiteral(",") +
           QStringLiteral("parent_id=%1").arg(supervisionLogValue(parent_id)) + QStringLiteral(",") +
           QStringLiteral("dept_name=%1").arg(supervisionLogValue(dept_name));
}

QDebug operator<<(QDebug stream, const DeptInfo& info) {
    stream.nospace().noquote() << info.toLogString();
    return stream;
}

}  // namespace Lyn
