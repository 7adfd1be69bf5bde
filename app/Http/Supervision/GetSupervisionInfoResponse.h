#pragma once

#include <QString>
#include <QVector>

#include "Http/Global/JSONValueConverter.h"
#include "Http/Supervision/SupervisionCourseInfo.h"

namespace Lyn {

// Reply of the running-course request.
struct GetSupervisionInfoResponse {
    int code = -1;
    QString msg;
    QVector<SupervisionCourseInfo> infos;

    static void RegisterJSONConverter(JSONValueConverter<GetSupervisionInfoResponse>* converter);
};

}  // namespace Lyn
