#pragma once

#include <QString>

namespace Lyn {

// A participant's echo (headset) report.
struct EchoReportRequest {
    QString course_id;
    quint32 room_id = 0;
    quint32 teacher_id = 0;
    QString user_name;
    quint32 uid = 0;
    bool headset = false;
};

}  // namespace Lyn
