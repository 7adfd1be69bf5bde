#pragma once

#include <QMetaType>
#include <QString>

namespace Lyn {

// The class-end countdown a push message announces for a course.
struct CourseCountdownInfo {
    QString courseid;         // empty when the message carried none as text
    int course_end_time = 0;  // as the message carried it; 0 when absent
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::CourseCountdownInfo)
