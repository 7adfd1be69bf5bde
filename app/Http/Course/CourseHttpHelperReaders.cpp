/*
 * Turns replies of the course service into response records. A body reader parses the bytes, gives
 * up when the response is null or the root is no object, then runs JSONRecordReader level by level
 * along the inheritance chain, base first, since a struct declares just its own keys. The object
 * readers fill one course, mate or teacher from JSON the caller already holds. Nothing is
 * returned, so after an unreadable body the caller finds its response as it was passed in.
 */
#include "Http/Course/CourseHttpHelper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

#include "Http/Course/CourseWrapperValue.h"
#include "Http/Global/JSONValueRules.h"
#include "model/course/PCourseManager.h"

// The reply readers of the course service client, apart from its exchanges: they use no member state,
// so the course pushes, the history pages and the fuzzer read through them without a client.
namespace Lyn {

namespace {

// Malformed or empty bytes give a null document, for which isObject() is false, so the readers'
// one root check covers broken JSON as well as an array root. The parse error itself is dropped.
QJsonDocument document(const QByteArray& body) { return QJsonDocument::fromJson(body); }

}  // namespace

void CourseHttpHelper::parseCourseInfoInterface(const QJsonObject& json, CourseInfo& info) {
    parseCourseAllInfo(json, info);
}

// Takes the wrapper, while parseCourseInfo takes the flat object inside it. Given
// {"course_info":{"course_id":"7"}}, this reader sets the id to 7; parseCourseInfo would look for
// course_id at the top level and not find it.
void CourseHttpHelper::parseCourseAllInfo(const QJsonObject& json, CourseInfo& info) {
    CourseWrapperValue::read(json, info);
}

void CourseHttpHelper::parseCourseInfo(const QJsonObject& json, CourseInfo& info) {
    JSONRecordReader<CourseInfo>::read(json, &info);
}

void CourseHttpHelper::parseCourseMateInfo(const QJsonObject& json, MateInfo& info) {
    JSONRecordReader<MateInfo>::read(json, &info);
}

void CourseHttpHelper::parseCourseTeacherInfo(const QJsonObject& json, TeacherInfo& info) {
    JSONRecordReader<TeacherInfo>::read(json, &info);
}

void CourseHttpHelper::parseCourseBaseResponse(QSharedPointer<CourseBaseResponse> response, const QJsonDocument& doc) {
    if (!response || !doc.isObject()) return;
    JSONRecordReader<CourseBaseResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseCourseCommonResponse(QSharedPointer<CourseCommonResponse> response,
                                                 const QJsonDocument& doc) {
    if (!response || !doc.isObject()) return;
    // The pointer converts to one of the base type that shares ownership, so both passes write
    // into the same object. Without this call the base's keys would stay unread.
    parseCourseBaseResponse(response, doc);
    JSONRecordReader<CourseCommonResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseCourseMateResponse(const QByteArray& body, QSharedPointer<CourseMateResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    parseCourseCommonResponse(response, doc);
    JSONRecordReader<CourseMateResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseCourseListResponse(const QByteArray& body, QSharedPointer<CourseListResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    // CourseListResponse derives straight from CourseBaseResponse, so there is no common level to
    // read here.
    parseCourseBaseResponse(response, doc);
    JSONRecordReader<CourseListResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseJoinCourseResponse(const QByteArray& body, QSharedPointer<JoinCourseResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    parseCourseCommonResponse(response, doc);
    JSONRecordReader<JoinCourseResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseJoinHistoryCourseResponse(const QByteArray& body,
                                                      QSharedPointer<FetchCourseInfoResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    parseCourseCommonResponse(response, doc);
    JSONRecordReader<FetchCourseInfoResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseGetCoursePagedMetaResponse(const QByteArray& body,
                                                       QSharedPointer<GetCoursePagedMetaResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    parseCourseBaseResponse(response, doc);
    JSONRecordReader<GetCoursePagedMetaResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseCoursePageIndexResponse(const QByteArray& body,
                                                    QSharedPointer<GetPageIndexCoursesResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    // This reader takes bytes, so the body is parsed a second time. It fills the base and paging
    // levels and must stay ahead of the struct's own keys to keep the base-first order.
    parseGetCoursePagedMetaResponse(body, response);
    JSONRecordReader<GetPageIndexCoursesResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseCreateTrialResponse(const QByteArray& body, QSharedPointer<CreateTrialResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    parseCourseBaseResponse(response, doc);
    JSONRecordReader<CreateTrialResponse>::read(doc.object(), response.data());
}

// Needs no checks of its own: the overload it calls tests both the pointer and the document.
void CourseHttpHelper::parseCourseBaseResponse(const QByteArray& body, QSharedPointer<CourseBaseResponse> response) {
    parseCourseBaseResponse(response, document(body));
}

void CourseHttpHelper::parseGetPraiseResponse(const QByteArray& body, QSharedPointer<GetPraiseResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    parseCourseBaseResponse(response, doc);
    JSONRecordReader<GetPraiseResponse>::read(doc.object(), response.data());
    // Summed wide and clamped: a hostile list must not overflow the count.
    qint64 sum = 0;
    for (const PraiseItem& item : qAsConst(response->praises)) sum += item.praise;
    // The clamp must come before the cast. Two items of 2000000000 sum to 4000000000, which
    // becomes 2147483647; a bare cast would typically wrap to -294967296. An empty list gives 0.
    response->given_total = static_cast<qint32>(
        qBound<qint64>(std::numeric_limits<qint32>::min(), sum, std::numeric_limits<qint32>::max()));
}

// Reads the base level alone; keys beyond it in the reply are ignored.
void CourseHttpHelper::parseGivePraiseResponse(const QByteArray& body, QSharedPointer<GivePraiseResponse> response) {
    parseCourseBaseResponse(response, document(body));
}

void CourseHttpHelper::parseCreatePlayRecordIdResponse(const QByteArray& body,
                                                       QSharedPointer<CreatePlayRecordIdResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    parseCourseBaseResponse(response, doc);
    JSONRecordReader<CreatePlayRecordIdResponse>::read(doc.object(), response.data());
}

void CourseHttpHelper::parseGetRecordInfoResponse(const QByteArray& body,
                                                  QSharedPointer<GetRecordInfoResponse> response) {
    const QJsonDocument doc = document(body);
    if (!response || !doc.isObject()) return;
    parseCourseBaseResponse(response, doc);
    JSONRecordReader<GetRecordInfoResponse>::read(doc.object(), response.data());
    // A refusal carries no record to trust: the current course keeps its replay record.
    if (response->code == 0) PCourseManager::getInstance()->updateRecordCourse(doc.object());
}

}  // namespace Lyn
