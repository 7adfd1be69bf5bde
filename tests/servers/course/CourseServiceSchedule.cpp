// The course service's schedule of the demo teacher, its pushes on every change, the timed pushes and
// the local door POST /local/course that changes courses by hand (README).
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "AccountService.h"
#include "CourseService.h"
#include "CoursewareFiles.h"

namespace SkyvaneServers {

namespace {

// Builds a demo schedule relative to the current time, then tells a course's participants when it
// nears, starts, ends or is edited. Two paths lead to the pushes: tick() compares the clock with
// the stages remembered per course in m_stages, and localCourse() applies one JSON operation to
// m_courses. Both hold m_mutex throughout, and the helpers they call here rely on that lock
// instead of taking it. A course that ends may leave an entry in m_pendingRecordings, which tick()
// publishes once its ready time has come.
constexpr qint64 kDaySec = 24 * 60 * 60;
// Separate bits, so that one int in m_stages can hold the whole set of stages a course has
// reached.
constexpr int kStageAlmost = 1, kStageStarted = 2, kStageCountdown = 4, kStageOver = 8;

CourseService::Member newMember(quint32 uid, qint32 identity, const QString& name) {
    CourseService::Member m;
    m.uid = uid;
    m.identity = identity;
    m.name = name;
    return m;
}

// Seconds of hh:mm on the day dayOffset days after now's day, in the service's zone.
qint64 dayAt(qint64 now, int dayOffset, int hour, int minute) {
    // The date has to be taken in the service's zone, not in UTC: at 20:00 UTC it is already 04:00
    // of the next day here, so dayOffset 1 then lands two UTC dates ahead. The offset is fixed, so
    // no hh:mm is skipped or repeated by daylight saving.
    const QTimeZone zone(QByteArrayLiteral("UTC+08:00"));
    const QDate day = QDateTime::fromSecsSinceEpoch(now, zone).date().addDays(dayOffset);
    return QDateTime(day, QTime(hour, minute), zone).toSecsSinceEpoch();
}

ServedReply refused(int code, const QString& msg) { return ServedReply::envelope(code, msg); }

// Empty for a missing key, a non-number such as the string "5", or a non-finite value, so callers
// can chain value_or() for their default. Range is not checked here.
std::optional<double> number(const QJsonObject& body, const char* key) {
    const QJsonValue v = body.value(QLatin1String(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble())) return std::nullopt;
    return v.toDouble();
}

}  // namespace

// Courses are made by copying an earlier one and overriding fields, so whatever is not overridden
// carries over: a change to soon spreads to the others unless they set that field themselves.
QList<CourseService::Course> CourseService::demoScheduleCourses(qint64 now) {
    const quint32 teacher = AccountService::kDemoTeacherUid;
    const QList<Member> members = {
        newMember(teacher, kTeacherIdentity, QStringLiteral("王芳")),
        newMember(AccountService::kDemoStudentUid1, kStudentIdentity, QStringLiteral("李明")),
        newMember(AccountService::kDemoStudentUid2, kStudentIdentity, QStringLiteral("张伟"))};
    Course soon;
    soon.id = QString::fromLatin1(kDemoSoonId);
    soon.name = QStringLiteral("语文阅读课：朱自清《春》");
    soon.roomId = 800021;
    soon.invitationCode = QStringLiteral("READ21");
    // Relative to now, unlike the fixed clock times below: at 23:55 this course starts at 00:05
    // and shares its day with the two tomorrow courses.
    soon.startSec = now + 10 * 60;
    soon.durationMin = 40;
    soon.hostUid = teacher;
    soon.stageCount = 4;
    soon.matePath = CoursewareFiles::kGroupPdf;
    soon.members = members;

    Course tomorrowA = soon;
    tomorrowA.id = QString::fromLatin1(kDemoTomorrowAId);
    tomorrowA.name = QStringLiteral("初三物理：浮力与压强的综合应用（复习专题）");
    tomorrowA.roomId = 800022;
    tomorrowA.invitationCode = QStringLiteral("PHYS22");
    tomorrowA.startSec = dayAt(now, 1, 9, 0);
    // Cleared here, this also leaves tomorrowB and other without courseware, as both are copied
    // from this course. hidden and fourth copy soon and keep the PDF.
    tomorrowA.matePath.clear();

    Course tomorrowB = tomorrowA;
    tomorrowB.id = QString::fromLatin1(kDemoTomorrowBId);
    tomorrowB.name = QStringLiteral("英语口语练习");
    tomorrowB.roomId = 800023;
    tomorrowB.invitationCode.clear();
    tomorrowB.startSec = dayAt(now, 1, 14, 30);

    Course hidden = soon;
    hidden.id = QString::fromLatin1(kDemoHiddenId);
    hidden.name = QStringLiteral("教研组内部备课");
    hidden.roomId = 800024;
    hidden.invitationCode = QStringLiteral("PREP24");
    hidden.startSec = dayAt(now, 1, 16, 0);
    hidden.appHide = 1;

    Course other = tomorrowA;
    other.id = QString::fromLatin1(kDemoOtherHostId);
    other.name = QStringLiteral("初一数学直播课（旁听）");
    other.roomId = 800025;
    other.invitationCode = QStringLiteral("MATH25");
    other.startSec = dayAt(now, 2, 10, 0);
    // Here the demo teacher is a student in someone else's course, so both the host and the member
    // list must be replaced.
    other.hostUid = AccountService::kDemoHostUid1;
    other.members = {newMember(AccountService::kDemoHostUid1, kTeacherIdentity, QStringLiteral("赵老师")),
                     newMember(teacher, kStudentIdentity, QStringLiteral("王芳"))};

    Course fourth = soon;
    fourth.id = QString::fromLatin1(kDemoFourthDayId);
    fourth.name = QStringLiteral("化学：元素周期表");
    fourth.roomId = 800026;
    fourth.invitationCode = QStringLiteral("CHEM26");
    fourth.startSec = dayAt(now, 3, 15, 0);
    return {soon, tomorrowA, tomorrowB, hidden, other, fourth};
}

void CourseService::setPusher(Pusher pusher) {
    // tick() and localCourse() use the pusher under this same lock, so it can't be swapped in the
    // middle of a round of pushes.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pusher = std::move(pusher);
}

void CourseService::setCloudLookup(CloudLookup lookup) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cloudLookup = std::move(lookup);
}

void CourseService::pushTo(quint32 uid, quint16 msgid, const QJsonObject& body) const {
    // Runs the callback with m_mutex held when reached from tick() or localCourse(), so a pusher
    // must not call back into a method that locks it. Uid 0 means nobody, and without a pusher the
    // message is dropped.
    if (m_pusher && uid != 0) m_pusher(uid, msgid, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void CourseService::pushToMembers(const Course& course, quint16 msgid, const QJsonObject& body) const {
    // The host is usually in the member list too. With host 1, no assistant and members 1, 2, 3,
    // the message goes out three times, not four.
    QList<quint32> told;
    const auto tell = [&](quint32 uid) {
        if (uid == 0 || told.contains(uid)) return;
        told << uid;
        pushTo(uid, msgid, body);
    };
    tell(course.hostUid);
    tell(course.assistUid);
    for (const Member& m : course.members) tell(m.uid);
}

// Widened before multiplying, so a long duration can't overflow 32 bits. A 40-minute course
// starting at second 1000 ends at 3400.
qint64 CourseService::endSec(const Course& course) const { return course.startSec + qint64(course.durationMin) * 60; }

// Each call works out from the clock alone which stages a course has reached and announces those
// not yet in m_stages. Late or irregular calls therefore lose no ending, and repeated calls
// announce nothing twice.
void CourseService::tick() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now = nowSec();
    for (Course& c : m_courses) {
        if (c.finished) continue;
        int reached = 0;
        if (now >= c.startSec - kAlmostStartLeadSec) reached |= kStageAlmost;
        if (now >= c.startSec) reached |= kStageStarted;
        if (now >= endSec(c) - kCountdownLeadSec) reached |= kStageCountdown;
        if (now >= endSec(c)) reached |= kStageOver;
        const auto known = m_stages.constFind(c.id);
        if (known == m_stages.cend()) {
            // A course added or moved to a start already inside the lead time thus gets no
            // almost-start push, but its later stages are still announced.
            m_stages.insert(c.id, reached);  // where the course stood when first seen: nothing to announce
            continue;
        }
        // Example: known 1 and reached 7 give fresh 6, so the started and countdown pushes both go
        // out. Known 1 and reached 15 give fresh 14, where the over bit silences those two and the
        // course simply ends.
        const int fresh = reached & ~known.value();
        // Bits are only ever added, so a stage stays announced until the entry is removed, as a
        // move or delete does.
        m_stages[c.id] = reached | known.value();
        const QJsonObject id{{QStringLiteral("courseid"), c.id}};
        if (fresh & kStageAlmost && !(fresh & kStageStarted)) pushToMembers(c, kPushAlmostStart, id);
        if (fresh & kStageStarted && !(fresh & kStageOver)) pushToMembers(c, kPushStarted, id);
        if (fresh & kStageCountdown && !(fresh & kStageOver)) {
            pushToMembers(c, kPushCountdown,
                          {{QStringLiteral("courseid"), c.id}, {QStringLiteral("course_end_time"), endSec(c)}});
        }
        // Passes the scheduled end, not the current time, so a late tick doesn't shift the
        // recorded finish.
        if (fresh & kStageOver) endClass(c, endSec(c));
    }
    publishReadyRecordings();
}

void CourseService::setRecorder(Recorder recorder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recorder = std::move(recorder);
}

// Describes a recording file for clients: size and MD5 come from the file itself, while the served
// path and duration are taken from the caller unchecked. Empty if the file can't be opened or
// read.
std::optional<CourseService::Recording> CourseService::recordingOf(const QString& file, const QString& servedPath,
                                                                   qint64 durationMs) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash md5(QCryptographicHash::Md5);
    // Hashes from the open device to its end, so the file needn't be held in memory as one block.
    if (!md5.addData(&in)) return std::nullopt;
    Recording r;
    r.path = servedPath;
    r.durationMs = durationMs;
    r.fileSize = in.size();
    r.md5 = QString::fromLatin1(md5.result().toHex());
    return r;
}

// Expects m_mutex to be held. Marking the course finished makes tick() skip it and localCourse()
// refuse further changes to it.
void CourseService::endClass(Course& c, qint64 endedSec) {
    c.finished = true;
    c.finishedSec = endedSec;
    // Converting until it is ready: the past card says so meanwhile.
    if (m_recorder) {
        // An empty result means there is no recording for this room, and the course's recording
        // fields stay as they were.
        if (std::optional<Recording> r = m_recorder(c.roomId)) {
            c.recorded = true;
            c.recordPath.clear();
            // Keeps the course id, not a pointer, because m_courses can grow or shrink before the
            // recording is ready.
            m_pendingRecordings << PendingRecording{c.id, *r, nowSec() + kRecordingReadySec};
        }
    }
    const QJsonObject id{{QStringLiteral("courseid"), c.id}};
    pushToMembers(c, kPushOver, id);
    pushToMembers(c, kPushHistoryChanged, QJsonObject());
}

void CourseService::publishReadyRecordings() {
    const qint64 now = nowSec();
    // The iterator moves on either by ++ or by what erase() returns; doing both would skip an
    // entry.
    for (auto it = m_pendingRecordings.begin(); it != m_pendingRecordings.end();) {
        if (it->readySec > now) {
            ++it;
            continue;
        }
        // If the course is gone by now, its entry is still erased below, without a push.
        if (Course* c = find(it->courseId)) {
            c->recordPath = it->recording.path;
            c->recordDuraMs = it->recording.durationMs;
            c->recordFileSize = it->recording.fileSize;
            c->recordMd5 = it->recording.md5;
            pushToMembers(*c, kPushUpdated, {{QStringLiteral("course"), wrapper(*c)}});
        }
        it = m_pendingRecordings.erase(it);
    }
}

// Called by localCourse() with the lock held. Every refusal comes before the course is appended,
// so a refused request leaves m_courses unchanged.
ServedReply CourseService::localAdd(const QJsonObject& body) {
    Course c;
    c.id = body.value(QStringLiteral("course_id")).toString();
    // Padded to at least two digits: counter 7 gives "910007". The counter advances even if the id
    // turns out to be taken, so repeating the request tries the next one.
    if (c.id.isEmpty()) c.id = QStringLiteral("9100%1").arg(m_nextLocalCourse++, 2, 10, QLatin1Char('0'));
    if (find(c.id)) return refused(InvalidParam, QStringLiteral("course_id exists"));
    c.name = body.value(QStringLiteral("name")).toString(QStringLiteral("新会议"));
    c.roomId = 810000 + static_cast<quint32>(m_courses.size());
    c.invitationCode = body.value(QStringLiteral("invitation_code")).toString();
    // start_seconds wins over start_minutes, and with neither the course starts in an hour.
    // Minutes are multiplied before truncation, so 0.5 means 30 seconds.
    c.startSec = nowSec() + (number(body, "start_seconds")
                                 ? static_cast<qint64>(*number(body, "start_seconds"))
                                 : static_cast<qint64>(number(body, "start_minutes").value_or(60) * 60));
    c.durationMin = static_cast<qint32>(number(body, "duration").value_or(45));
    const double host = number(body, "host_uid").value_or(AccountService::kDemoTeacherUid);
    // Checked while still a double, since converting an out-of-range value to quint32 is
    // undefined. Zero is refused because pushes treat it as nobody.
    if (host < 1 || host > 4294967295.0) return refused(InvalidParam, QStringLiteral("bad host_uid"));
    c.hostUid = static_cast<quint32>(host);
    c.appHide = body.value(QStringLiteral("app_hide")).toInt();
    c.matePath = body.value(QStringLiteral("net_path")).toString();
    c.stageCount = 4;
    c.members = {newMember(c.hostUid, kTeacherIdentity, QString())};
    const QJsonArray students =
        body.value(QStringLiteral("members"))
            .toArray({double(AccountService::kDemoStudentUid1), double(AccountService::kDemoStudentUid2)});
    for (const QJsonValue& v : students) {
        const double uid = v.toDouble(-1);
        // Entries that aren't numbers become -1 and are skipped without an error, as is the host,
        // who must not be listed again as a student.
        if (uid >= 1 && uid <= 4294967295.0 && static_cast<quint32>(uid) != c.hostUid) {
            c.members << newMember(static_cast<quint32>(uid), kStudentIdentity, QString());
        }
    }
    m_courses << c;
    pushToMembers(c, kPushAdded, {{QStringLiteral("course"), wrapper(c)}});
    return ServedReply::envelope(Ok, QStringLiteral("ok"), {{QStringLiteral("course_id"), c.id}});
}

ServedReply CourseService::localCourse(const ServedRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const QJsonObject body = request.json();
    const QString op = body.value(QStringLiteral("op")).toString();
    // This op and the next name no existing course, so they are handled before the lookup. For the
    // rest the course is checked first: an unknown op with a bad id answers CourseNotFound.
    if (op == QLatin1String("add")) return localAdd(body);
    if (op == QLatin1String("room_connect_fault")) {
        // The next room connects fail on purpose (README).
        m_roomConnectFault.drop = body.value(QStringLiteral("drop")).toBool();
        // A request replaces the whole fault setting: fields left out return to their defaults
        // instead of keeping earlier values.
        m_roomConnectFault.code = static_cast<qint32>(number(body, "code").value_or(RoomLoadFailed));
        m_roomConnectFault.msg = body.value(QStringLiteral("msg")).toString();
        m_roomConnectFault.count = static_cast<qint32>(number(body, "count").value_or(1));
        return ServedReply::envelope(Ok, QStringLiteral("ok"));
    }
    Course* c = find(body.value(QStringLiteral("course_id")).toString());
    if (!c || c->finished) return refused(CourseNotFound, QStringLiteral("no such upcoming course"));
    const QJsonObject id{{QStringLiteral("courseid"), c->id}};
    if (op == QLatin1String("update")) {
        // Only keys present in the body are applied, so an empty name clears the name while a
        // missing one leaves it alone.
        if (body.contains(QStringLiteral("name"))) c->name = body.value(QStringLiteral("name")).toString();
        if (body.contains(QStringLiteral("app_hide"))) c->appHide = body.value(QStringLiteral("app_hide")).toInt();
        if (body.contains(QStringLiteral("invitation_code"))) {
            c->invitationCode = body.value(QStringLiteral("invitation_code")).toString();
        }
        pushToMembers(*c, kPushUpdated, {{QStringLiteral("course"), wrapper(*c)}});
    } else if (op == QLatin1String("move")) {
        const std::optional<double> minutes = number(body, "start_minutes");
        const std::optional<double> seconds = number(body, "start_seconds");
        if (!minutes && !seconds) return refused(InvalidParam, QStringLiteral("start_minutes missing"));
        c->startSec = nowSec() + (seconds ? static_cast<qint64>(*seconds) : static_cast<qint64>(*minutes * 60));
        // Forgets what was announced for the old time. With the old bits kept, stages already
        // announced would stay silent at the new time; now the next tick takes a fresh starting
        // point.
        m_stages.remove(c->id);
        pushToMembers(*c, kPushUpdated, {{QStringLiteral("course"), wrapper(*c)}});
    } else if (op == QLatin1String("mate")) {
        c->matePath = body.value(QStringLiteral("net_path")).toString();
        pushToMembers(*c, kPushMate,
                      {{QStringLiteral("courseid"), c->id},
                       {QStringLiteral("mate_info"), wrapper(*c).value(QStringLiteral("mate_info"))}});
    } else if (op == QLatin1String("countdown")) {
        const std::optional<double> seconds = number(body, "end_seconds");
        // Announces an end time without storing it: the course's own times and stage bits stay, so
        // tick() still follows the original schedule.
        const qint64 end = nowSec() + (seconds ? static_cast<qint64>(*seconds)
                                               : static_cast<qint64>(number(body, "end_minutes").value_or(5) * 60));
        pushToMembers(*c, kPushCountdown,
                      {{QStringLiteral("courseid"), c->id}, {QStringLiteral("course_end_time"), end}});
    } else if (op == QLatin1String("delete")) {
        // Copied first because c points into m_courses and can't be used after the erase, while
        // the push still needs the id and the members.
        const Course gone = *c;
        m_courses.erase(
            std::remove_if(m_courses.begin(), m_courses.end(), [&](const Course& x) { return x.id == gone.id; }),
            m_courses.end());
        // Otherwise a later course added under the same id would inherit these stages and miss its
        // announcements.
        m_stages.remove(gone.id);
        pushToMembers(gone, kPushDeleted, {{QStringLiteral("courseid"), gone.id}, {QStringLiteral("course_flag"), 0}});
    } else {
        return refused(InvalidParam, QStringLiteral("unknown op"));
    }
    return ServedReply::envelope(Ok, QStringLiteral("ok"),
                                 {{QStringLiteral("course_id"), body.value(QStringLiteral("course_id")).toString()}});
}

}  // namespace SkyvaneServers
