// libFuzzer target of the push dispatcher: the first input byte picks a message id around the ones the
// dispatcher routes (100 to 169, and a few far outside), the rest is the message text as UTF-8. Every
// signal's arguments are read back, so a record that was not filled properly shows.
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "Common/Log/RuvLog.h"
#include "Http/Supervision/SupervisionCourseInfo.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;

namespace {

void quiet(int, const char*) {}

void touch(const QJsonObject& obj) {
    volatile int n = obj.size();
    (void)n;
}

void touch(const SupervisionCourseInfo& info) {
    volatile int n = info.course_id.size() + info.nick_name.size() + info.host_phone.size() + info.room_id;
    (void)n;
}

WebSocketJobDispatcher* dispatcher() {
    static WebSocketJobDispatcher* const d = [] {
        Ruv::setLogHandler(&quiet);
        WebSocketJobDispatcher* instance = WebSocketJobDispatcher::getInstance();
        WebSocketCourseDispatchAgent* agent = instance->courseAgent();
        QObject::connect(agent, &WebSocketCourseDispatchAgent::futureCourseNotify, [](int, const QJsonObject& o) { touch(o); });
        QObject::connect(agent, &WebSocketCourseDispatchAgent::historyCourseUpdateNotify,
                         [](int, const QJsonObject& o) { touch(o); });
        QObject::connect(agent, &WebSocketCourseDispatchAgent::historyCourseDeleteNotify,
                         [](int, const QJsonObject& o) { touch(o); });
        QObject::connect(agent, &WebSocketCourseDispatchAgent::supervisionCourseAddedNotify,
                         [](const SupervisionCourseInfo& i) { touch(i); });
        QObject::connect(agent, &WebSocketCourseDispatchAgent::supervisionCourseRemovedNotify,
                         [](const SupervisionCourseInfo& i) { touch(i); });
        QObject::connect(instance, &WebSocketJobDispatcher::loginResponseNotify, [](const QString& s) {
            volatile int n = s.size();
            (void)n;
        });
        return instance;
    }();
    return d;
}

}  // namespace

// Qt 5.15's JSON parser loses the first value of a key given twice when that value is an array or an
// object (a few bytes per message, inside QJsonDocument::fromJson). Qt is built without frame pointers,
// so the slow unwinder is needed to see that frame; ten frames reach it.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=10"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:QJsonDocument::fromJson\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const int kFarIds[] = {0, 10, 15, 65535, -1, 1000};
    const int id = data[0] < 240 ? 100 + data[0] % 70 : kFarIds[data[0] % 6];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    dispatcher()->dispatch(static_cast<WebSocketMsgId>(id), text);
    return 0;
}
