// libFuzzer target of the supervision records and the course pages. The first input byte picks what the
// rest is: a running-course, address or configuration reply body (each record filled and checked, the
// address rule applied), or the data of a course-started / course-finished push, which goes through the
// dispatcher into a course manager with a filter in force now and then; the pages are checked after
// every push.
#include <QGuiApplication>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "Common/Log/RuvLog.h"
#include "Http/Supervision/GetOrgConfReponse.h"
#include "Http/Supervision/GetSupervisionInfoResponse.h"
#include "Http/Supervision/MonitorHostAddress.h"
#include "Http/Supervision/SupervisionHttpHelper.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;

namespace {

void quiet(int, const char*) {}

void check(bool ok) {
    if (!ok) std::abort();
}

template <typename T>
T fill(const QByteArray& body) {
    JSONValueConverter<T> converter;
    T::RegisterJSONConverter(&converter);
    T record;
    converter.Convert(body, &record);
    return record;
}

void checkPages(const SupervisionPageManager& m) {
    const int p = SupervisionScalingSupport::pageSize();
    const int n = m.allData().size();
    check(m.totalPage() == (n + p - 1) / p);
    check(n == 0 || (m.currentPage() >= 0 && m.currentPage() < m.totalPage()));
    check(m.getCurrentPageData().size() <= p);
    for (const SupervisionCourseInfo& c : m.allData()) check(!c.course_id.isEmpty() && c.host_uid != 0);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) check(m.allData().at(i).course_id != m.allData().at(j).course_id);
    }
}

SupervisionCourseManager* manager() {
    static SupervisionCourseManager* const m = [] {
        Ruv::setLogHandler(&quiet);
        static int argc = 1;
        static char name[] = "supervision_fuzzer";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        SupervisionScalingSupport::setAvailableGeometryProvider([] { return QRect(0, 0, 988, 592); });
        return new SupervisionCourseManager;
    }();
    return m;
}

}  // namespace

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0:malloc_context_size=10"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:QJsonDocument::fromJson\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    SupervisionCourseManager* m = manager();
    const QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    switch (data[0] % 6) {
        case 0: {
            const GetSupervisionInfoResponse r = fill<GetSupervisionInfoResponse>(body);
            m->initPageMate(r.infos);
            checkPages(*m);
            break;
        }
        case 1: {
            const MonitorHostAddress r = fill<MonitorHostAddress>(body);
            if (SupervisionHttpHelper::isValidHostAddress(r.service_addr)) {
                const int colon = r.service_addr.indexOf(QLatin1Char(':'));
                const int port = r.service_addr.mid(colon + 1).toInt();
                check(colon > 0 && port >= 1 && port <= 65535);
            }
            break;
        }
        case 2: {
            const GetOrgConfReponse r = fill<GetOrgConfReponse>(body);
            volatile int n = r.toLogString().size();
            (void)n;
            break;
        }
        case 3:
        case 4:
            WebSocketJobDispatcher::getInstance()->dispatch(
                data[0] % 6 == 3 ? WS_MSG_SUPERVISION_COURSE_ADDED : WS_MSG_SUPERVISION_COURSE_REMOVED,
                QString::fromUtf8(body));
            checkPages(*m);
            if (m->isFilterInForce()) checkPages(*m->filteredData());
            break;
        default: {
            // A filter from the bytes: subject, grade, the rest as search text.
            SupervisionFilteredData::Data d;
            d.subject_id = body.size() > 0 ? static_cast<uint8_t>(body[0]) % 4 : 0;
            d.grade_id = body.size() > 1 ? static_cast<uint8_t>(body[1]) % 3 : 0;
            d.content = QString::fromUtf8(body.mid(2, 4));
            m->setFilterData(d);
            if (m->isFilterInForce()) checkPages(*m->filteredData());
            break;
        }
    }
    return 0;
}
