#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

#include "Http/Course/MateInfo.h"
#include "Http/Course/TeacherInfo.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One course as the course service describes it: the record the schedule, the class launcher, the
// classroom window and the canvas keep and pass around. Its own declaration reads the flat
// "course_info" object; mate_info and teacher_info come from their objects beside it in a course
// wrapper (CourseWrapperValue). Each key has its service's lenient rule: a value of the wrong kind
// gives the field's default and never stops the reading.
struct CourseInfo {
    QString course_id;
    QString course_name;
    quint32 room_id = 0;
    QString invitationCode;  // admits anybody to the course: never logged
    qint64 course_time = 0;  // the start, Unix seconds
    qint32 duration = 0;
    qint64 real_course_duration = 0;  // milliseconds
    qint32 classmode = 0;
    qint32 flag = 0;  // 1 over, 2 about to start, 3 started
    qint32 class_type = -1;
    quint32 host_uid = 0;
    QString host_phone;  // logged by its last four digits only
    quint32 assist_uid = 0;
    MateInfo mate_info;
    TeacherInfo teacher_info;
    qint32 isrecord = 0;  // 1: the course has a replay
    QString recordurl;
    QString record_md5;
    qint64 record_dura = 0;
    qint64 record_file_size = 0;
    qint32 class_member_cnt = 0;
    qint32 on_course_cnt = 0;
    qint32 stagecount = 0;
    qint32 havegroupflag = 0;
    qint32 board = 0;
    qint32 course_report_status = 0;
    QString course_report_url;
    qint32 app_hide = 0;

    static void RegisterJSONConverter(JSONValueConverter<CourseInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const CourseInfo& info);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::CourseInfo)
