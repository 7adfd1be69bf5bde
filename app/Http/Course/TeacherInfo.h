#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The teacher of a course as the course lists show them.
struct TeacherInfo {
    QString photo_url;
    QString nick_name;

    static void RegisterJSONConverter(JSONValueConverter<TeacherInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const TeacherInfo& info);

}  // namespace Lyn
