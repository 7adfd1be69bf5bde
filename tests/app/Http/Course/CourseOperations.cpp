/*
 * Holds the table of course operations that the network tests run through, together with the
 * helpers that build and check the common parts. replyOperationsTable() describes each call with
 * the body it must send, the reply to serve and the check of the resulting record. operations()
 * then adds the error signal, which it derives from the reply signal. A new operation therefore
 * needs a row and, if it emits a reply signal, an entry in the error map as well.
 */
#include "CourseOperations.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>

using namespace Lyn;

namespace SkyvaneCourseTest {

// Builds the nested course record that many replies contain. The file name has a blank and Chinese
// characters on purpose, since expectWrapper() checks how the client treats them; the two
// functions must be changed together.
QJsonObject wrapperOf(const char* courseId) {
    return {{"course_info", QJsonObject{{"course_id", courseId}, {"room_id", 800001}, {"host_uid", 10001}}},
            {"mate_info", QJsonObject{{"net_path", "/课件/a b.pdf"}, {"origin_url", "https://h.example/a b.pdf"}}},
            {"teacher_info", QJsonObject{{"nick_name", "王老师"}}}};
}

namespace {

// Takes the record out of the first signal argument. With no argument or another type the result
// is a null pointer, which is why most checks test it before reading fields.
template <typename R>
QSharedPointer<R> record(const QList<QVariant>& args) {
    return args.value(0).value<QSharedPointer<R>>();
}

void expectWrapper(const CourseInfo& info, const char* courseId) {
    EXPECT_EQ(info.course_id, QString::fromLatin1(courseId));
    EXPECT_EQ(info.room_id, 800001u);
    EXPECT_EQ(info.host_uid, 10001u);
    // The storage path must come through unchanged, while the blank in the URL must arrive
    // percent-encoded: "a b.pdf" turns into "a%20b.pdf".
    EXPECT_EQ(info.mate_info.net_path, QStringLiteral("/课件/a b.pdf"));
    EXPECT_EQ(info.mate_info.origin_url, QStringLiteral("https://h.example/a%20b.pdf"));
    EXPECT_EQ(info.teacher_info.nick_name, QStringLiteral("王老师"));
}

// Sets the same course, path and type for the mate rows, so that they differ just in the command
// and the public flag. Those two appear in the expected bodies as cmd and as public with 1 or 0.
CourseMateRequest mateRequest(CourseMateRequest::mateCmd cmd, bool isPublic) {
    CourseMateRequest r;
    r.course_id = QStringLiteral("c1");
    r.icmd = cmd;
    r.net_path = QStringLiteral("/课件/a.pdf");
    r.biz_type = 2;
    r.is_public = isPublic;
    return r;
}

// Shared by the mate rows. It is built during static initialisation, so the table should be asked
// for from running tests and not from another global's constructor.
const QJsonObject kMatePayload{{"course_id", "c1"}, {"mate_info", QJsonObject{{"net_path", "/课件/a.pdf"}}}};

// A failed ASSERT leaves this function alone, not the test that called it, which is enough to
// avoid reading through a null record.
void expectMate(const QList<QVariant>& args) {
    const auto r = record<CourseMateResponse>(args);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, 0);
    EXPECT_EQ(r->course_id, QStringLiteral("c1"));
    EXPECT_EQ(r->mate_info.net_path, QStringLiteral("/课件/a.pdf"));
}

}  // namespace

// The rows; operations() adds their network-error signals.
QList<Operation> replyOperationsTable();

// Builds a fresh copy of the table on each call, so a test may change its rows without affecting
// another.
QList<Operation> operations() {
    QList<Operation> all = replyOperationsTable();
    // The network-error signal of each kind; the mate signals follow the command.
    const QHash<QByteArray, QByteArray> netErrors{{"queryMateReply", "queryMateNetError"},
                                                  {"setMateReply", "setMateNetError"},
                                                  {"delMateReply", "delMateNetError"},
                                                  {"courseListReply", "courseListNetError"},
                                                  {"joinCourseReply", "joinCourseNetError"},
                                                  {"fetchCourseInfoReply", "fetchCourseInfoNetError"},
                                                  {"getCoursePagedMetaReply", "getCoursePagedMetaNetError"},
                                                  {"getPageIndexCoursesReply", "getPageIndexCoursesNetError"},
                                                  {"createTrialReply", "createTrialNetError"},
                                                  {"reportEchoReply", "reportEchoNetError"},
                                                  {"sigRequestStudensFinished", "sigRequestStudensFinished"},
                                                  {"getPraiseReply", "getPraiseNetError"},
                                                  {"givePraiseReply", "givePraiseNetError"},
                                                  {"signalCreatePlayRecordIdReply", "signalCreatePlayRecordIdNetError"},
                                                  {"signalGetRecordInfoReply", "signalGetRecordInfoNetError"},
                                                  {"sigFinishClassReply", "sigFinishClassNetError"}};
    // A signal with no entry gives an empty name. Rows without a reply signal thus get no error
    // signal either, and the refused-connection test takes this to mean that nothing may be
    // emitted. The roster signal maps to itself because it reports success and failure alike.
    for (Operation& op : all) op.netErrorSignal = netErrors.value(op.signal);
    return all;
}

// A row gives in order: a name for messages, the path, the call, the expected request body, the
// reply without code and msg, the reply signal, and the check of its arguments. An empty signal
// goes with a null check, which run() does not call. The order matters because the fields are
// filled by position.
QList<Operation> replyOperationsTable() {
    // Used twice by the roster row, as the reply to serve and in its check. The check captures it
    // by value because it runs after this function has returned.
    const QJsonObject membersPayload{
        {"members", QJsonArray{QJsonObject{{"uid", 10002}, {"identity", 6}, {"name", "李明"}}}}};
    return {
        {"queryMate",
         "/course/operate_mates",
         [](CourseHttpHelper& h) { h.queryMate(mateRequest(CourseMateRequest::MATE_QUERY, true)); },
         {{"course_id", "c1"}, {"cmd", 3}, {"net_path", "/课件/a.pdf"}, {"biz_type", 2}, {"public", 1}},
         kMatePayload,
         "queryMateReply",
         expectMate},
        {"setMate",
         "/course/operate_mates",
         [](CourseHttpHelper& h) { h.setMate(mateRequest(CourseMateRequest::MATE_SET, false)); },
         {{"course_id", "c1"}, {"cmd", 1}, {"net_path", "/课件/a.pdf"}, {"biz_type", 2}, {"public", 0}},
         kMatePayload,
         "setMateReply",
         expectMate},
        {"delMate",
         "/course/operate_mates",
         [](CourseHttpHelper& h) { h.delMate(mateRequest(CourseMateRequest::MATE_DEL, true)); },
         {{"course_id", "c1"}, {"cmd", 2}, {"net_path", "/课件/a.pdf"}, {"biz_type", 2}, {"public", 1}},
         kMatePayload,
         "delMateReply",
         expectMate},
        // The signal follows the command, not the operation called.
        {"queryMate with icmd 2",
         "/course/operate_mates",
         [](CourseHttpHelper& h) { h.queryMate(mateRequest(CourseMateRequest::MATE_DEL, false)); },
         {{"course_id", "c1"}, {"cmd", 2}, {"net_path", "/课件/a.pdf"}, {"biz_type", 2}, {"public", 0}},
         kMatePayload,
         "delMateReply",
         expectMate},
        {"setMate with icmd 0",
         "/course/operate_mates",
         [](CourseHttpHelper& h) { h.setMate(mateRequest(CourseMateRequest::MATE_NONE, true)); },
         {{"course_id", "c1"}, {"cmd", 0}, {"biz_type", 2}, {"public", 1}},
         kMatePayload,
         "",
         nullptr},
        {"queryCourseList",
         "/course/user_courses",
         [](CourseHttpHelper& h) {
             // The account goes out under the key phone_no, while kind and version keep their
             // names.
             CourseListRequest r;
             r.kind = 1;
             r.account = QStringLiteral("13800000001");
             r.version = 1;
             h.queryCourseList(r);
         },
         {{"kind", 1}, {"phone_no", "13800000001"}, {"version", 1}},
         {{"kind", 1}, {"course_list", QJsonArray{wrapperOf("a"), 3, wrapperOf("b")}}},
         "courseListReply",
         [](const QList<QVariant>& args) {
             const auto r = record<CourseListResponse>(args);
             ASSERT_TRUE(r);
             EXPECT_EQ(r->kind, 1);
             // The served list has three items, one of them the bare number 3. Items that are not
             // objects are skipped without failing the reply, so two records remain, in their
             // original order.
             ASSERT_EQ(r->course_list.size(), 2);
             expectWrapper(r->course_list[0], "a");
             expectWrapper(r->course_list[1], "b");
         }},
        {"joinCourse",
         "/course/join",
         [](CourseHttpHelper& h) {
             JoinCourseRequest r;
             r.invite_code = QStringLiteral("ABC123");
             h.joinCourse(r);
         },
         {{"invite_code", "ABC123"}},
         {{"course_id", "c7"}, {"info", wrapperOf("c7")}},
         "joinCourseReply",
         [](const QList<QVariant>& args) {
             const auto r = record<JoinCourseResponse>(args);
             ASSERT_TRUE(r);
             // The id stands both beside the course record and inside it; the two are read
             // separately, so both are checked.
             EXPECT_EQ(r->course_id, QStringLiteral("c7"));
             expectWrapper(r->info, "c7");
         }},
        {"fetchCourseInfo",
         "/course/playback_record",
         [](CourseHttpHelper& h) {
             FetchCourseInfoRequest r;
             r.course_id = QStringLiteral("c1");
             h.fetchCourseInfo(r);
         },
         {{"course_id", "c1"}},
         {{"course_id", "c1"}, {"info", wrapperOf("c1")}},
         "fetchCourseInfoReply",
         [](const QList<QVariant>& args) {
             const auto r = record<FetchCourseInfoResponse>(args);
             ASSERT_TRUE(r);
             // The record is the one that joining a course returns, so the same helper checks it.
             expectWrapper(r->info, "c1");
         }},
        {"getCoursePagedMeta",
         "/course/history_meta",
         [](CourseHttpHelper& h) {
             GetCoursePagedMetaRequest r;
             // The expected body has version 1 although 7 is set here: the client sends its own
             // value and ignores this field.
             r.version = 7;
             h.getCoursePagedMeta(r);
         },
         {{"version", 1}},
         {{"total", 3}, {"pages", 1}, {"page_size", 10}, {"course_list", QJsonArray{wrapperOf("h")}}},
         "getCoursePagedMetaReply",
         [](const QList<QVariant>& args) {
             const auto r = record<GetCoursePagedMetaResponse>(args);
             ASSERT_TRUE(r);
             // The total of 3 is taken from the reply and not counted from the list, which has a
             // single item.
             EXPECT_EQ(r->total, 3);
             EXPECT_EQ(r->pages, 1);
             EXPECT_EQ(r->page_size, 10);
             ASSERT_EQ(r->course_list.size(), 1);
         }},
        {"getPageIndexCourse",
         "/course/history_page",
         [](CourseHttpHelper& h) {
             GetPageIndexCoursesRequest r;
             // The value lies above 2147483647 and must not turn negative on its way into the
             // JSON. The expected body writes it as a double, which holds it exactly, and names it
             // offset instead of index.
             r.index = 3000000000u;
             // As with the paged meta request, the value set here does not reach the service: the
             // body says 1, not 9.
             r.version = 9;
             h.getPageIndexCourse(r);
         },
         {{"offset", 3000000000.0}, {"version", 1}},
         {{"total", 30}, {"pages", 3}, {"page_size", 10}, {"offset", 2}, {"course_list", QJsonArray{wrapperOf("h")}}},
         "getPageIndexCoursesReply",
         [](const QList<QVariant>& args) {
             const auto r = record<GetPageIndexCoursesResponse>(args);
             ASSERT_TRUE(r);
             // This is the offset of the reply, 2, and not the 3000000000 that was asked for.
             EXPECT_EQ(r->offset, 2);
             EXPECT_EQ(r->pages, 3);
             ASSERT_EQ(r->course_list.size(), 1);
         }},
        {"createTrial",
         "/course/create_trial",
         [](CourseHttpHelper& h) {
             CreateTrialRequest r;
             r.host_phone = QStringLiteral("13800000001");
             h.createTrial(r);
         },
         {{"host_phone", "13800000001"}},
         {{"try_interval", 600}, {"info", wrapperOf("t1")}},
         "createTrialReply",
         [](const QList<QVariant>& args) {
             const auto r = record<CreateTrialResponse>(args);
             ASSERT_TRUE(r);
             // The interval stands beside the course record in the reply, not inside it.
             EXPECT_EQ(r->try_interval, 600);
             expectWrapper(r->info, "t1");
         }},
        {"reportEcho",
         "/rtc/device/echo_report",
         [](CourseHttpHelper& h) {
             // The body of this call differs in style from the others: courseid, roomid and
             // teacherid have no underscore, and the headset flag sits in a nested data object
             // while the rest is flat.
             EchoReportRequest r;
             r.course_id = QStringLiteral("c1");
             r.room_id = 800001;
             r.teacher_id = 10001;
             r.user_name = QStringLiteral("李同学");
             // Another id beyond the signed 32-bit range, expected as a positive number in the
             // body.
             r.uid = 3000000000u;
             r.headset = true;
             h.reportEcho(r);
         },
         {{"courseid", "c1"},
          {"roomid", 800001},
          {"teacherid", 10001},
          {"user_name", "李同学"},
          {"uid", 3000000000.0},
          {"data", QJsonObject{{"headset", true}}}},
         {},
         "reportEchoReply",
         [](const QList<QVariant>& args) { EXPECT_EQ(record<CourseBaseResponse>(args)->code, 0); }},
        {"requestStudens",
         "/course/members",
         [](CourseHttpHelper& h) { h.requestStudens(QStringLiteral("c1")); },
         {{"course_id", "c1"}},
         membersPayload,
         "sigRequestStudensFinished",
         [membersPayload](const QList<QVariant>& args) {
             // On success the flag is true and the second argument is the whole reply body, not a
             // record as in the other rows.
             EXPECT_TRUE(args.value(0).toBool());
             // The test server adds code and msg to the payload before sending it, so they belong
             // to the expected object too. Both sides are compared as parsed JSON, which makes
             // spacing and key order irrelevant.
             QJsonObject whole = membersPayload;
             whole.insert("code", 0);
             whole.insert("msg", "ok");
             EXPECT_EQ(QJsonDocument::fromJson(args.value(1).toByteArray()).object(), whole);
         }},
        {"getPraiseRequest",
         "/course/praise",
         [](CourseHttpHelper& h) {
             GetPraiseRequest r;
             r.courseId = QStringLiteral("c1");
             h.getPraiseRequest(r);
         },
         {{"course_id", "c1"}},
         {{"total", 10},
          {"praises",
           QJsonArray{QJsonObject{{"uid", 10002}, {"praise", 3}}, QJsonObject{{"uid", 10003}, {"praise", 2}}}}},
         "getPraiseReply",
         [](const QList<QVariant>& args) {
             const auto r = record<GetPraiseResponse>(args);
             ASSERT_TRUE(r);
             EXPECT_EQ(r->total, 10);
             // The reply has no such field: the client adds up the praise of the listed members, 3
             // + 2 = 5. The total of 10 comes from the service and is independent of that sum.
             EXPECT_EQ(r->given_total, 5);
             ASSERT_EQ(r->praises.size(), 2);
         }},
        {"givePraiseRequest",
         "/course/praise/give",
         [](CourseHttpHelper& h) {
             // The request field userId is sent as uid, and courseId as course_id.
             GivePraiseRequest r;
             r.userId = 10002;
             r.courseId = QStringLiteral("c1");
             h.givePraiseRequest(r);
         },
         {{"uid", 10002}, {"course_id", "c1"}},
         {},
         "givePraiseReply",
         [](const QList<QVariant>& args) { EXPECT_EQ(record<GivePraiseResponse>(args)->code, 0); }},
        {"creatPlayRecordId",
         "/course/play_record_id",
         [](CourseHttpHelper& h) {
             // The id of the new play record is chosen by the service, so the request carries just
             // the course and the progress.
             CreatePlayRecordIdRequest r;
             r.courseId = QStringLiteral("c1");
             r.playProgress = 42;
             h.creatPlayRecordId(r);
         },
         {{"course_id", "c1"}, {"play_progress", 42}},
         {{"play_record_id", 17}},
         "signalCreatePlayRecordIdReply",
         [](const QList<QVariant>& args) { EXPECT_EQ(record<CreatePlayRecordIdResponse>(args)->play_record_id, 17); }},
        {"updatePlayRecordTime",
         "/course/play_record_time",
         [](CourseHttpHelper& h) {
             // This call reports to nobody: even a good reply gives no signal. run() therefore
             // waits for the reply object to be deleted and then requires that nothing was
             // emitted.
             UpdatePlayRecordTimeRequest r;
             r.playRecordId = 17;
             r.courseId = QStringLiteral("c1");
             r.playProgress = 60;
             h.updatePlayRecordTime(r);
         },
         {{"play_record_id", 17}, {"course_id", "c1"}, {"play_progress", 60}},
         {},
         "",
         nullptr},
        {"getRecordInfo",
         "/course/record_info",
         [](CourseHttpHelper& h) {
             // The reply has its course id just inside the info record, so that is where the check
             // looks for it.
             CourseCommonRequest r;
             r.course_id = QStringLiteral("c1");
             h.getRecordInfo(r);
         },
         {{"course_id", "c1"}},
         {{"info", wrapperOf("c1")}},
         "signalGetRecordInfoReply",
         [](const QList<QVariant>& args) {
             const auto r = record<GetRecordInfoResponse>(args);
             ASSERT_TRUE(r);
             expectWrapper(r->info, "c1");
         }},
        {"finishClass",
         "/course/finish",
         [](CourseHttpHelper& h) {
             // Uses the same request type as the record query above, but its reply carries nothing
             // beyond code and msg, so the code is all there is to check.
             CourseCommonRequest r;
             r.course_id = QStringLiteral("c1");
             h.finishClass(r);
         },
         {{"course_id", "c1"}},
         {},
         "sigFinishClassReply",
         [](const QList<QVariant>& args) { EXPECT_EQ(record<CourseBaseResponse>(args)->code, 0); }},
    };
}

}  // namespace SkyvaneCourseTest
