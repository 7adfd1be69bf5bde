/*
 * Drives CourseService directly: a test builds a ServedRequest, calls the endpoint's method and
 * reads the JSON of the ServedReply. The fixture joins the service to an AccountService whose
 * logins supply the headers that sign a request, and it plugs in a clock the tests move and a
 * token issuer that records its calls. Time stands still until a test changes nowSec, so waiting
 * times and start moments can be checked to the second. A derived fixture adds the schedule's
 * courses and records the pushes, which come from tick and from changes made through the endpoints
 * or localCourse.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include "AccountService.h"
#include "CourseService.h"

using SkyvaneServers::AccountService;
using SkyvaneServers::CourseService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;

namespace {

// As JSON numbers take them.
constexpr qint64 kTeacher = AccountService::kDemoTeacherUid;
constexpr qint64 kStudent1 = AccountService::kDemoStudentUid1;
constexpr qint64 kStudent2 = AccountService::kDemoStudentUid2;
constexpr qint64 kLectureRoom = CourseService::kDemoLectureRoom;
constexpr qint64 kGroupRoom = CourseService::kDemoGroupClassRoom;
const char* const kLecture = CourseService::kDemoLectureId;
const char* const kGroupClass = CourseService::kDemoGroupClassId;

// A missing code, or one that is no whole number, reads as -100. With Qt's usual default of 0 such
// a reply would pass for a success.
int codeOf(const ServedReply& reply) { return QJsonDocument::fromJson(reply.body).object().value("code").toInt(-100); }
// A body that is no JSON object gives an empty object, so later lookups yield defaults and the
// expectations fail without a crash.
QJsonObject bodyOf(const ServedReply& reply) { return QJsonDocument::fromJson(reply.body).object(); }

// Keeps the order of the reply, because several tests compare it. A wrapper without a course id
// adds an empty text and so still counts in the size.
QStringList courseIds(const QJsonArray& list) {
    QStringList ids;
    for (const QJsonValue& v : list) ids << v.toObject().value("course_info").toObject().value("course_id").toString();
    return ids;
}

// GoogleTest builds a new fixture for each test, so the courses, logins, praise and issued tokens
// of one test are gone in the next.
class CourseServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service takes milliseconds. The lambda reads nowSec at each call, so a test moves
        // the service's time simply by changing the field.
        courses.setClock([this] { return nowSec * 1000; });
        // Start times are worked out from nowSec at this moment. Raising nowSec later brings the
        // service closer to a course's start; it does not move the course.
        courses.setCourses(CourseService::demoCourses(nowSec));
        courses.setBaseUrl([] { return QStringLiteral("https://127.0.0.1:4433"); });
        // The room and video servers get different ports, so that a reply which mixes them up is
        // noticed.
        courses.setRoomServer("127.0.0.1", 7001);
        courses.setVideoServer("127.0.0.1", 7002);
        // Records room, uid and identity of each token before returning it, and builds the token
        // from the uid, so a test can tell whom it was issued for.
        courses.setTokenIssuer([this](quint32 room, quint32 uid, qint32 identity) {
            issued << QList<qint64>{room, uid, identity};
            return QByteArray("token-") + QByteArray::number(uid);
        });
    }

    // A request signed with the token of a password login of that demo phone.
    ServedRequest as(const QString& phone, const QJsonObject& body) {
        // Signing in goes through the account service itself, so the token is one that
        // CourseService can check against the same accounts. The password value is the same for
        // whichever phone is given; an account a test adds must therefore accept it too.
        const QJsonObject login = bodyOf(accounts.login(post(
            {{"phone", phone}, {"pwd", "9b2d1b847e115743ea894cbd76f62af9"}, {"ver", "1.3.0.11"}, {"ctype", "70"}})));
        ServedRequest r = post(body);
        // The uid goes in first and the token second. The test of the tokens changes these headers
        // by position, so the order must stay.
        r.headers.append({"lyn-uid", QByteArray::number(qint64(login.value("uid").toDouble()))});
        r.headers.append({"lyn-token", login.value("token").toString().toLatin1()});
        return r;
    }
    // The two shorthands differ in the phone alone: this one hosts the demo lecture, the next one
    // is a student of it.
    ServedRequest teacher(const QJsonObject& body) { return as("13800000001", body); }
    ServedRequest student(const QJsonObject& body) { return as("13800000002", body); }

    // Builds a request without any signing headers. It serves for the login, for requests that
    // must be refused and for the local door, which asks for no token.
    static ServedRequest post(const QJsonObject& body) {
        ServedRequest r;
        r.method = "POST";
        r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return r;
    }

    // Must be declared before courses, which is constructed from it. Members are built in this
    // order and destroyed in reverse, so the accounts exist for as long as the service does.
    AccountService accounts;
    CourseService courses{accounts};
    qint64 nowSec = 1700000000;
    // One entry per issued token, in the order room, uid, identity. The tests compare whole
    // entries or pick the identity by index 2.
    QList<QList<qint64>> issued;
};

}  // namespace

TEST_F(CourseServiceTest, TheDemoAccountsSeeTheirCoursesAndHistory) {
    const QJsonObject upcoming =
        bodyOf(courses.userCourses(teacher({{"kind", 1}, {"phone_no", "13800000001"}, {"version", 1}})));
    EXPECT_EQ(upcoming.value("code").toInt(), 0);
    EXPECT_EQ(upcoming.value("kind").toInt(), 1);
    const QJsonArray list = upcoming.value("course_list").toArray();
    // The order is part of the check: the running lecture comes before the group class that is
    // about to start.
    EXPECT_EQ(courseIds(list), (QStringList{kLecture, kGroupClass}));
    const QJsonObject lecture = list[0].toObject().value("course_info").toObject();
    EXPECT_EQ(lecture.value("host_uid").toInt(), int(kTeacher));
    EXPECT_EQ(lecture.value("room_id").toInt(), int(CourseService::kDemoLectureRoom));
    EXPECT_EQ(lecture.value("flag").toInt(), 3);  // started
    EXPECT_EQ(lecture.value("host_phone").toString(), QStringLiteral("13800000001"));
    EXPECT_EQ(list[1].toObject().value("course_info").toObject().value("flag").toInt(), 2);  // about to start
    EXPECT_EQ(list[1].toObject().value("course_info").toObject().value("havegroupflag").toInt(), 1);
    EXPECT_EQ(list[0].toObject().value("teacher_info").toObject().value("nick_name").toString(),
              QStringLiteral("王老师"));

    const QJsonObject history = bodyOf(courses.historyMeta(student({{"version", 1}})));
    EXPECT_EQ(history.value("total").toInt(), 3);
    // Three courses fit on one page, so the reply of the meta request already holds the whole
    // history.
    EXPECT_EQ(history.value("pages").toInt(), 1);
    EXPECT_EQ(history.value("page_size").toInt(), CourseService::kHistoryPageSize);
    // Oldest first within the page.
    EXPECT_EQ(courseIds(history.value("course_list").toArray()),
              (QStringList{CourseService::kDemoNoReplayId, CourseService::kDemoReplayId,
                           CourseService::kDemoReplayNotReadyId}));

    // The replay, the course without one, and the one whose recording is not ready yet.
    struct Case {
        // The fields isrecord and recordurl belong together: 1 with an address is a replay that
        // can be played, 0 means there is none, and 1 with an empty address means it is not ready.
        const char* id;
        int isrecord;
        QString recordurl;
    };
    // The first address starts with the base address set in SetUp, which shows that the service
    // puts it together from there.
    const Case cases[] = {{CourseService::kDemoReplayId, 1, "https://127.0.0.1:4433/local/records/900003.rec"},
                          {CourseService::kDemoNoReplayId, 0, ""},
                          {CourseService::kDemoReplayNotReadyId, 1, ""}};
    for (const Case& c : cases) {
        // Digs down to the course of the reply. A missing level gives an empty object, in which
        // isrecord would read as 0 and the address as empty.
        const QJsonObject info = bodyOf(courses.recordInfo(student({{"course_id", c.id}})))
                                     .value("info")
                                     .toObject()
                                     .value("course_info")
                                     .toObject();
        EXPECT_EQ(info.value("isrecord").toInt(), c.isrecord) << c.id;
        EXPECT_EQ(info.value("recordurl").toString(), c.recordurl) << c.id;
        // All three courses carry the flag 1, against 3 for the started lecture and 2 for the
        // class about to start.
        EXPECT_EQ(info.value("flag").toInt(), 1) << c.id;
    }

    // Not the caller's phone; no token; no such course.
    EXPECT_EQ(codeOf(courses.userCourses(teacher({{"kind", 1}, {"phone_no", "13800000002"}}))),
              CourseService::PermissionDenied);
    // The request has no headers, so the token is what fails; the absent phone number does not
    // come into it.
    EXPECT_EQ(codeOf(courses.userCourses(post({{"kind", 1}}))), CourseService::TokenInvalid);
    EXPECT_EQ(codeOf(courses.recordInfo(student({{"course_id", "nope"}}))), CourseService::CourseNotFound);
}

TEST_F(CourseServiceTest, MembersCarryIdentitiesDevicesAndPresence) {
    // The lambda below holds this list by reference, so assigning to it later changes who is
    // present without setting a new callback.
    QList<quint32> online;
    courses.setPresence(
        [&online](quint32 room) { return room == CourseService::kDemoLectureRoom ? online : QList<quint32>(); });
    QJsonArray members = bodyOf(courses.members(student({{"course_id", kLecture}}))).value("members").toArray();
    // The teacher comes first and the two students after that; the checks below use these
    // positions.
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0].toObject().value("identity").toInt(), CourseService::kTeacherIdentity);
    EXPECT_EQ(members[1].toObject().value("identity").toInt(), CourseService::kStudentIdentity);
    EXPECT_EQ(members[1].toObject().value("nick_name").toString(), QStringLiteral("李同学"));
    EXPECT_EQ(members[1].toObject().value("name").toString(), QStringLiteral("李明"));
    // Nobody is present yet, while the device record is there all the same: it does not depend on
    // being online.
    EXPECT_EQ(members[1].toObject().value("is_online").toInt(), 0);
    const QJsonObject device = members[1].toObject().value("device_info").toObject();
    EXPECT_EQ(device.value("client_type").toInt(), 1);
    EXPECT_EQ(device.value("net_type").toInt(), 5);
    EXPECT_EQ(device.value("brand").toString(), QStringLiteral("Lenovo"));

    online = {kStudent2};
    // The result is dropped on purpose. The presence callback names uids without times, so this
    // reading lets the service see the student at the current second, from which the 90 seconds
    // below are counted.
    courses.members(student({{"course_id", kLecture}}));
    nowSec += 90;
    members = bodyOf(courses.members(student({{"course_id", kLecture}}))).value("members").toArray();
    EXPECT_EQ(members[2].toObject().value("is_online").toInt(), 1);
    EXPECT_EQ(members[2].toObject().value("online_duration").toInt(), 90);
    // The other student never appeared in the list, so the passing time adds nothing to his
    // duration.
    EXPECT_EQ(members[1].toObject().value("online_duration").toInt(), 0);

    // The group class: group names, and a member without a device record.
    members = bodyOf(courses.members(teacher({{"course_id", kGroupClass}}))).value("members").toArray();
    EXPECT_EQ(members[1].toObject().value("class_group_name").toString(), QStringLiteral("红队"));
    EXPECT_EQ(members[2].toObject().value("class_group_name").toString(), QStringLiteral("蓝队"));
    EXPECT_FALSE(members[2].toObject().contains("device_info"));

    // Made to fail, then answering again.
    courses.setMembersFailing(true);
    // The failure shows in the HTTP status, not in a code inside the body.
    EXPECT_EQ(courses.members(student({{"course_id", kLecture}})).status, 500);
    courses.setMembersFailing(false);
    EXPECT_EQ(courses.members(student({{"course_id", kLecture}})).status, 200);
}

TEST_F(CourseServiceTest, PraiseKeepsToItsQuotaAndOnlyTeachersGiveIt) {
    QJsonObject praise = bodyOf(courses.praise(student({{"course_id", kLecture}})));
    EXPECT_EQ(praise.value("total").toInt(), CourseService::kDemoPraiseQuota);
    // There is one entry per student. The first holds the two praises given beforehand, the second
    // is the one this test fills up.
    EXPECT_EQ(praise.value("praises").toArray().size(), 2);
    EXPECT_EQ(praise.value("praises").toArray()[0].toObject().value("praise").toInt(), 2);

    // The caller's role decides: a student is refused even when the praise is for somebody else.
    EXPECT_EQ(codeOf(courses.praiseGive(student({{"uid", kStudent2}, {"course_id", kLecture}}))),
              CourseService::PermissionDenied);
    // The teacher may give praise but is not a student who could receive it, so here the parameter
    // is at fault and not the right.
    EXPECT_EQ(codeOf(courses.praiseGive(teacher({{"uid", kTeacher}, {"course_id", kLecture}}))),
              CourseService::InvalidParam);
    // The uid has to be a JSON number; the same digits as text are refused.
    EXPECT_EQ(codeOf(courses.praiseGive(teacher({{"uid", "10002"}, {"course_id", kLecture}}))),
              CourseService::InvalidParam);
    // Two were given already: eight more, then the quota is used up.
    for (int i = 0; i < CourseService::kDemoPraiseQuota - 2; ++i) {
        // Exactly eight must succeed, which also shows that the three refused attempts above took
        // nothing from the quota.
        ASSERT_EQ(codeOf(courses.praiseGive(teacher({{"uid", kStudent2}, {"course_id", kLecture}}))), 0) << i;
    }
    // The praise now goes to the other student and is still refused: the quota belongs to the
    // course, not to the one who receives.
    EXPECT_EQ(codeOf(courses.praiseGive(teacher({{"uid", kStudent1}, {"course_id", kLecture}}))),
              CourseService::PraiseLimit);
    praise = bodyOf(courses.praise(teacher({{"course_id", kLecture}})));
    // The second student's entry has grown to 8; with the 2 of the first student that makes the
    // full quota of 10.
    EXPECT_EQ(praise.value("praises").toArray()[1].toObject().value("praise").toInt(), 8);
}

TEST_F(CourseServiceTest, TheRoomConnectNamesBothServersWithTheMembersToken) {
    const ServedReply reply =
        courses.roomConnect(teacher({{"uid", kTeacher}, {"roomid", kLectureRoom}, {"courseid", kLecture}}));
    const QJsonObject body = bodyOf(reply);
    ASSERT_EQ(body.value("code").toInt(), 0);
    EXPECT_EQ(body.value("success").toInt(), 1);
    EXPECT_EQ(body.value("have_group_flag").toInt(), 0);
    const QJsonObject conf = body.value("course_conf").toObject();
    EXPECT_EQ(conf.value("course_id").toString(), QString::fromLatin1(kLecture));
    EXPECT_EQ(conf.value("room_id").toInt(), int(CourseService::kDemoLectureRoom));
    EXPECT_EQ(conf.value("teacher_id").toInt(), int(kTeacher));
    EXPECT_EQ(conf.value("stage_count").toInt(), 4);
    // The lecture began five minutes before the fixture's moment, so 1700000000 - 300 = 1699999700
    // is expected.
    EXPECT_EQ(qint64(conf.value("start_ts").toDouble()), nowSec - 5 * 60);
    // The connection details travel as a JSON object in Base64 inside the text "data", so they
    // take a second round of decoding.
    const QJsonObject params =
        QJsonDocument::fromJson(QByteArray::fromBase64(body.value("data").toString().toLatin1())).object();
    EXPECT_EQ(params.value("audio_server_ip").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(params.value("audio_server_port").toInt(), 7001);
    EXPECT_EQ(params.value("video_server_port").toInt(), 7002);
    // The token is Base64 once more within those details. Decoded, it must be exactly what the
    // issuer returned for uid 10001.
    EXPECT_EQ(QByteArray::fromBase64(params.value("token").toString().toLatin1()), QByteArray("token-10001"));
    // One room connect asks for one token, no more.
    ASSERT_EQ(issued.size(), 1);
    EXPECT_EQ(issued[0], (QList<qint64>{kLectureRoom, kTeacher, CourseService::kTeacherIdentity}));

    // A student of the group class: a student's token and the member's group.
    const QJsonObject group =
        bodyOf(courses.roomConnect(student({{"uid", kStudent1}, {"roomid", kGroupRoom}, {"courseid", kGroupClass}})));
    ASSERT_EQ(group.value("code").toInt(), 0);
    EXPECT_EQ(group.value("have_group_flag").toInt(), 1);
    EXPECT_EQ(group.value("my_group_id").toInt(), 1);
    EXPECT_EQ(group.value("my_group_name").toString(), QStringLiteral("红队"));
    EXPECT_EQ(group.value("course_conf").toObject().value("board").toInt(), 1);
    // The identity comes from the caller's role in the course: the teacher got the teacher's
    // identity above, this member gets the student's.
    EXPECT_EQ(issued.last(), (QList<qint64>{kGroupRoom, kStudent1, CourseService::kStudentIdentity}));

    struct Case {
        const char* name;
        QJsonObject body;
        int code;
    };
    // Each body is sent by the first demo student, signed in properly, so the code comes from the
    // body alone. The first row names a different uid from the one that signed in. A room must be
    // the course's own room and a JSON number, and a finished course no longer has a room to
    // enter.
    const Case cases[] = {
        {"another uid",
         {{"uid", kStudent2}, {"roomid", kLectureRoom}, {"courseid", kLecture}},
         CourseService::RoomIdentityFailed},
        {"another room", {{"uid", kStudent1}, {"roomid", 1}, {"courseid", kLecture}}, CourseService::RoomNotExist},
        {"room as text",
         {{"uid", kStudent1}, {"roomid", "800001"}, {"courseid", kLecture}},
         CourseService::RoomNotExist},
        {"finished",
         {{"uid", kStudent1}, {"roomid", 800003}, {"courseid", CourseService::kDemoReplayId}},
         CourseService::RoomNotExist},
        {"no course", {{"uid", kStudent1}, {"roomid", 1}, {"courseid", "x"}}, CourseService::RoomNotExist},
    };
    for (const Case& c : cases) EXPECT_EQ(codeOf(courses.roomConnect(student(c.body))), c.code) << c.name;
    // The missing token is reported although room and course are missing as well, so the token is
    // looked at first.
    EXPECT_EQ(codeOf(courses.roomConnect(post({{"uid", kStudent1}}))), CourseService::TokenInvalid);

    // Somebody who signed in but is no member of the course.
    QList<AccountService::Account> all = AccountService::demoAccounts();
    // Copying a demo account keeps its password, which the helper for signing in relies on; uid
    // and phone are then replaced so that no course lists this account.
    AccountService::Account outsider = all[1];
    outsider.uid = 20005;
    outsider.phone = "13800000009";
    all << outsider;
    accounts.setAccounts(all);
    // Uid, room and course agree with each other here, so membership is the one thing that is
    // missing.
    EXPECT_EQ(codeOf(courses.roomConnect(
                  as("13800000009", {{"uid", 20005}, {"roomid", kLectureRoom}, {"courseid", kLecture}}))),
              CourseService::RoomPermissionDenied);
    // Joining by the invitation code (any letter case) makes them a student of it.
    const QJsonObject joined = bodyOf(courses.join(as("13800000009", {{"invite_code", "math01"}})));
    EXPECT_EQ(joined.value("course_id").toString(), QString::fromLatin1(kLecture));
    // The same request as before now succeeds, which shows that joining changed the course's
    // members and not just the reply.
    EXPECT_EQ(codeOf(courses.roomConnect(
                  as("13800000009", {{"uid", 20005}, {"roomid", kLectureRoom}, {"courseid", kLecture}}))),
              0);
    EXPECT_EQ(issued.last()[2], CourseService::kStudentIdentity);
    EXPECT_EQ(codeOf(courses.join(as("13800000009", {{"invite_code", "NOPE"}}))), CourseService::InviteCodeNotFound);
}

TEST_F(CourseServiceTest, HistoryPagesRunFromTheOldestPage) {
    QList<CourseService::Course> many;
    for (int i = 0; i < 45; ++i) {
        // The courses get a host and no members, so they belong to the teacher's history alone.
        CourseService::Course c;
        // The number is padded to two digits, so h00 to h44 sort as text in the order in which
        // they took place.
        c.id = QStringLiteral("h%1").arg(i, 2, 10, QLatin1Char('0'));
        c.hostUid = kTeacher;
        // Course 0 began 45 hours ago and course 44 one hour ago, so a higher number means a newer
        // course.
        c.startSec = nowSec - (45 - i) * 3600;
        c.finished = true;
        many << c;
    }
    courses.setCourses(many);
    const QJsonObject meta = bodyOf(courses.historyMeta(teacher({{"version", 1}})));
    EXPECT_EQ(meta.value("total").toInt(), 45);
    EXPECT_EQ(meta.value("pages").toInt(), 3);
    // The meta request brings the newest page along. Pages are filled from the oldest course, so
    // 45 courses make pages of 20, 20 and 5, and the short page is the newest one.
    EXPECT_EQ(courseIds(meta.value("course_list").toArray()), (QStringList{"h40", "h41", "h42", "h43", "h44"}));
    const QJsonObject first = bodyOf(courses.historyPage(teacher({{"offset", 0}, {"version", 1}})));
    EXPECT_EQ(first.value("offset").toInt(), 0);
    // Offset 0 is the oldest page, not the one a user would see first.
    EXPECT_EQ(courseIds(first.value("course_list").toArray()).first(), QStringLiteral("h00"));
    EXPECT_EQ(first.value("course_list").toArray().size(), CourseService::kHistoryPageSize);
    // Three pages allow the offsets 0 to 2, so 3 is already past the end. Text and fractions are
    // refused and not converted.
    for (const QJsonValue offset : {QJsonValue(3), QJsonValue(-1), QJsonValue("1"), QJsonValue(1.5)}) {
        EXPECT_EQ(codeOf(courses.historyPage(teacher({{"offset", offset}}))), CourseService::InvalidParam);
    }
    EXPECT_EQ(bodyOf(courses.historyMeta(student({{"version", 1}}))).value("total").toInt(), 0);
}

TEST_F(CourseServiceTest, TheDemoTeachersHistoryFillsThreePages) {
    courses.setCourses(CourseService::demoCourses(nowSec) + CourseService::demoHistoryCourses(nowSec));
    const QJsonObject meta = bodyOf(courses.historyMeta(teacher({{"version", 1}})));
    // The demo courses bring 3 finished ones and the history courses the other 41. That gives
    // pages of 20, 20 and 4.
    EXPECT_EQ(meta.value("total").toInt(), 44);
    EXPECT_EQ(meta.value("pages").toInt(), 3);
    const QJsonArray newest = meta.value("course_list").toArray();
    ASSERT_EQ(newest.size(), 4);
    // Offset 1 is the page directly before the newest one, which the meta request already
    // delivered.
    const QJsonArray middle =
        bodyOf(courses.historyPage(teacher({{"offset", 1}, {"version", 1}}))).value("course_list").toArray();
    ASSERT_EQ(middle.size(), 20);
    // The newest page's oldest course and the page before's newest share a day.
    const auto day = [](const QJsonValue& wrapper) {
        const qint64 t = wrapper.toObject().value("course_info").toObject().value("course_time").toVariant().toLongLong();
        // The day is taken at a fixed offset of eight hours, so the result does not depend on the
        // time zone of the machine that runs the test.
        return QDateTime::fromSecsSinceEpoch(t, Qt::OffsetFromUTC, 8 * 3600).date();
    };
    // The page boundary falls inside a day. Code that groups courses by day has to join the parts
    // of neighbouring pages.
    EXPECT_EQ(day(newest.first()), day(middle.last()));
    // Reports: served for some, a reason for the others; the students see none of these courses.
    int reports = 0, reasons = 0;
    for (const QJsonValue& c : middle) {
        const QJsonObject info = c.toObject().value("course_info").toObject();
        reports += info.value("course_report_url").toString().isEmpty() ? 0 : 1;
        reasons += info.value("course_report_status").toInt() != 0 ? 1 : 0;
    }
    EXPECT_GT(reports, 0);
    // Across the 20 courses of the page, report addresses and non-zero statuses add up to 20; a
    // course with neither would lower the sum.
    EXPECT_EQ(reports + reasons, 20);
    EXPECT_EQ(bodyOf(courses.historyMeta(student({{"version", 1}}))).value("total").toInt(), 3);
}

TEST_F(CourseServiceTest, TheOpenLectureIsJoinedByItsSevenDigitCode) {
    courses.setCourses(CourseService::demoCourses(nowSec) + CourseService::demoOpenCourses(nowSec));
    const QJsonObject joined =
        bodyOf(courses.join(teacher({{"invite_code", QString::fromLatin1(CourseService::kDemoOpenCode)}})));
    // The teacher is not a member of this course beforehand and joins it like anybody else, by the
    // code.
    ASSERT_EQ(joined.value("code").toInt(), 0);
    EXPECT_EQ(joined.value("course_id").toString(), QString::fromLatin1(CourseService::kDemoOpenId));
    // The joiner now has it in the course list.
    const QJsonArray list =
        bodyOf(courses.userCourses(teacher({{"kind", 1}, {"phone_no", "13800000001"}}))).value("course_list").toArray();
    EXPECT_TRUE(courseIds(list).contains(QString::fromLatin1(CourseService::kDemoOpenId)));
}

TEST_F(CourseServiceTest, TrialsFinishingMatesAndPlayRecords) {
    QJsonObject trial = bodyOf(courses.createTrial(teacher({{"host_phone", "13800000001"}})));
    ASSERT_EQ(trial.value("code").toInt(), 0);
    // On success the field holds the full waiting time until the next trial; on a refusal it holds
    // what is left of it.
    EXPECT_EQ(trial.value("try_interval").toInt(), CourseService::kTrialIntervalSec);
    EXPECT_EQ(trial.value("info").toObject().value("course_info").toObject().value("class_type").toInt(), 1);
    nowSec += 100;
    trial = bodyOf(courses.createTrial(teacher({{"host_phone", "13800000001"}})));
    EXPECT_EQ(trial.value("code").toInt(), CourseService::TrialTooFrequent);
    // 100 seconds have passed since the first trial, so the rest is the interval less 100. The
    // refused request still reports it.
    EXPECT_EQ(trial.value("try_interval").toInt(), CourseService::kTrialIntervalSec - 100);
    nowSec += 500;
    // By now 100 + 500 = 600 seconds have passed since the first trial, and the interval must not
    // be longer than that for this to succeed.
    EXPECT_EQ(codeOf(courses.createTrial(teacher({{"host_phone", "13800000001"}}))), 0);
    // The phone in the body is the teacher's, but the request is signed by the student, and a
    // trial is not created for somebody else's number.
    EXPECT_EQ(codeOf(courses.createTrial(student({{"host_phone", "13800000001"}}))), CourseService::PermissionDenied);

    // Courseware: the host sets and removes it, anybody of the course asks for it.
    EXPECT_EQ(codeOf(courses.operateMates(student({{"course_id", kLecture}, {"cmd", 1}, {"net_path", "/a.pdf"}}))),
              CourseService::PermissionDenied);
    QJsonObject mate =
        bodyOf(courses.operateMates(teacher({{"course_id", kLecture}, {"cmd", 1}, {"net_path", "/课件/a.pdf"}})));
    EXPECT_EQ(mate.value("mate_info").toObject().value("net_path").toString(), QStringLiteral("/课件/a.pdf"));
    // The old courseware's converted package does not go with the new one.
    EXPECT_FALSE(mate.value("mate_info").toObject().contains("trans_zip_url"));
    // Asking as another member shows that the new path was stored in the course and not merely
    // echoed to the host.
    mate = bodyOf(courses.operateMates(student({{"course_id", kLecture}, {"cmd", 3}})));
    EXPECT_EQ(mate.value("mate_info").toObject().value("net_path").toString(), QStringLiteral("/课件/a.pdf"));
    // A cmd outside 1 to 3 is a bad parameter, even from the host.
    EXPECT_EQ(codeOf(courses.operateMates(teacher({{"course_id", kLecture}, {"cmd", 4}}))),
              CourseService::InvalidParam);
    mate = bodyOf(courses.operateMates(teacher({{"course_id", kLecture}, {"cmd", 2}})));
    // After the removal the reply still succeeds in form, with an empty path.
    EXPECT_TRUE(mate.value("mate_info").toObject().value("net_path").toString().isEmpty());

    // Play records of a replay.
    const int id =
        bodyOf(courses.playRecordId(student({{"course_id", CourseService::kDemoReplayId}, {"play_progress", 5}})))
            .value("play_record_id")
            .toInt();
    // A created record has a positive number, so the 0 that a missing key would give cannot pass.
    EXPECT_GT(id, 0);
    EXPECT_EQ(codeOf(courses.playRecordTime(student(
                  {{"play_record_id", id}, {"course_id", CourseService::kDemoReplayId}, {"play_progress", 60}}))),
              0);
    // The list's value(0) gives a default entry when nothing was kept, so a missing record fails
    // the check without a crash. The progress was 5 at creation and is now replaced by 60.
    EXPECT_EQ(courses.playRecords().value(0).progress, 60);
    // The record belongs to the student who created it. The teacher names the right number and
    // course and is refused all the same.
    EXPECT_EQ(codeOf(courses.playRecordTime(teacher(
                  {{"play_record_id", id}, {"course_id", CourseService::kDemoReplayId}, {"play_progress", 60}}))),
              CourseService::InvalidParam);

    // Echo reports are kept; finishing is the host's, and a finished class moves to the history.
    EXPECT_EQ(codeOf(courses.echoReport(
                  student({{"courseid", kLecture}, {"uid", kStudent1}, {"data", QJsonObject{{"headset", true}}}}))),
              0);
    // The entry is read by index below, so the test has to stop here if none was kept.
    ASSERT_EQ(courses.echoReports().size(), 1);
    EXPECT_TRUE(courses.echoReports()[0].headset);
    EXPECT_EQ(codeOf(courses.finish(student({{"course_id", kLecture}}))), CourseService::PermissionDenied);
    EXPECT_EQ(codeOf(courses.finish(teacher({{"course_id", kLecture}}))), 0);
    const QJsonArray upcoming =
        bodyOf(courses.userCourses(teacher({{"kind", 1}, {"phone_no", "13800000001"}}))).value("course_list").toArray();
    EXPECT_FALSE(courseIds(upcoming).contains(QString::fromLatin1(kLecture)));
    // The finished lecture joins the three courses that were already in the teacher's history.
    EXPECT_EQ(bodyOf(courses.historyMeta(teacher({{"version", 1}}))).value("total").toInt(), 4);
}

TEST_F(CourseServiceTest, EveryEndpointWantsAnIssuedToken) {
    // The endpoints share one signature, so pointers to the methods let a single loop test them.
    // The list is kept by hand: a new endpoint is covered once it is added here. The local door is
    // not in it, since it works without a token.
    const QList<ServedReply (CourseService::*)(const ServedRequest&)> endpoints = {
        &CourseService::userCourses, &CourseService::join,         &CourseService::playbackRecord,
        &CourseService::historyMeta, &CourseService::historyPage,  &CourseService::createTrial,
        &CourseService::echoReport,  &CourseService::members,      &CourseService::praise,
        &CourseService::praiseGive,  &CourseService::playRecordId, &CourseService::playRecordTime,
        &CourseService::recordInfo,  &CourseService::operateMates, &CourseService::finish,
        &CourseService::roomConnect};
    // One login serves for all the rounds, and each forged request is a copy of it, so the valid
    // request stays unchanged.
    const ServedRequest signedIn = teacher({});
    for (const auto endpoint : endpoints) {
        EXPECT_EQ(codeOf((courses.*endpoint)(post({}))), CourseService::TokenInvalid);
        // Header 1 is the token. The uid stays right, so the token alone has to cause the refusal.
        ServedRequest forged = signedIn;
        forged.headers[1].second = "forged";
        EXPECT_EQ(codeOf((courses.*endpoint)(forged)), CourseService::TokenInvalid);
        // Header 0 is the uid. The token is a valid one, but it was issued to the teacher, so it
        // must not count for the student.
        ServedRequest otherUid = signedIn;
        otherUid.headers[0].second = QByteArray::number(kStudent1);
        EXPECT_EQ(codeOf((courses.*endpoint)(otherUid)), CourseService::TokenInvalid);
        // The same empty body with the untouched headers gets some other code. Without this check
        // an endpoint that refused everybody would pass too.
        EXPECT_NE(codeOf((courses.*endpoint)(signedIn)), CourseService::TokenInvalid);
    }
}

TEST_F(CourseServiceTest, TheRoomConnectNeedsItsServers) {
    const QJsonObject lecture{{"uid", kTeacher}, {"roomid", kLectureRoom}, {"courseid", kLecture}};
    courses.setRoomServer(QString(), 0);
    // Without a room server there is nothing to connect to, so the whole request fails although
    // the caller is entitled.
    EXPECT_EQ(codeOf(courses.roomConnect(teacher(lecture))), CourseService::RoomLoadFailed);
    courses.setRoomServer("127.0.0.1", 4000);
    courses.setVideoServer(QString(), 0);
    // The video-channel server is named once it is set (port 0 before).
    auto params = [&] {
        // Each call makes a new room connect, so the details show the server settings of that
        // moment.
        const QByteArray data = bodyOf(courses.roomConnect(teacher(lecture))).value("data").toString().toLatin1();
        return QJsonDocument::fromJson(QByteArray::fromBase64(data)).object();
    };
    EXPECT_EQ(params().value("audio_server_port").toInt(), 4000);
    // A missing video server does not stop the connect, unlike a missing room server.
    EXPECT_EQ(params().value("video_server_port").toInt(), 0);
    courses.setVideoServer("127.0.0.2", 4100);
    EXPECT_EQ(params().value("video_server_ip").toString(), "127.0.0.2");
    EXPECT_EQ(params().value("video_server_port").toInt(), 4100);
    QJsonObject asText = lecture;
    asText.insert("uid", QString::number(kTeacher));
    // The uid matches the caller in value but comes as text, which is treated like somebody else's
    // uid.
    EXPECT_EQ(codeOf(courses.roomConnect(teacher(asText))), CourseService::RoomIdentityFailed);
}

// --- the demo teacher's schedule, its pushes and the local door

namespace {

// One push to one recipient. The recorder fills the fields by position, so their order must match
// the order uid, msgid, body.
struct Pushed {
    quint32 uid;
    quint16 msgid;
    QJsonObject body;
};

// Inherits the clock, logins and helpers; its tests find the schedule's courses beside the demo
// ones.
class CourseScheduleTest : public CourseServiceTest {
protected:
    void SetUp() override {
        // The base must run first: it sets the clock and the servers, and its own setCourses call
        // would otherwise replace the longer list given next.
        CourseServiceTest::SetUp();
        courses.setCourses(CourseService::demoCourses(nowSec) + CourseService::demoScheduleCourses(nowSec));
        // The service calls this once per recipient. Collecting the calls in order lets the tests
        // check who was told, what, and in which sequence.
        courses.setPusher([this](quint32 uid, quint16 msgid, const QByteArray& data) {
            pushed.append({uid, msgid, QJsonDocument::fromJson(data).object()});
        });
    }
    // Gives the message numbers one member received, in the order of sending and across all
    // courses.
    QList<quint16> idsTo(quint32 uid) const {
        QList<quint16> out;
        for (const Pushed& p : pushed) {
            if (p.uid == uid) out << p.msgid;
        }
        return out;
    }
    // The local door takes unsigned requests; the name merely marks them as such in the tests.
    ServedRequest local(const QJsonObject& body) { return post(body); }
    QList<Pushed> pushed;
};

}  // namespace

TEST_F(CourseScheduleTest, TheDemoTeacherSeesFourDaysAndThreeHostedCoursesWithoutCourseware) {
    const QJsonArray list = bodyOf(courses.userCourses(teacher({{"kind", 1}, {"phone_no", "13800000001"}, {"version", 1}})))
                                .value("course_list")
                                .toArray();
    QSet<QString> days;
    int incomplete = 0, hidden = 0;
    for (const QJsonValue& v : list) {
        const QJsonObject info = v.toObject().value("course_info").toObject();
        const QString net = v.toObject().value("mate_info").toObject().value("net_path").toString();
        // Days are counted at UTC+08:00, since the same moments would fall on different dates in
        // another zone and change the number of days.
        days << QDateTime::fromSecsSinceEpoch(qint64(info.value("course_time").toDouble()), QTimeZone("UTC+08:00"))
                    .date()
                    .toString(Qt::ISODate);
        // Counts a course only if both hold: it has no courseware path and the teacher is its
        // host. A course of another host without courseware is not meant.
        incomplete += (net.isEmpty() && info.value("host_uid").toInt() == int(kTeacher)) ? 1 : 0;
        hidden += info.value("app_hide").toInt() == 1 ? 1 : 0;
    }
    EXPECT_EQ(list.size(), 8);
    EXPECT_EQ(days.size(), 4);
    EXPECT_EQ(incomplete, 3);  // the group class and two of the schedule's
    // The course marked app_hide is still part of the reply; the service passes the mark on and
    // leaves the course in the list.
    EXPECT_EQ(hidden, 1);
    // A student sees the courses he belongs to, not the teacher's other host's.
    const QJsonArray theirs = bodyOf(courses.userCourses(student({{"kind", 1}, {"phone_no", "13800000002"}, {"version", 1}})))
                                  .value("course_list")
                                  .toArray();
    EXPECT_FALSE(courseIds(theirs).contains(CourseService::kDemoOtherHostId));
    EXPECT_TRUE(courseIds(theirs).contains(CourseService::kDemoTomorrowAId));
    // Another phone number than the token's is refused.
    EXPECT_NE(bodyOf(courses.userCourses(teacher({{"kind", 1}, {"phone_no", "13800000002"}, {"version", 1}})))
                  .value("code")
                  .toInt(),
              0);
}

TEST_F(CourseScheduleTest, TimedPushesGoOutOnceAtTheirMoments) {
    // The course "in ten minutes" starts at t0 + 600 and lasts 40 minutes.
    const qint64 t0 = nowSec;
    // Looks at one course and one message number, because the other courses of the schedule can
    // cause pushes in the same ticks.
    const auto to = [&](quint16 msgid) {
        QList<quint32> uids;
        for (const Pushed& p : pushed) {
            if (p.msgid == msgid && p.body.value("courseid").toString() == CourseService::kDemoSoonId) uids << p.uid;
        }
        return uids;
    };
    courses.tick();  // the first tick only notes where every course stands (it is already within ten minutes)
    EXPECT_TRUE(pushed.isEmpty());
    // One second before the start nothing may go out. The next tick, at exactly t0 + 600, has to
    // send it.
    nowSec = t0 + 599;
    courses.tick();
    EXPECT_TRUE(to(CourseService::kPushStarted).isEmpty());
    nowSec = t0 + 600;
    courses.tick();
    // The host is told first, then the students in the order of the course.
    EXPECT_EQ(to(CourseService::kPushStarted),
              (QList<quint32>{kTeacher, AccountService::kDemoStudentUid1, AccountService::kDemoStudentUid2}));
    courses.tick();
    EXPECT_EQ(to(CourseService::kPushStarted).size(), 3) << "every moment once";
    // The course ends at t0 + 600 + 2400 = t0 + 3000, and the countdown is due five minutes
    // earlier, at t0 + 2700.
    nowSec = t0 + 600 + 40 * 60 - 5 * 60;
    courses.tick();
    ASSERT_EQ(to(CourseService::kPushCountdown).size(), 3);
    for (const Pushed& p : pushed) {
        if (p.msgid == CourseService::kPushCountdown && p.body.value("courseid").toString() == CourseService::kDemoSoonId) {
            // The push carries the moment of the end, not the minutes left, so a client can count
            // down by itself.
            EXPECT_EQ(qint64(p.body.value("course_end_time").toDouble()), t0 + 600 + 40 * 60);
        }
    }
    EXPECT_TRUE(to(CourseService::kPushOver).isEmpty());
    nowSec = t0 + 600 + 40 * 60;
    courses.tick();
    EXPECT_EQ(to(CourseService::kPushOver).size(), 3);
    // The tick itself finishes the course at its end; no host has to do it.
    EXPECT_TRUE(courses.course(CourseService::kDemoSoonId)->finished);
    // Its members' history lists changed.
    int historyChanged = 0;
    for (const Pushed& p : pushed) historyChanged += p.msgid == CourseService::kPushHistoryChanged ? 1 : 0;
    // Counted over all the pushes so far, for any course: one for each of the three members.
    EXPECT_EQ(historyChanged, 3);
    // A course tomorrow gets its 114 ten minutes ahead.
    const qint64 tomorrow = courses.course(CourseService::kDemoTomorrowAId)->startSec;
    // Empties the record so that only pushes of the next tick can satisfy the check below.
    pushed.clear();
    // The time jumps straight to ten minutes before tomorrow's start. The push is still due, since
    // the earlier ticks saw this course further away than that.
    nowSec = tomorrow - 600;
    courses.tick();
    bool almost = false;
    for (const Pushed& p : pushed) {
        almost = almost || (p.msgid == CourseService::kPushAlmostStart &&
                            p.body.value("courseid").toString() == CourseService::kDemoTomorrowAId);
    }
    EXPECT_TRUE(almost);
}

TEST_F(CourseScheduleTest, TheLocalDoorAndTheEndpointsPushEveryChange) {
    const auto code = [](const ServedReply& r) { return bodyOf(r).value("code").toInt(); };
    const QJsonObject added = bodyOf(courses.localCourse(local({{"op", "add"}, {"name", "临时会议"}, {"start_minutes", 30}})));
    ASSERT_EQ(added.value("code").toInt(), 0);
    // The service chooses the id of the new course, and the following operations use it to address
    // that course.
    const QString newId = added.value("course_id").toString();
    EXPECT_EQ(idsTo(kTeacher), QList<quint16>{CourseService::kPushAdded});
    EXPECT_EQ(pushed[0].body.value("course").toObject().value("course_info").toObject().value("course_id").toString(),
              newId);
    EXPECT_EQ(code(courses.localCourse(local({{"op", "update"}, {"course_id", newId}, {"app_hide", 1}}))), 0);
    EXPECT_EQ(code(courses.localCourse(local({{"op", "move"}, {"course_id", newId}, {"start_minutes", 90}}))), 0);
    EXPECT_EQ(code(courses.localCourse(local({{"op", "mate"}, {"course_id", newId}, {"net_path", "/课件/a.pdf"}}))), 0);
    EXPECT_EQ(code(courses.localCourse(local({{"op", "countdown"}, {"course_id", newId}, {"end_minutes", 3}}))), 0);
    EXPECT_EQ(code(courses.localCourse(local({{"op", "delete"}, {"course_id", newId}}))), 0);
    // One number per successful operation, in the order above: added 111, update 112, move 112
    // again, mate 117, countdown 162, delete 113. Moving a course is told as an update.
    EXPECT_EQ(idsTo(kTeacher), (QList<quint16>{111, 112, 112, 117, 162, 113}));
    // The student was never named when the course was added and still gets all six, so a new
    // course includes him as a member by default.
    EXPECT_EQ(idsTo(AccountService::kDemoStudentUid1).size(), 6);
    // The course is gone after the first delete, so the same request fails now.
    EXPECT_NE(code(courses.localCourse(local({{"op", "delete"}, {"course_id", newId}}))), 0);
    // The course exists here, so the unknown operation is the reason for the refusal.
    EXPECT_NE(code(courses.localCourse(local({{"op", "fly"}, {"course_id", CourseService::kDemoSoonId}}))), 0);

    // The host sets courseware: 117 to the members; a student may not; a path outside the spaces is refused.
    pushed.clear();
    // From here on a path must be known to this lookup. Before it was set, the "mate" operation
    // above accepted a path without one. The lookup knows one public and one private path and
    // compares them exactly.
    courses.setCloudLookup([](quint32, bool isPublic, const QString& path) {
        return isPublic ? path == "/公共资料/校历.pdf" : path == "/课件/数学/函数讲义.pdf";
    });
    const QJsonObject set{{"course_id", CourseService::kDemoTomorrowAId}, {"cmd", 1},
                          {"net_path", "/课件/数学/函数讲义.pdf"}, {"biz_type", 1001}, {"public", false}};
    EXPECT_EQ(code(courses.operateMates(teacher(set))), 0);
    // The teacher gets a push about his own change too, so his other views can follow.
    EXPECT_EQ(idsTo(kTeacher), QList<quint16>{CourseService::kPushMate});
    EXPECT_EQ(pushed[0].body.value("mate_info").toObject().value("net_path").toString(), "/课件/数学/函数讲义.pdf");
    EXPECT_NE(code(courses.operateMates(student(set))), 0);
    QJsonObject outside = set;
    outside["net_path"] = "/别人的/文件.pdf";
    EXPECT_NE(code(courses.operateMates(teacher(outside))), 0);
    // The parent steps are not resolved into some other place: the path as written is unknown to
    // the lookup and is refused.
    outside["net_path"] = "/课件/../../etc/passwd";
    EXPECT_NE(code(courses.operateMates(teacher(outside))), 0);
    QJsonObject shared = set;
    shared["net_path"] = "/公共资料/校历.pdf";
    // The flag must go with the path: this file is known among the public ones only, and as a
    // private path the lookup would deny it.
    shared["public"] = true;
    EXPECT_EQ(code(courses.operateMates(teacher(shared))), 0);
}

// A monitor enters a running class of one of its organisations as an observer; nobody else gets in.
TEST_F(CourseServiceTest, MonitorsOfTheOrganisationEnterRunningClassesAsObservers) {
    // Replaces the fixture's courses by those of other hosts, so the demo teacher comes to them
    // from outside.
    courses.setCourses(CourseService::demoHostedCourses(nowSec));
    QList<AccountService::Account> all = AccountService::demoAccounts() + AccountService::demoHostAccounts();
    // The copy keeps the rights and the password of the demo teacher. Only the organisations are
    // narrowed, so a different outcome can come from nothing else.
    AccountService::Account trainer = all[0];  // the demo teacher's right, in the training centre only
    trainer.uid = 20006;
    trainer.phone = "13800000008";
    trainer.orgs = {AccountService::Org{AccountService::kDemoTrainingOrg, QStringLiteral("培训中心")}};
    trainer.currentOrg = AccountService::kDemoTrainingOrg;
    all << trainer;
    accounts.setAccounts(all);

    // Takes uid and room separately from the phone, so that each row states the whole request; the
    // signing headers follow from the phone.
    const auto enter = [&](const QString& phone, qint64 uid, qint64 room, const char* course) {
        return codeOf(courses.roomConnect(as(phone, {{"uid", uid}, {"roomid", room}, {"courseid", course}})));
    };
    // Asks for the same course by another endpoint, to check that both decide alike about who may
    // look in.
    const auto read = [&](const QString& phone, const char* course) {
        return codeOf(courses.playbackRecord(as(phone, {{"course_id", course}})));
    };
    const qint64 room1 = CourseService::kDemoHostedRoom1;
    const qint64 room2 = CourseService::kDemoHostedRoom3;
    const char* const school = CourseService::kDemoHostedId1;
    const char* const training = CourseService::kDemoHostedId3;

    struct Case {
        const char* name;
        QString phone;
        qint64 uid;
        qint64 room;
        const char* course;
        int code;
    };
    // The rows cross two monitors with two organisations. The demo teacher gets into both classes,
    // the trainer into the training class only. The last row belongs to the school but lacks the
    // monitor's right, so the organisation alone is not enough.
    const Case cases[] = {
        {"monitor, school class", "13800000001", kTeacher, room1, school, 0},
        {"monitor, training class", "13800000001", kTeacher, room2, training, 0},
        {"training monitor, training class", "13800000008", 20006, room2, training, 0},
        {"training monitor, school class", "13800000008", 20006, room1, school, CourseService::RoomPermissionDenied},
        {"student of the school, no right", "13800000002", kStudent1, room1, school,
         CourseService::RoomPermissionDenied},
    };
    for (const Case& c : cases) {
        // The list of tokens would otherwise keep the entry of the row before, and the size check
        // below would fail.
        issued.clear();
        EXPECT_EQ(enter(c.phone, c.uid, c.room, c.course), c.code) << c.name;
        // Both endpoints admit the same people but refuse with codes of their own. The cast gives
        // both branches the type int.
        EXPECT_EQ(read(c.phone, c.course), c.code == 0 ? 0 : int(CourseService::PermissionDenied)) << c.name;
        if (c.code == 0) {
            ASSERT_EQ(issued.size(), 1) << c.name;
            // A monitor enters as an observer even if the same account is a teacher in its own
            // courses.
            EXPECT_EQ(issued[0], (QList<qint64>{c.room, c.uid, CourseService::kObserverIdentity})) << c.name;
        }
    }
    // The host keeps the teacher's identity.
    issued.clear();
    EXPECT_EQ(enter("13800000011", AccountService::kDemoHostUid1, room1, school), 0);
    ASSERT_EQ(issued.size(), 1);
    // Being the host outranks any observer's right, so the host gets the teacher's identity in
    // this class.
    EXPECT_EQ(issued[0][2], CourseService::kTeacherIdentity);
}

TEST_F(CourseServiceTest, FinishingEndsTheClassInItsRoomAndRoomConnectsFailOnDemand) {
    QList<quint32> over;
    // Stands in for the room server and notes each room whose class is reported as over.
    courses.setRoomClassOver([&over](quint32 room) { over << room; });
    EXPECT_EQ(codeOf(courses.finish(student({{"course_id", kLecture}}))), CourseService::PermissionDenied);
    // A refused request must not end the class in the room.
    EXPECT_TRUE(over.isEmpty());
    EXPECT_EQ(codeOf(courses.finish(teacher({{"course_id", kLecture}}))), 0);
    // Finishing again is answered with success, but the room must not be told a second time.
    EXPECT_EQ(codeOf(courses.finish(teacher({{"course_id", kLecture}}))), 0);
    EXPECT_EQ(over, QList<quint32>{static_cast<quint32>(kLectureRoom)}) << "once, when the class ends";

    const QJsonObject connect{{"uid", kStudent1}, {"roomid", kGroupRoom}, {"courseid", kGroupClass}};
    // The fault is a setting of the service and names no course. With a count of 1 it applies to
    // the next room connect and then ends.
    EXPECT_EQ(codeOf(courses.localCourse(post({{"op", "room_connect_fault"}, {"code", -5}, {"msg", "busy"}, {"count", 1}}))), 0);
    const ServedReply refused = courses.roomConnect(student(connect));
    EXPECT_EQ(codeOf(refused), CourseService::RoomLoadFailed);
    // The text given with the fault reaches the caller, so a test can recognise its own refusal.
    EXPECT_EQ(bodyOf(refused).value("msg").toString(), QStringLiteral("busy"));
    EXPECT_EQ(codeOf(courses.localCourse(post({{"op", "room_connect_fault"}, {"drop", true}, {"count", 1}}))), 0);
    // A dropped reply is marked by this field; there is no code to check, because the caller is
    // meant to get no answer.
    EXPECT_TRUE(courses.roomConnect(student(connect)).drop);
    EXPECT_EQ(codeOf(courses.roomConnect(student(connect))), 0) << "the count is used up";
    // The refused and the dropped request count as well as the successful one: 1 + 1 + 1 = 3.
    EXPECT_EQ(courses.roomConnects(), 3);
}
