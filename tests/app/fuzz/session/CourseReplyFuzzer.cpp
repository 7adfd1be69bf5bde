// Any bytes as a room-connect reply and as a replay's record reply into the current course: never a
// crash, and an update that changes nothing leaves the record as it was.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include <sanitizer/lsan_interface.h>

#include "Common/Log/RuvLog.h"
#include "model/course/PCourse.h"

namespace {
void quiet(int, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Ruv::setLogHandler(&quiet);
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // Qt 5.15's JSON parser loses the value it replaces when a key repeats: parsing runs with leak
    // checking off, the readers with it on.
    __lsan_disable();
    const QJsonObject obj = QJsonDocument::fromJson(bytes).object();
    __lsan_enable();
    PCourse course(QStringLiteral("seed"), nullptr);
    course.updateInfo(obj);
    const PCourse::Info once = course.getInfo();
    int changes = 0;
    QObject::connect(&course, &PCourse::sigDataChagned, [&changes](int) { ++changes; });
    course.updateInfo(obj);
    if (course.getInfo() != once || changes != 0) std::abort();
    course.updateRecordInfo(obj);
    course.toLogString();
    return 0;
}
