#pragma once

#include <QMetaType>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One running course of the organisation, as the supervision window lists it and as the push
// messages of a course starting or ending carry it.
struct SupervisionCourseInfo {
    unsigned int host_uid = 0;  // whose live picture the thumbnail shows
    int room_id = 0;
    QString course_id;
    QString nick_name;  // the host's
    int subject = 0;
    unsigned int course_time = 0;
    int grade = 0;
    int dept_id = 0;
    QString host_phone;
    int org_id = 0;

    static void RegisterJSONConverter(JSONValueConverter<SupervisionCourseInfo>* converter);
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::SupervisionCourseInfo)
