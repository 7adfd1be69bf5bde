// Arbitrary bytes as a courseware source configuration reply: it is read or refused, never crashes, and
// every source read is a plain record.
#include <sanitizer/lsan_interface.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

#include "ClassroomWindow/CoursewareSource/CoursewareSourceInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // Qt 5.15's JSON parser loses the value it replaces when a key repeats: parsing runs with leak
    // checking off, the reading with it on.
    __lsan_disable();
    const QJsonObject root = QJsonDocument::fromJson(body).object();
    __lsan_enable();
    Lyn::CoursewareSourceResponse response;
    if (!Lyn::CoursewareSourceResponse::read(root, &response)) return 0;
    qsizetype total = 0;
    for (const Lyn::CoursewareSourceInfo& source : response.sourceInfo) {
        total += source.url.size() + source.name.size() + source.parameters.size() + source.biz_whitelist.size();
    }
    return total < 0 ? 1 : 0;
}
