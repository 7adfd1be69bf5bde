/*
 * Declares how a flat course object maps onto CourseInfo and how a course is written to the log.
 * The two lists are independent: a new member is read from JSON only once it has a line in the
 * converter, and appears in the log only once it is added to toLogString. The stream operator
 * prints that same string, so what toLogString masks or leaves out stays that way in debug output
 * too.
 */
#include "Http/Course/CourseInfo.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/SecretMasker.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

// The quoted keys are the service's spelling and the member pointers are ours, so a member can be
// renamed freely but a key cannot. The rule's number type has to suit the member it fills.
void CourseInfo::RegisterJSONConverter(JSONValueConverter<CourseInfo>* converter) {
    using Integer = WholeNumberValue<qint32>;
    converter->RegisterFieldWith<TextValue>("course_id", &CourseInfo::course_id);
    converter->RegisterFieldWith<TextOrKeepValue>("course_name", &CourseInfo::course_name);
    // Unsigned on purpose of range: an id such as 3000000000 fits quint32 but is above the qint32
    // limit of 2147483647.
    converter->RegisterFieldWith<NumberOrNumericTextValue<quint32>>("room_id", &CourseInfo::room_id);
    converter->RegisterFieldWith<TextValue>("invitationCode", &CourseInfo::invitationCode);
    converter->RegisterFieldWith<NumberOrNumericTextValue<qint64>>("course_time", &CourseInfo::course_time);
    converter->RegisterFieldWith<Integer>("duration", &CourseInfo::duration);
    // Milliseconds need the 64 bits: a qint32 would run out after about 24.8 days.
    converter->RegisterFieldWith<NumberOrNumericTextValue<qint64>>("real_course_duration",
                                                                   &CourseInfo::real_course_duration);
    converter->RegisterFieldWith<Integer>("classmode", &CourseInfo::classmode);
    converter->RegisterFieldWith<Integer>("flag", &CourseInfo::flag);
    // The fallback repeats the member's initial -1, so a value of the wrong kind leaves the same
    // class type as a fresh record, where the plain integer rule has no such fallback spelled out.
    converter->RegisterFieldWith<WholeNumberOr<qint32, -1>>("class_type", &CourseInfo::class_type);
    converter->RegisterFieldWith<NumberOrNumericTextValue<quint32>>("host_uid", &CourseInfo::host_uid);
    converter->RegisterFieldWith<AnyAsTextValue>("host_phone", &CourseInfo::host_phone);
    converter->RegisterFieldWith<NumberOrNumericTextValue<quint32>>("assist_uid", &CourseInfo::assist_uid);
    converter->RegisterFieldWith<Integer>("isrecord", &CourseInfo::isrecord);
    converter->RegisterFieldWith<TextValue>("recordurl", &CourseInfo::recordurl);
    converter->RegisterFieldWith<TextValue>("record_md5", &CourseInfo::record_md5);
    converter->RegisterFieldWith<NumberOrNumericTextValue<qint64>>("record_dura", &CourseInfo::record_dura);
    // Recordings pass 2 GiB: the size is read as a whole 64-bit number.
    converter->RegisterFieldWith<WholeNumberValue<qint64>>("record_file_size", &CourseInfo::record_file_size);
    converter->RegisterFieldWith<Integer>("class_member_cnt", &CourseInfo::class_member_cnt);
    converter->RegisterFieldWith<Integer>("on_course_cnt", &CourseInfo::on_course_cnt);
    converter->RegisterFieldWith<Integer>("stagecount", &CourseInfo::stagecount);
    converter->RegisterFieldWith<Integer>("havegroupflag", &CourseInfo::havegroupflag);
    converter->RegisterFieldWith<Integer>("board", &CourseInfo::board);
    converter->RegisterFieldWith<Integer>("course_report_status", &CourseInfo::course_report_status);
    converter->RegisterFieldWith<TextValue>("course_report_url", &CourseInfo::course_report_url);
    converter->RegisterFieldWith<Integer>("app_hide", &CourseInfo::app_hide);
}

// A selection, not a full dump: invitationCode, teacher_info and record_md5 are among the members
// left out. host_phone passes through the masker before it is formatted, so the full number never
// enters the string.
QString CourseInfo::toLogString() const {
    // Every pair fills its own %1 before the pieces are joined. In one long template with chained
    // arg calls, a course named "Unit %1" would have its marker replaced by the next value, the
    // room id.
    return QStringLiteral("course_id=%1").arg(RuvDebugString(course_id)) + QStringLiteral(",") +
           QStringLiteral("course_name=%1").arg(RuvDebugString(course_name)) + QStringLiteral(",") +
           QStringLiteral("room_id=%1").arg(RuvDebugString(room_id)) + QStringLiteral(",") +
           QStringLiteral("course_time=%1").arg(RuvDebugString(course_time)) + QStringLiteral(",") +
           QStringLiteral("classmode=%1").arg(RuvDebugString(classmode)) + QStringLiteral(",") +
           QStringLiteral("flag=%1").arg(RuvDebugString(flag)) + QStringLiteral(",") +
           QStringLiteral("class_type=%1").arg(RuvDebugString(class_type)) + QStringLiteral(",") +
           QStringLiteral("host_uid=%1").arg(RuvDebugString(host_uid)) + QStringLiteral(",") +
           QStringLiteral("host_phone=%1").arg(RuvDebugString(Ruv::SecretMasker::maskPhone(host_phone))) +
           QStringLiteral(",") + QStringLiteral("assist_uid=%1").arg(RuvDebugString(assist_uid)) + QStringLiteral(",") +
           QStringLiteral("isrecord=%1").arg(RuvDebugString(isrecord)) + QStringLiteral(",") +
           QStringLiteral("recordurl=%1").arg(RuvDebugString(recordurl)) + QStringLiteral(",") +
           QStringLiteral("record_file_size=%1").arg(RuvDebugString(record_file_size)) + QStringLiteral(",") +
           QStringLiteral("stagecount=%1").arg(RuvDebugString(stagecount)) + QStringLiteral(",") +
           QStringLiteral("havegroupflag=%1").arg(RuvDebugString(havegroupflag)) + QStringLiteral(",") +
           QStringLiteral("board=%1").arg(RuvDebugString(board)) + QStringLiteral(",") +
           QStringLiteral("mate_info=%1").arg(RuvDebugString(mate_info));
}

QDebug operator<<(QDebug stream, const CourseInfo& info) {
    // Restores the caller's stream settings on return; otherwise noquote would also apply to
    // whatever the caller prints next.
    QDebugStateSaver saver(stream);
    stream.noquote() << info.toLogString();
    return stream;
}

}  // namespace Lyn
