// libFuzzer target of the course store: sequences of (message id, JSON text) through the real push
// dispatcher and course push parser into a store that loads a small course list before, in the middle
// of, or after them. After every message: no empty day, every course object once, and every course the
// incomplete-course collector holds is one the store holds.
//
// Input: a first byte (when the list loads: 0 first, 1 half-way, 2 last), then records of one byte (the
// message id, picked from the ids the parser knows and a few others), two bytes of length (big-endian)
// and that many bytes of message text.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseHttpHelper.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/IncompleteCourseCollector.h"
#include "PLogin/PLoginManager.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;

namespace {

const int kIds[] = {111, 112, 113, 114, 115, 116, 117, 162, 118, 119, 120, 101, 0};

void quiet(int, const char*) {}
void quietQt(QtMsgType, const QMessageLogContext&, const QString&) {}

QSharedPointer<CourseListResponse> list() {
    static const QByteArray body = R"({"code":0,"msg":"ok","kind":1,"course_list":[
      {"course_info":{"course_id":"a","course_time":1773100800,"host_uid":10001},"mate_info":{"net_path":""}},
      {"course_info":{"course_id":"b","course_time":1773104400,"host_uid":10001,"app_hide":1},"mate_info":{}},
      {"course_info":{"course_id":"c","course_time":1773190800,"host_uid":10002},"mate_info":{"net_path":"/x.pdf"}},
      {"course_info":{"course_id":"d","course_time":1773190800,"host_uid":10001},"mate_info":{"net_path":"/y.pdf"}}]})";
    auto resp = QSharedPointer<CourseListResponse>::create();
    CourseHttpHelper::parseCourseListResponse(body, resp);
    return resp;
}

void check(const CourseDataHolder& store) {
    QSet<const CourseInfoObject*> held;
    for (const auto& day : store.courseMap()) {
        if (day.isEmpty()) std::abort();
        for (const auto& obj : day) {
            if (!obj || held.contains(obj.data())) std::abort();
            held.insert(obj.data());
        }
    }
    if (store.collector()->size() > held.size()) std::abort();
    // Every course the collector counts is an object the store holds, under that object's own id, and one
    // that still needs courseware.
    const auto& counted = store.collector()->courses();
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        const auto& obj = it.value();
        if (!obj || !held.contains(obj.data()) || obj->data().course_id != it.key()) std::abort();
        if (!IncompleteCourseCollector::isIncomplete(obj->data())) std::abort();
    }
    const auto top = store.getIncompeleteCourseTop();
    if (top && !held.contains(top.data())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    Ruv::setLogHandler(&quiet);
    qInstallMessageHandler(quietQt);
    PLoginManager::getInstance()->updateLoginInfo(R"({"uid":10001,"token":"t","phoneno":"13800000001"})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int loadAt = data[0] % 3;
    struct Message {
        int id;
        QString text;
    };
    std::vector<Message> messages;
    size_t at = 1;
    while (at + 3 <= size && messages.size() < 64) {
        const int id = kIds[data[at] % (sizeof(kIds) / sizeof(kIds[0]))];
        const size_t length = (size_t(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        const size_t take = std::min(length, size - at);
        messages.push_back({id, QString::fromUtf8(reinterpret_cast<const char*>(data + at), int(take))});
        at += take;
    }
    CourseDataHolder store;
    if (loadAt == 0) store.resetData(list());
    for (size_t i = 0; i < messages.size(); ++i) {
        if (loadAt == 1 && i == messages.size() / 2) store.resetData(list());
        WebSocketJobDispatcher::getInstance()->dispatch(static_cast<WebSocketMsgId>(messages[i].id), messages[i].text);
        check(store);
    }
    if (loadAt != 0) store.resetData(list());
    check(store);
    return 0;
}

// Qt 5.15's JSON parser loses the first value of a key given twice when that value is an array or an
// object; Qt is built without frame pointers, so the slow unwinder is needed to see that frame.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=10"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:QJsonDocument::fromJson\n"; }
