/*
 * Feeds hand-written JSON to the static parsers of CourseHttpHelper and checks the fields they
 * fill in. Whole reply bodies go through readWith, which hands a parser a fresh response object;
 * single course objects go through courseFrom. The cases pin down what a missing key, a value of
 * the wrong kind or a number out of range turns into. State outlives a test in one place: a
 * record-information reply of code 0 also writes into the PCourseManager instance, which the last
 * test resets before and after its use.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

#include "Http/Course/CourseHttpHelper.h"
#include "model/course/PCourseManager.h"

using namespace Lyn;

namespace {

// R is normally deduced from the parser's signature, so a test names the parser and gets the
// matching response type back. The response is new on each call, which is why an untouched field
// shows its default and not a value from an earlier body.
template <typename R>
QSharedPointer<R> readWith(void (*parse)(const QByteArray&, QSharedPointer<R>), const QByteArray& body) {
    auto response = QSharedPointer<R>::create();
    parse(body, response);
    return response;
}

// Text that does not parse yields an empty object in Qt, without an error. A typing mistake in a
// test's JSON therefore shows up as default values, not as a parse failure.
CourseInfo courseFrom(const char* json) {
    CourseInfo info;
    CourseHttpHelper::parseCourseInfo(QJsonDocument::fromJson(json).object(), info);
    return info;
}

}  // namespace

// Covers a reply that succeeds but brings nothing else: the parsers must cope with absent objects
// and arrays without touching the fields.
TEST(CourseReplyReaderTest, AnEnvelopeWithoutPayloadLeavesEveryFieldAtItsDefault) {
    const QByteArray body = R"({"code":0,"msg":"ok"})";
    const auto fetched = readWith(&CourseHttpHelper::parseJoinHistoryCourseResponse, body);
    EXPECT_EQ(fetched->code, 0);
    EXPECT_EQ(fetched->msg, QStringLiteral("ok"));
    EXPECT_TRUE(fetched->course_id.isEmpty());
    // The default is -1, not 0 as for the numbers around it, so a class type that was never read
    // stays distinct from every type a reply could name with 0 or more.
    EXPECT_EQ(fetched->info.class_type, -1);
    EXPECT_EQ(fetched->info.room_id, 0u);
    EXPECT_TRUE(fetched->info.mate_info.net_path.isEmpty());
    const auto trial = readWith(&CourseHttpHelper::parseCreateTrialResponse, body);
    EXPECT_EQ(trial->try_interval, 0);
    EXPECT_EQ(trial->info.class_type, -1);
    const auto list = readWith(&CourseHttpHelper::parseCourseListResponse, body);
    EXPECT_EQ(list->kind, 0);
    EXPECT_TRUE(list->course_list.isEmpty());
    const auto praise = readWith(&CourseHttpHelper::parseGetPraiseResponse, body);
    EXPECT_EQ(praise->total, 0);
    EXPECT_EQ(praise->given_total, 0);
}

// Only a whole number is a code: anything else is a failure, never a success.
TEST(CourseReplyReaderTest, TheCodeIsAWholeNumberOrAFailure) {
    struct Case {
        const char* body;
        int code;
        const char* msg;
    };
    // The rows go from valid codes to bodies that are no object at all. 2147483648 is one more
    // than a 32-bit int holds and must not wrap. The truncated body does contain a 0, yet it fails
    // to parse as a whole, so that 0 must not count as success.
    const Case cases[] = {
        {R"({"code":0,"msg":"ok"})", 0, "ok"},
        {R"({"code":36,"msg":"no course"})", 36, "no course"},
        {R"({"code":"0","msg":"ok"})", -1, "ok"},
        {R"({"code":1.5})", -1, ""},
        {R"({"code":null,"msg":"m"})", -1, "m"},
        {R"({"code":true,"msg":5})", -1, ""},
        {R"({"code":2147483648})", -1, ""},
        {R"({"msg":"no code"})", -1, "no code"},
        {R"([{"code":0}])", -1, ""},
        {R"({"code":0)", -1, ""},
        {"", -1, ""},
        {"\x1f\x8b\x08", -1, ""},
    };
    for (const Case& c : cases) {
        // R is spelled out here, while the calls below leave it to deduction.
        const auto base = readWith<CourseBaseResponse>(&CourseHttpHelper::parseCourseBaseResponse, c.body);
        EXPECT_EQ(base->code, c.code) << c.body;
        // The message is read independently of the code: a reply with a null code still delivers
        // "m". A message that is a number becomes empty text, not "5".
        EXPECT_EQ(base->msg, QString::fromUtf8(c.msg)) << c.body;
        // The same table runs through other reply kinds, because each has its own parser and a
        // caller judges success by this one field in all of them.
        EXPECT_EQ(readWith(&CourseHttpHelper::parseGivePraiseResponse, c.body)->code, c.code) << c.body;
        EXPECT_EQ(readWith(&CourseHttpHelper::parseCourseMateResponse, c.body)->code, c.code) << c.body;
        EXPECT_EQ(readWith(&CourseHttpHelper::parseGetRecordInfoResponse, c.body)->code, c.code) << c.body;
        EXPECT_EQ(readWith(&CourseHttpHelper::parseCoursePageIndexResponse, c.body)->code, c.code) << c.body;
    }
}

// Each course key has its own rule; a bad value gives the field's default and the reading goes on.
TEST(CourseReplyReaderTest, CourseKeysFollowTheirRules) {
    struct Case {
        const char* json;
        quint32 room_id;
        qint64 course_time;
        qint32 duration;
        qint32 class_type;
        quint32 host_uid;
        const char* host_phone;
        qint64 record_file_size;
    };
    // Each row starts from a fresh CourseInfo, so an expected 0 or -1 is the field's default. The
    // keys fall into groups: room_id, course_time and host_uid take a number or numeric text,
    // while duration, class_type and record_file_size want a whole JSON number. For example "30"
    // as a duration gives 0, and 12.6 as a room gives 13.
    const Case cases[] = {
        {R"({"room_id":12345,"course_time":1700000000,"duration":30,"class_type":1,"host_uid":10001,)"
         R"("host_phone":"13800000001","record_file_size":1024})",
         12345, 1700000000, 30, 1, 10001, "13800000001", 1024},
        // Numeric text counts for the "number or text" keys only.
        {R"({"room_id":"12345","course_time":"1700000000","duration":"30","class_type":"2","host_uid":"3000000000",)"
         R"("host_phone":13800000001,"record_file_size":"5"})",
         12345, 1700000000, 0, -1, 3000000000u, "13800000001", 0},
        // Fractions: rounded where a number converts, refused where a whole number is wanted.
        {R"({"room_id":12.6,"course_time":1.5,"duration":2.5,"class_type":2.5,"host_uid":0.4,"host_phone":true,)"
         R"("record_file_size":1.5})",
         13, 2, 0, -1, 0, "true", 0},
        // Out of range: no wrapping.
        {R"({"room_id":-1,"course_time":1e300,"duration":2147483648,"class_type":-2147483649,"host_uid":4294967296,)"
         R"("host_phone":[1],"record_file_size":1e19})",
         0, 0, 0, -1, 0, "", 0},
        // Recordings beyond 2 GiB keep their size; uids beyond 2^31 stay positive.
        {R"({"room_id":"4294967295","host_uid":4294967295,"record_file_size":5000000000,"host_phone":{"a":1}})",
         4294967295u, 0, 0, -1, 4294967295u, "", 5000000000LL},
        {R"({"room_id":"12x","course_time":" 42 ","host_uid":"-5","class_type":null,"duration":{}})", 0, 42, 0, -1, 0,
         "", 0},
    };
    for (const Case& c : cases) {
        const CourseInfo info = courseFrom(c.json);
        // A negative or too large room becomes 0: -1 must not turn into 4294967295. Text counts
        // only when it is a number from end to end, so "12x" gives 0 and not 12.
        EXPECT_EQ(info.room_id, c.room_id) << c.json;
        // Blanks around numeric text are accepted, so " 42 " is read as 42. The value 1e300 is
        // beyond 64 bits and falls back to 0.
        EXPECT_EQ(info.course_time, c.course_time) << c.json;
        EXPECT_EQ(info.duration, c.duration) << c.json;
        EXPECT_EQ(info.class_type, c.class_type) << c.json;
        EXPECT_EQ(info.host_uid, c.host_uid) << c.json;
        // The phone is the lenient text key: a number or a boolean is turned into text, and
        // 13800000001 must come out in plain digits without an exponent. Arrays and objects give
        // empty text.
        EXPECT_EQ(info.host_phone, QString::fromUtf8(c.host_phone)) << c.json;
        // The limit is that of a signed 64-bit number: 5000000000 fits and is kept, 1e19 exceeds
        // about 9.2e18 and gives 0.
        EXPECT_EQ(info.record_file_size, c.record_file_size) << c.json;
    }
}

TEST(CourseReplyReaderTest, TextKeysTakeTextOnly) {
    // The same info object is parsed into three times, which shows what a later object overwrites
    // and what it leaves standing.
    CourseInfo info = courseFrom(R"({"course_id":"c1","course_name":"数学","invitationCode":"ABC","recordurl":"u"})");
    EXPECT_EQ(info.course_id, QStringLiteral("c1"));
    EXPECT_EQ(info.course_name, QStringLiteral("数学"));
    EXPECT_EQ(info.invitationCode, QStringLiteral("ABC"));
    // A later object of the wrong kinds: the name keeps its value, the other texts become empty.
    CourseHttpHelper::parseCourseInfo(
        QJsonDocument::fromJson(R"({"course_id":5,"course_name":7,"invitationCode":[],"recordurl":false})").object(),
        info);
    EXPECT_TRUE(info.course_id.isEmpty());
    // The name is the exception among these keys: the number 7 is ignored, where course_id is
    // cleared by the number 5.
    EXPECT_EQ(info.course_name, QStringLiteral("数学"));
    EXPECT_TRUE(info.invitationCode.isEmpty());
    // A boolean is not turned into "false" here, unlike host_phone, which does convert booleans.
    EXPECT_TRUE(info.recordurl.isEmpty());
    // An absent key leaves its field as it was.
    CourseHttpHelper::parseCourseInfo(QJsonDocument::fromJson(R"({"isrecord":1})").object(), info);
    EXPECT_EQ(info.isrecord, 1);
    EXPECT_EQ(info.course_name, QStringLiteral("数学"));
}

// A wrapper holds the course, its courseware and its teacher as separate objects, and a damaged
// part must not stop the others from being read.
TEST(CourseReplyReaderTest, AWrapperReadsEachPartOnlyWhenItIsAnObject) {
    CourseInfo info;
    CourseHttpHelper::parseCourseInfoInterface(
        QJsonDocument::fromJson(R"({"course_info":{"course_id":"c9","room_id":"77"},"mate_info":"x",)"
                                R"("teacher_info":{"nick_name":"王老师","photo_url":"https://h/p.png"}})")
            .object(),
        info);
    EXPECT_EQ(info.course_id, QStringLiteral("c9"));
    EXPECT_EQ(info.room_id, 77u);
    // The courseware part is the text "x" and is passed over; the teacher part behind it is still
    // read.
    EXPECT_TRUE(info.mate_info.net_path.isEmpty());
    EXPECT_EQ(info.teacher_info.nick_name, QStringLiteral("王老师"));
    EXPECT_EQ(info.teacher_info.photo_url, QStringLiteral("https://h/p.png"));
    // Flat keys beside the parts are not the course's.
    CourseInfo flat;
    CourseHttpHelper::parseCourseAllInfo(QJsonDocument::fromJson(R"({"course_id":"c1","course_info":[1]})").object(),
                                         flat);
    // course_info is an array here, so nothing is read from it, and the course_id next to it must
    // not be used as a substitute.
    EXPECT_TRUE(flat.course_id.isEmpty());
}

TEST(CourseReplyReaderTest, CoursewareAddressesArePercentEncodedTheZipAddressIsNot) {
    MateInfo mate;
    CourseHttpHelper::parseCourseMateInfo(
        QJsonDocument::fromJson(R"({"net_path":"/我的/a b.pdf","origin_url":"https://h.example/f/a b 图.pdf",)"
                                R"("trans_url":"https://h.example/t/a b.pdf","trans_status":"2",)"
                                R"("trans_zip_url":"https://h.example/z/a b.zip","trans_zip_md5":"m","md5":"n"})")
            .object(),
        mate);
    // The path inside the cloud space stays as it came, blank and Chinese characters included;
    // only origin_url and trans_url are encoded.
    EXPECT_EQ(mate.net_path, QStringLiteral("/我的/a b.pdf"));
    // The blank becomes %20 and the character 图 becomes its three UTF-8 bytes E5 9B BE. The
    // scheme, host and slashes are left alone, so the result still works as an address.
    EXPECT_EQ(mate.origin_url, QStringLiteral("https://h.example/f/a%20b%20%E5%9B%BE.pdf"));
    EXPECT_EQ(mate.trans_url, QStringLiteral("https://h.example/t/a%20b.pdf"));
    // The conversion status wants a JSON number, so the text "2" leaves it at 0.
    EXPECT_EQ(mate.trans_status, 0);
    EXPECT_EQ(mate.trans_zip_url, QStringLiteral("https://h.example/z/a b.zip"));
    EXPECT_EQ(mate.trans_zip_md5, QStringLiteral("m"));
    EXPECT_EQ(mate.md5, QStringLiteral("n"));
}

TEST(CourseReplyReaderTest, CourseListsTakeObjectElementsInOrder) {
    const auto list = readWith(&CourseHttpHelper::parseCourseListResponse,
                               R"({"code":0,"kind":"1","course_list":[{"course_info":{"course_id":"a"}},7,)"
                               R"({"course_info":{"course_id":"b"}},"x",{"mate_info":{"net_path":"/p"}}]})");
    // The kind arrives as text and is still read as 1, so it belongs to the keys that take a
    // number or text.
    EXPECT_EQ(list->kind, 1);
    // Of the five elements the number 7 and the text "x" are dropped without leaving a gap, hence
    // three courses. The assertion stops the test before the indexing below could run past the
    // end.
    ASSERT_EQ(list->course_list.size(), 3);
    EXPECT_EQ(list->course_list[0].course_id, QStringLiteral("a"));
    EXPECT_EQ(list->course_list[1].course_id, QStringLiteral("b"));
    // An object without course_info still counts as a course: it keeps its place with an empty id,
    // default fields and whatever its other parts hold.
    EXPECT_TRUE(list->course_list[2].course_id.isEmpty());
    EXPECT_EQ(list->course_list[2].mate_info.net_path, QStringLiteral("/p"));
    EXPECT_EQ(list->course_list[2].class_type, -1);
    const auto notAnArray =
        readWith(&CourseHttpHelper::parseCourseListResponse, R"({"code":0,"course_list":{"course_info":{}}})");
    // A list of the wrong kind does not turn the reply into a failure; the code stays 0 and the
    // list is empty.
    EXPECT_EQ(notAnArray->code, 0);
    EXPECT_TRUE(notAnArray->course_list.isEmpty());
}

TEST(CourseReplyReaderTest, PagedRepliesAndThePageIndex) {
    const QByteArray body =
        R"({"code":0,"total":12,"pages":2,"page_size":10,"offset":1,"course_list":[{"course_info":{"course_id":"h1"}}]})";
    // Two parsers read the same body, since the two reply kinds share the paging keys and only the
    // page index checks offset as well.
    const auto meta = readWith(&CourseHttpHelper::parseGetCoursePagedMetaResponse, body);
    EXPECT_EQ(meta->total, 12);
    EXPECT_EQ(meta->pages, 2);
    EXPECT_EQ(meta->page_size, 10);
    ASSERT_EQ(meta->course_list.size(), 1);
    const auto page = readWith(&CourseHttpHelper::parseCoursePageIndexResponse, body);
    EXPECT_EQ(page->total, 12);
    EXPECT_EQ(page->pages, 2);
    EXPECT_EQ(page->page_size, 10);
    EXPECT_EQ(page->offset, 1);
    ASSERT_EQ(page->course_list.size(), 1);
    EXPECT_EQ(page->course_list[0].course_id, QStringLiteral("h1"));
    // "total" is a 32-bit whole number widened to 64 bits.
    EXPECT_EQ(readWith(&CourseHttpHelper::parseGetCoursePagedMetaResponse, R"({"total":3000000000})")->total, 0);
    EXPECT_EQ(readWith(&CourseHttpHelper::parseGetCoursePagedMetaResponse, R"({"total":"12"})")->total, 0);
}

TEST(CourseReplyReaderTest, PraiseEntriesAreSummedWhateverTotalSays) {
    auto praise = readWith(&CourseHttpHelper::parseGetPraiseResponse,
                           R"({"code":0,"total":3,"praises":[{"uid":7,"praise":3},{"uid":9,"praise":2}]})");
    EXPECT_EQ(praise->total, 3);
    ASSERT_EQ(praise->praises.size(), 2);
    EXPECT_EQ(praise->praises[0].uid, 7u);
    EXPECT_EQ(praise->praises[0].praise, 3);
    EXPECT_EQ(praise->praises[1].uid, 9u);
    // The sum 3 + 2 = 5 comes from the entries, although the reply's own total says 3.
    EXPECT_EQ(praise->given_total, 5);
    // An element that is no object is an entry of uid 0 and no praise; a list that is no array none.
    praise = readWith(&CourseHttpHelper::parseGetPraiseResponse,
                      R"({"praises":[4,{"uid":3000000000,"praise":"2"},{"praise":1}]})");
    // Unlike a course list, this list keeps an entry for the bare number 4, so positions match
    // those of the reply.
    ASSERT_EQ(praise->praises.size(), 3);
    EXPECT_EQ(praise->praises[0].uid, 0u);
    EXPECT_EQ(praise->praises[1].uid, 3000000000u);
    EXPECT_EQ(praise->praises[1].praise, 0);
    // The praise "2" is text and counts as 0, so the sum is 0 + 0 + 1 = 1.
    EXPECT_EQ(praise->given_total, 1);
    EXPECT_TRUE(readWith(&CourseHttpHelper::parseGetPraiseResponse, R"({"praises":{"uid":1}})")->praises.isEmpty());
    // A sum past the 32-bit range stays at its end.
    praise = readWith(&CourseHttpHelper::parseGetPraiseResponse,
                      R"({"praises":[{"praise":2147483647},{"praise":2147483647},{"praise":1}]})");
    // The three values add up to 4294967295, which would become -1 if it wrapped in 32 bits.
    EXPECT_EQ(praise->given_total, std::numeric_limits<qint32>::max());
}

TEST(CourseReplyReaderTest, ReplyKindsReadTheirOwnKeys) {
    const auto mate = readWith(&CourseHttpHelper::parseCourseMateResponse,
                               R"({"code":0,"course_id":"c2","mate_info":{"net_path":"/a.pdf","trans_status":3}})");
    EXPECT_EQ(mate->course_id, QStringLiteral("c2"));
    EXPECT_EQ(mate->mate_info.net_path, QStringLiteral("/a.pdf"));
    EXPECT_EQ(mate->mate_info.trans_status, 3);
    const auto joined = readWith(&CourseHttpHelper::parseJoinCourseResponse,
                                 R"({"code":0,"course_id":"c3","info":{"course_info":{"course_id":"c3","flag":2}}})");
    EXPECT_EQ(joined->course_id, QStringLiteral("c3"));
    EXPECT_EQ(joined->info.flag, 2);
    const auto trial =
        readWith(&CourseHttpHelper::parseCreateTrialResponse,
                 R"({"code":50,"msg":"wait","try_interval":120,"info":{"course_info":{"class_type":1}}})");
    EXPECT_EQ(trial->code, 50);
    // The payload is read although the code is 50, because the waiting time comes along with a
    // refusal.
    EXPECT_EQ(trial->try_interval, 120);
    EXPECT_EQ(trial->info.class_type, 1);
    EXPECT_EQ(readWith(&CourseHttpHelper::parseCreatePlayRecordIdResponse, R"({"code":0,"play_record_id":17})")
                  ->play_record_id,
              17);
    // The record-information reply reads no course id of its own.
    const auto record =
        readWith(&CourseHttpHelper::parseGetRecordInfoResponse,
                 R"({"code":0,"course_id":"c4","info":{"course_info":{"isrecord":1,"recordurl":"u"}}})");
    // The body does carry "c4" at its top level, and the field must stay empty all the same.
    EXPECT_TRUE(record->course_id.isEmpty());
    EXPECT_EQ(record->info.isrecord, 1);
    EXPECT_EQ(record->info.recordurl, QStringLiteral("u"));
}

TEST(CourseReplyReaderTest, OnlyASuccessfulRecordInformationReplyRefreshesTheCurrentCourse) {
    PCourseManager* courses = PCourseManager::getInstance();
    // The manager is one instance shared by whoever asks for it, and other tests here also parse
    // record-information replies of code 0, so the test clears it before choosing a course.
    courses->uninitialize();
    courses->setCurrentCourseId(QStringLiteral("c5"));
    // A refusal, or a body that is no object, describes no replay: the current course stays as it is.
    for (const char* body : {R"({"code":36,"info":{"course_info":{"course_id":"c6","board":1,"class_type":2}}})",
                             R"({"code":"0","info":{"course_info":{"course_id":"c6","board":1}}})",
                             R"([{"code":0}])", ""}) {
        // The response is not needed; what counts is the parser's effect on the manager. The code
        // "0" is text, hence a failure, even though it looks like success.
        readWith(&CourseHttpHelper::parseGetRecordInfoResponse, body);
        EXPECT_EQ(courses->getCurrentCourse()->getInfo().course_id, QStringLiteral("c5")) << body;
        EXPECT_EQ(courses->getCurrentCourse()->getInfo().board, 0) << body;
    }
    readWith(&CourseHttpHelper::parseGetRecordInfoResponse,
             R"({"code":0,"info":{"course_info":{"course_id":"c6","board":1,"class_type":2}}})");
    // On success the current course takes over the reply's course, id included: "c5" becomes "c6".
    EXPECT_EQ(courses->getCurrentCourse()->getInfo().course_id, QStringLiteral("c6"));
    EXPECT_EQ(courses->getCurrentCourse()->getInfo().board, 1);
    EXPECT_EQ(courses->getCurrentCourse()->getInfo().class_type, 2);
    // Leaves no current course behind for code that uses the same instance afterwards.
    courses->uninitialize();
}
