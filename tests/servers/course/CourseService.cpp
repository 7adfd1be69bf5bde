/*
 * Answers the course and room-connect requests of the loopback service from an in-memory list of
 * courses, which starts out with demo data. install() ties the routes to the handlers; a handler
 * takes m_mutex, asks the account service who is calling, looks up the course, checks the caller's
 * part in it and builds the reply, often through wrapper(). The private helpers expect the mutex
 * to be held already, and the pointers they return point into m_courses. The injected functions
 * (clock, token issuer, presence, cloud lookup, class-over hook) run with the mutex held too, so
 * they must not call a public method that locks it again.
 */
#include "CourseService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "AccountService.h"
#include "ConnParamParser.h"
#include "CoursewareFiles.h"
#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

namespace {

constexpr qint64 kDaySec = 24 * 60 * 60;
// Bytes of a random room token (what a room server that issues none gets).
constexpr int kRandomTokenBytes = 16;

// All three build the common envelope; extra carries an endpoint's own reply fields.
ServedReply refuse(int code, const QString& msg) { return ServedReply::envelope(code, msg); }
ServedReply tokenRefused() { return refuse(CourseService::TokenInvalid, QStringLiteral("token invalid")); }
ServedReply ok(const QJsonObject& extra = {}) {
    return ServedReply::envelope(CourseService::Ok, QStringLiteral("ok"), extra);
}

// A missing key and a value that is no string both give an empty string, so callers can't tell
// them apart and treat both as not given.
QString text(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

// A whole JSON number within [low, high]; none otherwise.
std::optional<qint64> wholeNumber(const QJsonValue& value, qint64 low, qint64 high) {
    // A number sent as a string, such as "5", is refused rather than converted.
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    // The range is checked before the cast because converting a double outside qint64 is
    // undefined. 3.0 passes, 2.5 doesn't. When low is above high nothing passes, which historyPage
    // relies on for a caller without any history.
    if (!std::isfinite(d) || d != std::floor(d) || d < double(low) || d > double(high)) return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<quint32> uidOf(const QJsonValue& value) {
    // The upper bound is the largest quint32, so the cast below loses nothing. 0 passes here;
    // belongs() is what rules it out as a course member.
    const std::optional<qint64> n = wholeNumber(value, 0, 4294967295LL);
    return n ? std::optional<quint32>(static_cast<quint32>(*n)) : std::nullopt;
}

QByteArray randomToken() {
    // The bytes start uninitialised, so the fill below must cover them all.
    QByteArray raw(kRandomTokenBytes, Qt::Uninitialized);
    // fillRange counts 32-bit words: 16 / 4 = 4 of them. kRandomTokenBytes has to stay a multiple
    // of 4, or the last bytes would be left unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), kRandomTokenBytes / 4);
    return raw;
}

// A groupId of 0 means that the member is in no group; install() and roomConnect() both test for
// it.
CourseService::Member member(quint32 uid, qint32 identity, const QString& name, const CourseService::Device& device,
                             qint32 groupId = 0, const QString& groupName = QString()) {
    CourseService::Member m;
    m.uid = uid;
    m.identity = identity;
    m.name = name;
    m.device = device;
    m.groupId = groupId;
    m.groupName = groupName;
    return m;
}

}  // namespace

// The defaults let the service work before anything is injected: random tokens, nobody online, the
// system clock. m_clock must be set before the body runs, since nowSec() calls it. The demo
// courses take their times from this moment, so a clock set later changes how they are judged but
// doesn't move them.
CourseService::CourseService(AccountService& accounts)
    : m_accounts(accounts),
      m_tokenIssuer([](quint32, quint32, qint32) { return randomToken(); }),
      m_presence([](quint32) { return QList<quint32>(); }),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    m_courses = demoCourses(nowSec()) + demoScheduleCourses(nowSec()) + demoHistoryCourses(nowSec()) +
                demoOpenCourses(nowSec());
}

// Three classes that are already running, each with its own host and room. now is in seconds, as
// are all start times here. The second and third are copies of the first, so only what differs is
// set on them.
QList<CourseService::Course> CourseService::demoHostedCourses(qint64 now) {
    Device pc;
    pc.sys_type = 10;
    pc.client_type = 1;
    pc.net_type = 5;
    pc.brand = QStringLiteral("Lenovo");
    pc.model = QStringLiteral("ThinkPad X1");
    pc.ver = QStringLiteral("1.3.0.11");
    pc.sys_ver = QStringLiteral("10.0.19045");
    Course maths;
    maths.id = QString::fromLatin1(kDemoHostedId1);
    maths.name = QStringLiteral("初一数学直播课");
    maths.roomId = kDemoHostedRoom1;
    maths.invitationCode = QStringLiteral("LIVE11");
    // Started a minute ago, so flagOf() reports the class as running; the ten hours of duration
    // are only sent along and don't end it.
    maths.startSec = now - 60;
    maths.durationMin = 600;
    maths.hostUid = AccountService::kDemoHostUid1;
    maths.stageCount = 4;
    maths.members = {member(AccountService::kDemoHostUid1, kTeacherIdentity, QStringLiteral("赵老师"), pc)};
    Course english = maths;
    english.id = QString::fromLatin1(kDemoHostedId2);
    english.name = QStringLiteral("初二英语直播课");
    english.roomId = kDemoHostedRoom2;
    english.invitationCode = QStringLiteral("LIVE12");
    english.hostUid = AccountService::kDemoHostUid2;
    english.members = {member(AccountService::kDemoHostUid2, kTeacherIdentity, QStringLiteral("钱老师"), pc)};
    Course physics = maths;
    physics.id = QString::fromLatin1(kDemoHostedId3);
    physics.name = QStringLiteral("初三物理直播课");
    physics.roomId = kDemoHostedRoom3;
    physics.invitationCode = QStringLiteral("LIVE14");
    physics.hostUid = AccountService::kDemoHostUid3;
    physics.members = {member(AccountService::kDemoHostUid3, kTeacherIdentity, QStringLiteral("孙老师"), pc)};
    // The copies were made before this point, so each course needs its own organisation set.
    // Without one, mayObserve() lets no supervisor in.
    maths.orgId = AccountService::kDemoSchoolOrg;
    english.orgId = AccountService::kDemoSchoolOrg;
    physics.orgId = AccountService::kDemoTrainingOrg;
    return {maths, english, physics};
}

// Works on its own copy of the list and returns it with two more members in the demo lecture;
// other courses pass through unchanged.
QList<CourseService::Course> CourseService::withDemoClassmates(QList<Course> courses) {
    for (Course& c : courses) {
        // The two members are added together, so finding the first one is enough to skip the
        // course, and a second call adds nobody twice.
        if (c.id != QLatin1String(kDemoLectureId) || memberOf(c, AccountService::kDemoStudentUid3)) continue;
        Member student;
        student.uid = AccountService::kDemoStudentUid3;
        student.identity = kStudentIdentity;
        student.name = QStringLiteral("陈静");
        c.members << student;
        Member admin;
        admin.uid = AccountService::kDemoAdminUid;
        admin.identity = kAdminIdentity;
        admin.name = QStringLiteral("周管理");
        c.members << admin;
    }
    return courses;
}

// Five courses that cover the states a client has to show: running, about to start with groups,
// finished with a recording, finished without one, and finished with a recording that has no file
// yet. They are built by copying one another, so a field that isn't reset carries over; a change
// to lecture or replay reaches the courses below it.
QList<CourseService::Course> CourseService::demoCourses(qint64 now) {
    Device mac;
    mac.sys_type = 70;
    mac.client_type = 2;
    mac.net_type = 6;
    mac.brand = QStringLiteral("Apple");
    mac.model = QStringLiteral("MacBookPro18,3");
    mac.ver = QStringLiteral("1.3.0.11");
    mac.sys_ver = QStringLiteral("14.2");
    Device pc;
    pc.sys_type = 10;
    pc.client_type = 1;
    pc.net_type = 5;
    pc.brand = QStringLiteral("Lenovo");
    pc.model = QStringLiteral("ThinkPad X1");
    pc.ver = QStringLiteral("1.3.0.11");
    pc.sys_ver = QStringLiteral("10.0.19045");
    Device pad;
    pad.sys_type = 50;
    pad.client_type = 4;
    pad.net_type = 7;
    pad.brand = QStringLiteral("Apple");
    pad.model = QStringLiteral("iPad13,4");
    pad.ver = QStringLiteral("1.3.0.11");
    pad.sys_ver = QStringLiteral("17.1");

    const quint32 teacher = AccountService::kDemoTeacherUid;
    const quint32 student1 = AccountService::kDemoStudentUid1;
    const quint32 student2 = AccountService::kDemoStudentUid2;
    const QString teacherName = QStringLiteral("王芳");
    const QString student1Name = QStringLiteral("李明");
    const QString student2Name = QStringLiteral("张伟");

    Course lecture;
    lecture.id = QString::fromLatin1(kDemoLectureId);
    lecture.name = QStringLiteral("数学公开课：函数与图像");
    lecture.roomId = kDemoLectureRoom;
    lecture.invitationCode = QStringLiteral("MATH01");
    // Five minutes in the past, so wrapper() sends flag 3 and a real duration of 300 * 1000 =
    // 300000 ms at the time of creation.
    lecture.startSec = now - 5 * 60;
    lecture.durationMin = 90;
    lecture.hostUid = teacher;
    lecture.stageCount = 4;
    lecture.praiseQuota = kDemoPraiseQuota;
    lecture.praises = {{student1, 2}};
    // Main courseware on this service (CoursewareFiles): a PDF for the lecture; the group class has none (its
    // classroom opens on the board alone).
    lecture.matePath = CoursewareFiles::kLecturePdf;
    lecture.members = {member(teacher, kTeacherIdentity, teacherName, mac),
                       member(student1, kStudentIdentity, student1Name, pc),
                       member(student2, kStudentIdentity, student2Name, pad)};

    // The copy brings the lecture's praises and courseware along, which is why both are cleared
    // below.
    Course group = lecture;
    group.id = QString::fromLatin1(kDemoGroupClassId);
    group.name = QStringLiteral("英语小组课");
    group.roomId = kDemoGroupClassRoom;
    group.invitationCode = QStringLiteral("ENGL02");
    // Half an hour ahead, so flagOf() gives 2 and the real duration is held at 0 until then.
    group.startSec = now + 30 * 60;
    group.durationMin = 45;
    group.groups = true;
    group.board = 1;
    group.praises.clear();
    group.matePath.clear();
    // The teacher keeps group 0, the students get groups 1 and 2; install() passes just the
    // students' groups to the account service.
    group.members = {member(teacher, kTeacherIdentity, teacherName, mac),
                     member(student1, kStudentIdentity, student1Name, pc, 1, QStringLiteral("红队")),
                     member(student2, kStudentIdentity, student2Name, pad, 2, QStringLiteral("蓝队"))};
    // A member record without a device: the service may not know it yet.
    group.members[2].device.reset();

    // Copied from the lecture, so it keeps that courseware and those members.
    Course replay = lecture;
    replay.id = QString::fromLatin1(kDemoReplayId);
    replay.name = QStringLiteral("物理复习课");
    replay.roomId = 800003;
    replay.invitationCode = QStringLiteral("PHYS03");
    replay.startSec = now - kDaySec;
    replay.durationMin = 60;
    replay.finished = true;
    // One hour after the start, which makes the real duration 3600000 ms, the same as
    // recordDuraMs.
    replay.finishedSec = replay.startSec + 60 * 60;
    replay.recorded = true;
    replay.recordPath = QStringLiteral("/local/records/900003.rec");
    replay.recordDuraMs = 60LL * 60 * 1000;
    replay.praises = {{student1, 3}, {student2, 1}};

    // The recording fields all have to be undone here, as the copy comes from the course that has
    // one.
    Course noReplay = replay;
    noReplay.id = QString::fromLatin1(kDemoNoReplayId);
    noReplay.name = QStringLiteral("化学实验课");
    noReplay.roomId = 800004;
    noReplay.invitationCode = QStringLiteral("CHEM04");
    noReplay.startSec = now - 2 * kDaySec;
    noReplay.finishedSec = noReplay.startSec + 60 * 60;
    noReplay.recorded = false;
    noReplay.recordPath.clear();
    noReplay.recordDuraMs = 0;

    // Copied from replay and not from noReplay, so recorded stays true while the path is cleared:
    // clients get isrecord 1 with an empty recordurl. The recording's length is kept as well.
    Course notReady = replay;
    notReady.id = QString::fromLatin1(kDemoReplayNotReadyId);
    notReady.name = QStringLiteral("生物复习课");
    notReady.roomId = 800005;
    notReady.invitationCode = QStringLiteral("BIOL05");
    notReady.startSec = now - 2 * 60 * 60;
    notReady.finishedSec = notReady.startSec + 60 * 60;
    notReady.recordPath.clear();

    return {lecture, group, replay, noReplay, notReady};
}

QList<CourseService::Course> CourseService::demoVideoCourses(qint64 now) {
    // Takes the first demo course as its base, so the lecture has to stay at the front of the list
    // demoCourses() returns. Members, quota and host come from it.
    Course video = demoCourses(now).first();
    video.id = QString::fromLatin1(kDemoVideoId);
    video.name = QStringLiteral("数学微课：函数图像动画");
    video.roomId = kDemoVideoRoom;
    video.invitationCode = QStringLiteral("MATH06");
    // A minute after the lecture, so the lecture stays the schedule's first card.
    video.startSec = now - 4 * 60;
    video.durationMin = 60;
    video.praises.clear();
    video.matePath = CoursewareFiles::kDemoVideo;
    return {video};
}

void CourseService::install(LoopbackHttpsServer& server) {
    {
        // The lock covers only the set-up of this object's state and is released before the routes
        // are registered.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Holds the server by reference and asks for the address at each use, so the server must
        // live as long as this service builds addresses.
        m_baseUrl = [&server] { return server.baseUrl(); };
        for (const Course& course : qAsConst(m_courses)) {
            if (!course.groups) continue;
            for (const Member& m : course.members) {
                // Groups reach the account service only here, from the courses held at this
                // moment. Members in no group are left out.
                if (m.groupId != 0) m_accounts.setCourseGroup(course.id, m.uid, m.groupId, m.groupName);
            }
        }
    }
    // Turns a member function into a POST handler. The stored handler keeps a plain this pointer,
    // so the service must outlive the server's use of its routes.
    const auto route = [this, &server](const char* path, ServedReply (CourseService::*handler)(const ServedRequest&)) {
        server.on("POST", path, [this, handler](const ServedRequest& r) { return (this->*handler)(r); });
    };
    route("/course/user_courses", &CourseService::userCourses);
    route("/course/join", &CourseService::join);
    route("/course/playback_record", &CourseService::playbackRecord);
    route("/course/history_meta", &CourseService::historyMeta);
    route("/course/history_page", &CourseService::historyPage);
    route("/course/create_trial", &CourseService::createTrial);
    route("/rtc/device/echo_report", &CourseService::echoReport);
    route("/course/members", &CourseService::members);
    route("/course/praise", &CourseService::praise);
    route("/course/praise/give", &CourseService::praiseGive);
    route("/course/play_record_id", &CourseService::playRecordId);
    route("/course/play_record_time", &CourseService::playRecordTime);
    route("/course/record_info", &CourseService::recordInfo);
    route("/course/operate_mates", &CourseService::operateMates);
    route("/course/finish", &CourseService::finish);
    route("/rtc/room/connect", &CourseService::roomConnect);
    route("/local/course", &CourseService::localCourse);
    installReports(server);
}

// --- settings and queries

void CourseService::setRoomServer(const QString& ip, quint16 port) {
    // Until both an address and a port other than 0 are set, roomConnect() refuses callers with
    // RoomLoadFailed.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roomIp = ip;
    m_roomPort = port;
}

void CourseService::setVideoServer(const QString& ip, quint16 port) {
    // An empty address means that video runs on the room server's address; the port is sent as it
    // is in either case.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_videoIp = ip;
    m_videoPort = port;
}

void CourseService::setTokenIssuer(TokenIssuer issuer) {
    // The issuer gets room id, uid and identity and returns raw bytes; roomConnect() does the
    // Base64 coding. It is called without a check for an empty function, so a callable one must be
    // given.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tokenIssuer = std::move(issuer);
}

void CourseService::setPresence(Presence presence) {
    // Given a room id, it returns the uids that are online there. members() calls it
    // unconditionally, so it must not be empty.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presence = std::move(presence);
}

void CourseService::setMembersFailing(bool failing) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_membersFailing = failing;
}

void CourseService::setBaseUrl(std::function<QString()> baseUrl) {
    // An empty function is allowed: url() then gives empty addresses. install() replaces whatever
    // was set before it.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_baseUrl = std::move(baseUrl);
}

void CourseService::setClock(std::function<qint64()> nowMs) {
    // The function returns milliseconds, which nowSec() divides down to seconds.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(nowMs);
}

void CourseService::setCourses(const QList<Course>& courses) {
    // Replaces the courses only; play records, trial times and online times gathered so far stay.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_courses = courses;
}

std::optional<CourseService::Course> CourseService::course(const QString& id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Course& c : m_courses) {
        // Returns a copy, so the caller can go on reading it after the lock is released.
        if (c.id == id) return c;
    }
    return std::nullopt;
}

QList<CourseService::EchoReport> CourseService::echoReports() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_echoReports;
}

QList<CourseService::PlayRecord> CourseService::playRecords() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playRecords;
}

// --- helpers

qint64 CourseService::nowSec() const { return m_clock() / 1000; }

// Without a base address the result is empty rather than a path with no host.
QString CourseService::url(const QString& path) const { return m_baseUrl ? m_baseUrl() + path : QString(); }

// The pointer is good only while the mutex is held and m_courses isn't added to or replaced;
// createTrial() and setCourses() do that. Null when no course has the id.
CourseService::Course* CourseService::find(const QString& id) {
    for (Course& c : m_courses) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Null when the user has no member entry. A host or assistant may belong to a course without one,
// so a null here doesn't mean a stranger.
const CourseService::Member* CourseService::memberOf(const Course& course, quint32 uid) {
    for (const Member& m : course.members) {
        if (m.uid == uid) return &m;
    }
    return nullptr;
}

// uid 0 is ruled out first, because it would otherwise match a course whose host or assistant
// field is 0.
bool CourseService::belongs(const Course& course, quint32 uid) {
    return uid != 0 && (course.hostUid == uid || course.assistUid == uid || memberOf(course, uid));
}

// A supervisor may look into a class only while it isn't finished, and only if the account has the
// monitor right and shares the course's organisation. Courses without an organisation can't be
// observed.
bool CourseService::mayObserve(const Course& course, quint32 uid) const {
    if (course.orgId == 0 || course.finished) return false;
    const std::optional<AccountService::Account> account = m_accounts.accountOf(uid);
    if (!account || account->monitor == 0) return false;
    for (const AccountService::Org& org : account->orgs) {
        if (org.org_id == course.orgId) return true;
    }
    return false;
}

// The common first step of the endpoints that act on one course. On failure it returns null and
// fills *refusal, which the handler sends back as it is; on success *refusal is left alone. An
// unknown course and a course of other people give different codes.
CourseService::Course* CourseService::courseFor(const ServedRequest& request, quint32 uid, const char* key,
                                                ServedReply* refusal) {
    Course* course = find(text(request.json(), key));
    if (!course) {
        *refusal = refuse(CourseNotFound, QStringLiteral("no such course"));
        return nullptr;
    }
    if (!belongs(*course, uid)) {
        *refusal = refuse(PermissionDenied, QStringLiteral("not a member of the course"));
        return nullptr;
    }
    return course;
}

qint32 CourseService::flagOf(const Course& course) const {
    // Finished wins over the clock. Otherwise it is 2 before the start and 3 from the start second
    // on. The planned duration plays no part: a class past its time stays at 3 until it is ended.
    if (course.finished) return 1;
    return nowSec() >= course.startSec ? 3 : 2;
}

// The one description of a course that lists, history, pushes and single look-ups share, so a
// changed field shows up in all of them.
QJsonObject CourseService::wrapper(const Course& course) const {
    const std::optional<AccountService::Account> host = m_accounts.accountOf(course.hostUid);
    qint32 students = 0;
    for (const Member& m : course.members) students += m.identity == kStudentIdentity ? 1 : 0;
    // A finished class is measured to its end, any other to now. The difference is clamped at 0
    // below, because a class that has yet to start would give a negative time.
    const qint64 end = course.finished ? course.finishedSec : nowSec();
    // An empty path must stay empty: url() would turn it into the bare base address, which looks
    // like a recording.
    const QString recordUrl = course.recordPath.isEmpty() ? QString() : url(course.recordPath);
    // Unsigned ids are cast to qint64 because QJsonValue has no constructor for unsigned integers.
    // A course with a report sends status 0 and an address made from its id; without one the
    // stored status goes out with an empty address.
    QJsonObject info{{QStringLiteral("course_id"), course.id},
                     {QStringLiteral("course_name"), course.name},
                     {QStringLiteral("room_id"), static_cast<qint64>(course.roomId)},
                     {QStringLiteral("invitationCode"), course.invitationCode},
                     {QStringLiteral("course_time"), course.startSec},
                     {QStringLiteral("duration"), course.durationMin},
                     {QStringLiteral("real_course_duration"), std::max<qint64>(0, end - course.startSec) * 1000},
                     {QStringLiteral("classmode"), course.classmode},
                     {QStringLiteral("flag"), flagOf(course)},
                     {QStringLiteral("class_type"), course.classType},
                     {QStringLiteral("host_uid"), static_cast<qint64>(course.hostUid)},
                     {QStringLiteral("host_phone"), host ? host->phone : QString()},
                     {QStringLiteral("assist_uid"), static_cast<qint64>(course.assistUid)},
                     {QStringLiteral("isrecord"), course.recorded ? 1 : 0},
                     {QStringLiteral("recordurl"), recordUrl},
                     {QStringLiteral("record_md5"), course.recordMd5},
                     {QStringLiteral("record_dura"), course.recordDuraMs},
                     {QStringLiteral("record_file_size"), course.recordFileSize},
                     {QStringLiteral("class_member_cnt"), students},
                     {QStringLiteral("on_course_cnt"), 0},
                     {QStringLiteral("stagecount"), course.stageCount},
                     {QStringLiteral("havegroupflag"), course.groups ? 1 : 0},
                     {QStringLiteral("board"), course.board},
                     {QStringLiteral("course_report_status"), course.report ? 0 : course.reportStatus},
                     {QStringLiteral("course_report_url"),
                      course.report ? url(QStringLiteral("/local/reports/%1.html").arg(course.id)) : QString()},
                     {QStringLiteral("app_hide"), course.appHide}};
    // net_path is present even when empty, while the address and status fields appear only if
    // there is courseware, and the package fields only if there is a converted package.
    QJsonObject mate{{QStringLiteral("net_path"), course.matePath}};
    if (!course.matePath.isEmpty()) {
        mate.insert(QStringLiteral("origin_url"), url(QStringLiteral("/local/files") + course.matePath));
        mate.insert(QStringLiteral("trans_status"), 0);
    }
    if (!course.mateZipPath.isEmpty()) {
        mate.insert(QStringLiteral("trans_zip_url"), url(QStringLiteral("/local/files") + course.mateZipPath));
        mate.insert(QStringLiteral("trans_zip_md5"), CoursewareFiles::md5Of(course.mateZipPath));
    }
    // If the host's account is unknown the fields are still sent, as empty strings.
    const QJsonObject teacher{{QStringLiteral("nick_name"), host ? host->nickName : QString()},
                              {QStringLiteral("photo_url"), host ? m_accounts.photoUrlOf(*host) : QString()}};
    return {{QStringLiteral("course_info"), info},
            {QStringLiteral("mate_info"), mate},
            {QStringLiteral("teacher_info"), teacher}};
}

// The finished courses the user belongs to, oldest first, as pointers into m_courses: use them
// under the lock and before the list changes. The stable sort keeps courses with equal start times
// in list order, so they don't wander between pages.
QList<const CourseService::Course*> CourseService::history(quint32 uid) const {
    QList<const Course*> out;
    for (const Course& c : m_courses) {
        if (c.finished && belongs(c, uid)) out << &c;
    }
    // Page 0 holds the oldest courses.
    std::stable_sort(out.begin(), out.end(),
                     [](const Course* a, const Course* b) { return a->startSec < b->startSec; });
    return out;
}

QJsonObject CourseService::historyPageReply(quint32 uid, qint32 page) const {
    const QList<const Course*> all = history(uid);
    // Rounds up: with a page size of 10, 21 courses would give (21 + 9) / 10 = 3 pages, and no
    // courses give 0.
    const qint32 pages = (all.size() + kHistoryPageSize - 1) / kHistoryPageSize;
    QJsonArray list;
    // A negative page yields an empty list, since page >= 0 is tested before any element is read.
    // The last page may be short: page 2 of 21 courses at 10 a page would run from 20 to min(21,
    // 30) and hold one.
    for (int i = page * kHistoryPageSize; page >= 0 && i < std::min<int>(all.size(), (page + 1) * kHistoryPageSize);
         ++i) {
        list.append(wrapper(*all[i]));
    }
    return {{QStringLiteral("total"), all.size()},
            {QStringLiteral("pages"), pages},
            {QStringLiteral("page_size"), kHistoryPageSize},
            {QStringLiteral("course_list"), list}};
}

// --- endpoints

ServedReply CourseService::userCourses(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    const QJsonObject body = request.json();
    const std::optional<AccountService::Account> account = m_accounts.accountOf(*uid);
    // The phone number has to be the caller's own, so the list of another user can't be asked for
    // by number.
    if (!account || text(body, "phone_no") != account->phone) {
        return refuse(PermissionDenied, QStringLiteral("phone_no is not the caller's"));
    }
    QJsonArray list;
    for (const Course& c : qAsConst(m_courses)) {
        // Finished courses are left out here; historyMeta() and historyPage() serve those.
        if (!c.finished && belongs(c, *uid)) list.append(wrapper(c));
    }
    return ok(
        {{QStringLiteral("kind"), body.value(QStringLiteral("kind")).toInt()}, {QStringLiteral("course_list"), list}});
}

ServedReply CourseService::join(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    // Blanks around the code and its case don't matter: " math01 " finds MATH01.
    const QString code = text(request.json(), "invite_code").trimmed();
    for (Course& c : m_courses) {
        // An empty code is skipped because it would match a course that has no code. Finished
        // courses are passed over rather than refused, so a later course with the same code can
        // still be found.
        if (code.isEmpty() || c.invitationCode.compare(code, Qt::CaseInsensitive) != 0 || c.finished) continue;
        // Joining twice is harmless: a member, host or assistant gets the same answer without a
        // second entry or push. A newcomer is added before wrapper() runs, so push and answer
        // describe the course with the newcomer in it.
        if (!belongs(c, *uid)) {
            const std::optional<AccountService::Account> account = m_accounts.accountOf(*uid);
            Member m;
            m.uid = *uid;
            m.name = account ? account->nickName : QString();
            c.members << m;
            pushTo(*uid, kPushAdded, {{QStringLiteral("course"), wrapper(c)}});
        }
        return ok({{QStringLiteral("course_id"), c.id}, {QStringLiteral("info"), wrapper(c)}});
    }
    return refuse(InviteCodeNotFound, QStringLiteral("no course has this invitation code"));
}

ServedReply CourseService::playbackRecord(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    // A supervisor entering from the supervision window reads a running class of the organisation too.
    const Course* c = find(text(request.json(), "course_id"));
    if (!c) return refuse(CourseNotFound, QStringLiteral("no such course"));
    // courseFor() can't be used here, as it would turn away a supervisor who is no member. For a
    // finished course mayObserve() is false, so just its members get through.
    if (!belongs(*c, *uid) && !mayObserve(*c, *uid)) {
        return refuse(PermissionDenied, QStringLiteral("not a member of the course"));
    }
    return ok({{QStringLiteral("course_id"), c->id}, {QStringLiteral("info"), wrapper(*c)}});
}

ServedReply CourseService::historyMeta(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    // Page numbers start at 0 with the oldest courses, so the last page, pages - 1, has the newest
    // ones and is what a client opens with. Without history that is -1, and historyPageReply()
    // answers with an empty list.
    const qint32 pages = (history(*uid).size() + kHistoryPageSize - 1) / kHistoryPageSize;
    return ok(historyPageReply(*uid, pages - 1));
}

ServedReply CourseService::historyPage(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    const qint32 pages = (history(*uid).size() + kHistoryPageSize - 1) / kHistoryPageSize;
    // offset counts pages, not courses: with 3 pages 0, 1 and 2 are accepted. With no history the
    // range is 0 to -1, so each offset is refused.
    const std::optional<qint64> offset = wholeNumber(request.json().value(QStringLiteral("offset")), 0, pages - 1);
    if (!offset) return refuse(InvalidParam, QStringLiteral("no such page"));
    QJsonObject reply = historyPageReply(*uid, static_cast<qint32>(*offset));
    reply.insert(QStringLiteral("offset"), *offset);
    return ok(reply);
}

ServedReply CourseService::createTrial(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    const std::optional<AccountService::Account> account = m_accounts.accountOf(*uid);
    if (!account || text(request.json(), "host_phone") != account->phone) {
        return refuse(PermissionDenied, QStringLiteral("host_phone is not the caller's"));
    }
    // Read once, so the interval check, the stored time and the start of the course agree.
    const qint64 now = nowSec();
    const auto last = m_lastTrialSec.constFind(*uid);
    // The wait is counted per user. If the interval were 60 and the last trial was made at 1000, a
    // request at 1045 is refused with 60 - 45 = 15 seconds to go, and one at 1060 passes.
    if (last != m_lastTrialSec.constEnd() && now - last.value() < kTrialIntervalSec) {
        return ServedReply::envelope(TrialTooFrequent, QStringLiteral("a trial course was made a moment ago"),
                                     {{QStringLiteral("try_interval"), int(kTrialIntervalSec - (now - last.value()))}});
    }
    // Stored only once the trial is granted, so refused attempts don't lengthen the wait.
    m_lastTrialSec.insert(*uid, now);
    Course trial;
    const int n = m_nextTrial++;
    // The number is padded to at least two digits: 7 gives 990107 and 123 gives 9901123. Id, room
    // and invitation code all come from the same counter, which keeps trials apart.
    trial.id = QStringLiteral("9901%1").arg(n, 2, 10, QLatin1Char('0'));
    trial.name = QStringLiteral("体验课 %1").arg(n);
    trial.roomId = 810000 + n;
    trial.invitationCode = QStringLiteral("TRIAL%1").arg(n);
    trial.startSec = now;
    trial.durationMin = kTrialDurationMin;
    trial.classType = 1;
    trial.hostUid = *uid;
    trial.stageCount = 2;
    trial.praiseQuota = kDemoPraiseQuota;
    Member host;
    host.uid = *uid;
    host.identity = kTeacherIdentity;
    host.name = account->nickName;
    trial.members << host;
    // Appending may move the list's elements, so a Course pointer taken earlier must not be used
    // after this.
    m_courses << trial;
    pushTo(*uid, kPushAdded, {{QStringLiteral("course"), wrapper(trial)}});
    return ok({{QStringLiteral("try_interval"), kTrialIntervalSec}, {QStringLiteral("info"), wrapper(trial)}});
}

ServedReply CourseService::echoReport(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    const QJsonObject body = request.json();
    // Compares two optionals: a uid that is missing or malformed is empty and so differs from the
    // caller's.
    if (uidOf(body.value(QStringLiteral("uid"))) != uid)
        return refuse(InvalidParam, QStringLiteral("uid is not the caller's"));
    EchoReport report;
    report.courseId = text(body, "courseid");
    report.uid = *uid;
    // Each missing level reads as empty, so a report without data or headset counts as no headset.
    report.headset = body.value(QStringLiteral("data")).toObject().value(QStringLiteral("headset")).toBool();
    m_echoReports << report;
    return ok();
}

ServedReply CourseService::members(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tested before the token, so even a caller without one sees the failure. The body still says
    // ok; the HTTP status 500 is the only sign of it.
    if (m_membersFailing) {
        ServedReply failed = ServedReply::envelope(0, QStringLiteral("ok"));
        failed.status = 500;
        return failed;
    }
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    ServedReply refusal;
    const Course* c = courseFor(request, *uid, "course_id", &refusal);
    if (!c) return refusal;
    // Asked once for the whole room, so all entries of the reply show the same moment.
    const QList<quint32> online = m_presence(c->roomId);
    const qint64 now = nowSec();
    QJsonArray list;
    for (const Member& m : c->members) {
        const std::optional<AccountService::Account> account = m_accounts.accountOf(m.uid);
        // Course and user together, so that one user's times in two courses are kept apart.
        const QString key = c->id + QLatin1Char('/') + QString::number(m.uid);
        const bool isOnline = online.contains(m.uid);
        // The time runs from the first members request that saw the user online, not from the
        // actual entry. Seen first at 1000, a request at 1045 reports 45. Someone who leaves and
        // returns between two requests keeps the old start; being seen offline once drops it, and
        // the next count begins at 0.
        if (isOnline && !m_onlineSinceSec.contains(key)) m_onlineSinceSec.insert(key, now);
        if (!isOnline) m_onlineSinceSec.remove(key);
        QJsonObject entry{{QStringLiteral("uid"), static_cast<qint64>(m.uid)},
                          {QStringLiteral("identity"), m.identity},
                          {QStringLiteral("name"), m.name},
                          {QStringLiteral("nick_name"), account ? account->nickName : m.name},
                          {QStringLiteral("class_group_name"), m.groupName},
                          {QStringLiteral("is_online"), isOnline ? 1 : 0},
                          {QStringLiteral("online_duration"), isOnline ? now - m_onlineSinceSec.value(key) : 0}};
        // Clients have to cope with entries that have no device_info, since the device may be
        // unknown.
        if (m.device) {
            entry.insert(QStringLiteral("device_info"),
                         QJsonObject{{QStringLiteral("sys_type"), m.device->sys_type},
                                     {QStringLiteral("client_type"), m.device->client_type},
                                     {QStringLiteral("net_type"), m.device->net_type},
                                     {QStringLiteral("brand"), m.device->brand},
                                     {QStringLiteral("model"), m.device->model},
                                     {QStringLiteral("ver"), m.device->ver},
                                     {QStringLiteral("sys_ver"), m.device->sys_ver}});
        }
        list.append(entry);
    }
    return ok({{QStringLiteral("members"), list}});
}

ServedReply CourseService::praise(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    ServedReply refusal;
    const Course* c = courseFor(request, *uid, "course_id", &refusal);
    if (!c) return refusal;
    QJsonArray list;
    for (const Member& m : c->members) {
        if (m.identity != kStudentIdentity) continue;
        // value() gives 0 for a student without praise and adds nothing to the map. The total sent
        // below is the course's quota, not the sum of these numbers.
        list.append(QJsonObject{{QStringLiteral("uid"), static_cast<qint64>(m.uid)},
                                {QStringLiteral("praise"), c->praises.value(m.uid)}});
    }
    return ok({{QStringLiteral("total"), c->praiseQuota}, {QStringLiteral("praises"), list}});
}

ServedReply CourseService::praiseGive(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    ServedReply refusal;
    Course* c = courseFor(request, *uid, "course_id", &refusal);
    if (!c) return refusal;
    // Belonging to the course isn't enough: students pass courseFor() but are stopped here.
    if (c->hostUid != *uid && c->assistUid != *uid) {
        return refuse(PermissionDenied, QStringLiteral("only the course's teachers praise"));
    }
    const std::optional<quint32> praised = uidOf(request.json().value(QStringLiteral("uid")));
    // The praised user must be a student with a member entry in this course, so teachers can't
    // praise themselves or an outsider.
    const Member* target = praised ? memberOf(*c, *praised) : nullptr;
    if (!target || target->identity != kStudentIdentity) {
        return refuse(InvalidParam, QStringLiteral("uid is no student of the course"));
    }
    // The quota is shared by the whole course, so the praises of all students are added up. With a
    // quota of 3 and 2 already given to one student, one more goes to anybody and the next is
    // refused.
    qint64 given = 0;
    for (const qint32 n : qAsConst(c->praises)) given += n;
    if (given >= c->praiseQuota) return refuse(PraiseLimit, QStringLiteral("the course's praises are used up"));
    // A student who isn't in the map yet starts from 0.
    c->praises[*praised] += 1;
    return ok();
}

ServedReply CourseService::playRecordId(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    ServedReply refusal;
    const Course* c = courseFor(request, *uid, "course_id", &refusal);
    if (!c) return refusal;
    PlayRecord record;
    // One counter serves all users and courses, so an id names a single record; playRecordTime()
    // finds it again by this id.
    record.id = m_nextPlayRecordId++;
    record.courseId = c->id;
    record.uid = *uid;
    record.progress = request.json().value(QStringLiteral("play_progress")).toInt();
    m_playRecords << record;
    return ok({{QStringLiteral("play_record_id"), record.id}});
}

ServedReply CourseService::playRecordTime(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    const QJsonObject body = request.json();
    const int id = body.value(QStringLiteral("play_record_id")).toInt();
    for (PlayRecord& record : m_playRecords) {
        // Id, user and course must all match, so one user can't move another's progress. No
        // membership check is needed: the record exists only because playRecordId() made it for
        // this caller.
        if (record.id != id || record.uid != *uid || record.courseId != text(body, "course_id")) continue;
        record.progress = body.value(QStringLiteral("play_progress")).toInt();
        return ok();
    }
    return refuse(InvalidParam, QStringLiteral("no such play record"));
}

ServedReply CourseService::recordInfo(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    ServedReply refusal;
    // Unlike playbackRecord(), this lets no supervisor in who isn't part of the course.
    const Course* c = courseFor(request, *uid, "course_id", &refusal);
    if (!c) return refusal;
    return ok({{QStringLiteral("info"), wrapper(*c)}});
}

ServedReply CourseService::operateMates(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    ServedReply refusal;
    Course* c = courseFor(request, *uid, "course_id", &refusal);
    if (!c) return refusal;
    const QJsonObject body = request.json();
    // 1 sets the courseware, 2 removes it and 3 just reads it. Reading is open to anyone in the
    // course, while changes are for the host alone; an assistant can't make them.
    const std::optional<qint64> cmd = wholeNumber(body.value(QStringLiteral("cmd")), 1, 3);
    if (!cmd) return refuse(InvalidParam, QStringLiteral("unknown cmd"));
    if (*cmd != 3 && c->hostUid != *uid) return refuse(PermissionDenied, QStringLiteral("only the host changes it"));
    if (*cmd == 1) {
        const QString path = text(body, "net_path");
        // The path is later appended to /local/files, so it must begin with a slash and have no
        // ".." step. "/a/../b" is refused, "/a..b/c" is fine.
        if (!path.startsWith(QLatin1Char('/')) || path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            return refuse(InvalidParam, QStringLiteral("net_path is no path"));
        }
        // The client sends 0/1; true/false are taken as well.
        const QJsonValue publicValue = body.value(QStringLiteral("public"));
        // A missing or unreadable value counts as 0, the caller's own space.
        const bool isPublic = publicValue.isBool() ? publicValue.toBool() : publicValue.toInt() != 0;
        // The check is made only if a lookup has been set; without one, any well-formed path is
        // taken.
        if (m_cloudLookup && !m_cloudLookup(*uid, isPublic, path)) {
            return refuse(PermissionDenied, QStringLiteral("net_path is not in the caller's or the public space"));
        }
        // The converted package was the old file's: the new courseware has none yet.
        if (path != c->matePath) c->mateZipPath.clear();
        // Must follow the comparison above, which needs the old path. Setting the same path again
        // therefore keeps its converted package.
        c->matePath = path;
    } else if (*cmd == 2) {
        c->matePath.clear();
        c->mateZipPath.clear();
    }
    // Built after the change, so the members' push and the answer carry the same new state.
    const QJsonValue mate = wrapper(*c).value(QStringLiteral("mate_info"));
    // Reading changes nothing, so it pushes nothing. The push names the course "courseid" while
    // the answer uses "course_id".
    if (*cmd != 3) pushToMembers(*c, kPushMate, {{QStringLiteral("courseid"), c->id}, {QStringLiteral("mate_info"), mate}});
    return ok({{QStringLiteral("course_id"), c->id}, {QStringLiteral("mate_info"), mate}});
}

ServedReply CourseService::finish(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    ServedReply refusal;
    Course* c = courseFor(request, *uid, "course_id", &refusal);
    if (!c) return refusal;
    if (c->hostUid != *uid) return refuse(PermissionDenied, QStringLiteral("only the host finishes the class"));
    // Finishing a finished class is answered with ok but does nothing more, so its end time stays
    // and the room is told only once.
    if (!c->finished) {
        endClass(*c, nowSec());
        if (m_roomClassOver) m_roomClassOver(c->roomId);
    }
    return ok();
}

void CourseService::setRoomClassOver(RoomClassOver classOver) {
    // An empty function is allowed; finish() checks for it. It receives the room id after the
    // course has been marked by endClass().
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roomClassOver = std::move(classOver);
}

void CourseService::setRoomConnectFault(const RoomConnectFault& fault) {
    // Replaces a fault that is still running, along with its remaining count.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roomConnectFault = fault;
}

qint32 CourseService::roomConnects() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_roomConnects;
}

ServedReply CourseService::roomConnect(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts each request, also those refused or dropped below, so a test can count a client's
    // retries.
    ++m_roomConnects;
    // Faults come before any check of the caller. With a count of 2 the next two requests fail and
    // the third is handled normally; drop takes precedence over the code and message.
    if (m_roomConnectFault.count > 0) {
        --m_roomConnectFault.count;
        if (m_roomConnectFault.drop) return ServedReply().dropped();
        return refuse(m_roomConnectFault.code, m_roomConnectFault.msg);
    }
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) return tokenRefused();
    const QJsonObject body = request.json();
    if (uidOf(body.value(QStringLiteral("uid"))) != uid) {
        return refuse(RoomIdentityFailed, QStringLiteral("uid is not the token's"));
    }
    const Course* c = find(text(body, "courseid"));
    // An unknown course, a finished one and a room id that doesn't belong to the course give the
    // same answer. uidOf() serves here just as a range check for a 32-bit number.
    if (!c || c->finished || uidOf(body.value(QStringLiteral("roomid"))) != c->roomId) {
        return refuse(RoomNotExist, QStringLiteral("no such room"));
    }
    const Member* m = memberOf(*c, *uid);
    // A host or assistant is let in even without a member entry, so m may be null from here on.
    const bool host = c->hostUid == *uid || c->assistUid == *uid;
    // Only someone with no other part in the course comes in as an observer; a supervisor who is a
    // member keeps the member identity.
    const bool observer = !m && !host && mayObserve(*c, *uid);
    if (!m && !host && !observer) return refuse(RoomPermissionDenied, QStringLiteral("not a member of the course"));
    if (m_roomIp.isEmpty() || m_roomPort == 0) return refuse(RoomLoadFailed, QStringLiteral("no room server"));
    // Being host or assistant outranks the identity in the member entry. m is read only in the
    // last case, where the refusal above has made sure that it isn't null.
    const qint32 identity = host ? kTeacherIdentity : observer ? kObserverIdentity : m->identity;

    Parlo::ConnectParamInfo info;
    info.audio_server_ip = m_roomIp.toStdString();
    info.audio_server_port = m_roomPort;
    info.video_server_ip = (m_videoIp.isEmpty() ? m_roomIp : m_videoIp).toStdString();
    info.video_server_port = m_videoPort;
    // The token is raw bytes, which JSON text can't hold, so it is Base64 coded by itself. The
    // finished JSON is coded once more for the data field, and a client has to undo both layers.
    info.token = m_tokenIssuer(c->roomId, *uid, identity).toBase64().toStdString();
    std::string json;
    Parlo::ConnParamParser().Serialize(json, info);

    const QJsonObject conf{{QStringLiteral("course_id"), c->id},
                           {QStringLiteral("board"), c->board},
                           {QStringLiteral("class_type"), c->classType},
                           {QStringLiteral("stage_count"), c->stageCount},
                           {QStringLiteral("start_ts"), c->startSec},
                           {QStringLiteral("room_id"), static_cast<qint64>(c->roomId)},
                           {QStringLiteral("teacher_id"), static_cast<qint64>(c->hostUid)},
                           {QStringLiteral("focus_mode"), c->focusMode}};
    // m comes before its group is read because hosts and observers may have no entry.
    const bool grouped = c->groups && m && m->groupId != 0;
    // The group flag tells about the course, the group id about the caller: in the demo group
    // class the teacher gets flag 1 with id 0 and an empty name, while the first student gets id 1
    // and that group's name.
    return ServedReply::json({{QStringLiteral("code"), Ok},
                              {QStringLiteral("success"), 1},
                              {QStringLiteral("msg"), QStringLiteral("ok")},
                              {QStringLiteral("data"), QString::fromLatin1(QByteArray::fromStdString(json).toBase64())},
                              {QStringLiteral("have_group_flag"), c->groups ? 1 : 0},
                              {QStringLiteral("my_group_id"), grouped ? m->groupId : 0},
                              {QStringLiteral("my_group_name"), grouped ? m->groupName : QString()},
                              {QStringLiteral("course_conf"), conf}});
}

}  // namespace SkyvaneServers
