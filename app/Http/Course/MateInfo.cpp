/*
 * Reads a courseware file's paths, digests and conversion state from JSON and renders them as one
 * comma-separated log line. It has no base reply, so the keys registered here are the whole
 * record.
 */
#include "Http/Course/MateInfo.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void MateInfo::RegisterJSONConverter(JSONValueConverter<MateInfo>* converter) {
    converter->RegisterFieldWith<TextValue>("net_path", &MateInfo::net_path);
    // Both URLs are held percent-encoded, so code that uses them must not encode them again: a
    // space held as %20 would turn into %2520.
    converter->RegisterFieldWith<EncodedUrlValue>("origin_url", &MateInfo::origin_url);
    converter->RegisterFieldWith<EncodedUrlValue>("trans_url", &MateInfo::trans_url);
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("trans_status", &MateInfo::trans_status);
    // Read as plain text, unlike the two URLs above, so a user of this member cannot count on it
    // being percent-encoded.
    converter->RegisterFieldWith<TextValue>("trans_zip_url", &MateInfo::trans_zip_url);
    converter->RegisterFieldWith<TextValue>("trans_zip_md5", &MateInfo::trans_zip_md5);
    converter->RegisterFieldWith<TextValue>("md5", &MateInfo::md5);
}

QString MateInfo::toLogString() const {
    return QStringLiteral("net_path=%1").arg(RuvDebugString(net_path)) + QStringLiteral(",") +
           QStringLiteral("origin_url=%1").arg(RuvDebugString(origin_url)) + QStringLiteral(",") +
           QStringLiteral("trans_url=%1").arg(RuvDebugString(trans_url)) + QStringLiteral(",") +
           QStringLiteral("trans_status=%1").arg(RuvDebugString(trans_status)) + QStringLiteral(",") +
           QStringLiteral("trans_zip_url=%1").arg(RuvDebugString(trans_zip_url)) + QStringLiteral(",") +
           QStringLiteral("trans_zip_md5=%1").arg(RuvDebugString(trans_zip_md5)) + QStringLiteral(",") +
           QStringLiteral("md5=%1").arg(RuvDebugString(md5));
}

QDebug operator<<(QDebug stream, const MateInfo& info) {
    QDebugStateSaver saver(stream);
    stream.noquote() << info.toLogString();
    return stream;
}

}  // namespace Lyn
