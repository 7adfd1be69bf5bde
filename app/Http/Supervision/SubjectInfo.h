#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One subject of an organisation, as the filter bar offers it.
struct SubjectInfo {
    int subject_id = -1;
    QString subject_name;

    static void RegisterJSONConverter(JSONValueConverter<SubjectInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const SubjectInfo& info);

}  // namespace Lyn
