#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One grade (level) of an organisation, as the filter bar offers it.
struct GradeInfo {
    int grade_id = -1;
    QString grade_name;

    static void RegisterJSONConverter(JSONValueConverter<GradeInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const GradeInfo& info);

}  // namespace Lyn
