/*
 * Reads a teacher's photo address and nickname from JSON and renders them for the log.
 */
#include "Http/Course/TeacherInfo.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void TeacherInfo::RegisterJSONConverter(JSONValueConverter<TeacherInfo>* converter) {
    // The address is read with the plain text rule, not the encoded URL rule that MateInfo uses
    // for origin_url, so it may hold unencoded characters.
    converter->RegisterFieldWith<TextValue>("photo_url", &TeacherInfo::photo_url);
    converter->RegisterFieldWith<TextValue>("nick_name", &TeacherInfo::nick_name);
}

QString TeacherInfo::toLogString() const {
    return QStringLiteral("photo_url=%1").arg(RuvDebugString(photo_url)) + QStringLiteral(",") +
           QStringLiteral("nick_name=%1").arg(RuvDebugString(nick_name));
}

QDebug operator<<(QDebug stream, const TeacherInfo& info) {
    QDebugStateSaver saver(stream);
    stream.noquote() << info.toLogString();
    return stream;
}

}  // namespace Lyn
