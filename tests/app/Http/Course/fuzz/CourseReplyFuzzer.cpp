// libFuzzer target of every course-service reply reader and of the course roster's reader. Each input is
// read as a reply body by every reader (as it came and after the inflation every reply passes), and as a
// course wrapper; the records are checked against what the body says.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "Common/Log/RuvLog.h"
#include "Common/core/PPinYinEngine.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Global/HttpUtil.h"
#include "model/course/PCourseUserManager.h"

using namespace Lyn;

namespace {

void quiet(int, const char*) {}

void check(bool ok) {
    if (!ok) std::abort();
}

// The code a reader may give: -1 unless the body is an object whose "code" is a whole 32-bit number.
int expectedCode(const QJsonDocument& doc) {
    if (!doc.isObject()) return -1;
    const QJsonValue code = doc.object().value(QLatin1String("code"));
    if (!code.isDouble()) return -1;
    const double d = code.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || d < -2147483648.0 || d > 2147483647.0) return -1;
    return static_cast<int>(d);
}

template <typename R>
QSharedPointer<R> read(void (*parse)(const QByteArray&, QSharedPointer<R>), const QByteArray& body, int code) {
    auto response = QSharedPointer<R>::create();
    parse(body, response);
    check(response->code == code);
    volatile int n = response->toLogString().size();
    (void)n;
    return response;
}

void readAll(const QByteArray& body) {
    const int code = expectedCode(QJsonDocument::fromJson(body));
    read(&CourseHttpHelper::parseCourseMateResponse, body, code);
    read(&CourseHttpHelper::parseCourseListResponse, body, code);
    read(&CourseHttpHelper::parseJoinCourseResponse, body, code);
    read(&CourseHttpHelper::parseJoinHistoryCourseResponse, body, code);
    read(&CourseHttpHelper::parseGetCoursePagedMetaResponse, body, code);
    read(&CourseHttpHelper::parseCoursePageIndexResponse, body, code);
    read(&CourseHttpHelper::parseCreateTrialResponse, body, code);
    read<CourseBaseResponse>(&CourseHttpHelper::parseCourseBaseResponse, body, code);
    read(&CourseHttpHelper::parseGivePraiseResponse, body, code);
    read(&CourseHttpHelper::parseCreatePlayRecordIdResponse, body, code);
    read(&CourseHttpHelper::parseGetRecordInfoResponse, body, code);
    const auto praise = read(&CourseHttpHelper::parseGetPraiseResponse, body, code);
    qint64 sum = 0;
    for (const PraiseItem& item : praise->praises) sum += item.praise;
    check(praise->given_total == qBound<qint64>(std::numeric_limits<qint32>::min(), sum, std::numeric_limits<qint32>::max()));

    QVector<QSharedPointer<StudentInfo>> students;
    int online = -1;
    if (PCourseUserManager::readStudents(body, students, online)) {
        check(code == 0);
        int counted = 0;
        for (int i = 0; i < students.size(); ++i) {
            check(students[i]->identity == PCourseUserManager::kStudentIdentity);
            check(!students[i]->nameSortData.data.isEmpty());
            check(students[i]->orderSortData.data.value(0).first.toString() ==
                  (QStringLiteral("000000") + QString::number(i)).right(6));
            counted += students[i]->is_online == 1 ? 1 : 0;
        }
        check(counted == online);
    } else {
        check(students.isEmpty() && online == -1);
    }

    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        CourseInfo info;
        CourseHttpHelper::parseCourseInfoInterface(doc.object(), info);
        volatile int n = info.toLogString().size();
        (void)n;
    }
}

}  // namespace

// Qt 5.15's JSON parser loses the first value of a key given twice when that value is an array or an
// object (a few bytes per message, inside QJsonDocument::fromJson). The frame that names fromJson can
// lie any number of frames deep (one or more per level of nesting), so the entry names Qt's library.
// Objects the readers themselves leave behind are still reported: they are allocated from their frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5Core.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Ruv::setLogHandler(&quiet);
    // The real table, so names sort by their readings as in the program.
    PPinYinEngine::getInstance()->init(QStringLiteral(PINYIN_TABLE));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
    readAll(body);
    // Every reply passes the inflation first; a gzip input is read inflated as well.
    const QByteArray inflated = HttpUtil::uncompressByteResp(body, 1 << 20);
    if (inflated != body) readAll(inflated);
    return 0;
}
