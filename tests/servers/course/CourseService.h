#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

#include "LoopbackHttpTypes.h"

namespace SkyvaneServers {

class AccountService;
class LoopbackHttpsServer;

// The course part of the loopback service: course lists, joining by invitation code, course records,
// history pages, trial courses, a course's courseware, echo reports, members, praise with its quota,
// play records, finishing a class and the room connect, over one set of demo courses (README) of the
// account module's demo accounts unless a test replaces them.
//
// Every endpoint wants the lyn-uid/lyn-token headers of a token the account module issued (code 3
// otherwise) and answers only for courses the caller belongs to (as host, assistant or member); a
// monitor of a running class's organisation may also read it (playback_record) and enter it.
// The room connect hands out Base64 connect parameters naming the room and video-channel servers set
// here, with a room token from the token issuer for the caller's identity in the course (host 9,
// students 6, a supervising monitor 3 as observer).
//
// Handlers run on the HTTPS server's thread; all state is behind one mutex. The service must outlive
// the routes it installs, and the account module this one.
class CourseService {
public:
    struct Device {
        qint32 sys_type = -1;
        qint32 client_type = -1;
        qint32 net_type = -1;
        QString brand;
        QString model;
        QString ver;
        QString sys_ver;
    };
    struct Member {
        quint32 uid = 0;
        qint32 identity = kStudentIdentity;
        QString name;
        qint32 groupId = 0;  // 0: no group
        QString groupName;
        std::optional<Device> device;  // none: the member's record carries no "device_info"
    };
    struct Course {
        QString id;
        QString name;
        quint32 roomId = 0;
        QString invitationCode;
        qint64 startSec = 0;  // Unix seconds
        qint32 durationMin = 0;
        qint32 classmode = 0;
        qint32 classType = 0;  // 1: a trial course
        quint32 hostUid = 0;
        quint32 assistUid = 0;
        qint32 stageCount = 0;
        bool groups = false;
        qint32 board = 0;
        qint32 focusMode = 1;
        bool finished = false;
        qint64 finishedSec = 0;
        bool recorded = false;  // "isrecord"
        QString recordPath;     // on this service; empty while the recording is not ready
        QString recordMd5;
        qint64 recordDuraMs = 0;
        qint64 recordFileSize = 0;
        qint32 appHide = 0;  // 1: shown without its date, in a group of its own
        bool report = false;       // a course report is served (/local/reports/<id>.html)
        qint32 reportStatus = 0;   // without a report: 1 the host was absent, 2 the student
        QString matePath;  // the courseware's path in the cloud file space; empty: none
        QString mateZipPath;  // the cloud path of its converted zip package (published with its digest); empty: none
        qint32 praiseQuota = 0;
        QHash<quint32, qint32> praises;  // uid -> praises received
        QList<Member> members;           // the host included
        qint32 orgId = 0;                // the organisation that runs it; 0: none (nobody may supervise it)
    };
    struct EchoReport {
        QString courseId;
        quint32 uid = 0;
        bool headset = false;
    };
    struct PlayRecord {
        qint32 id = 0;
        QString courseId;
        quint32 uid = 0;
        qint32 progress = 0;
    };

    static constexpr qint32 kTeacherIdentity = 9;
    static constexpr qint32 kStudentIdentity = 6;
    static constexpr qint32 kAdminIdentity = 12;
    // A supervisor watching a running class of the organisation.
    static constexpr qint32 kObserverIdentity = 3;
    static constexpr qint32 kHistoryPageSize = 20;
    static constexpr qint32 kTrialIntervalSec = 150;
    static constexpr qint32 kTrialDurationMin = 30;

    // The demo courses (README).
    static constexpr const char* kDemoLectureId = "900001";
    static constexpr const char* kDemoGroupClassId = "900002";
    static constexpr const char* kDemoReplayId = "900003";
    static constexpr const char* kDemoNoReplayId = "900004";
    static constexpr const char* kDemoReplayNotReadyId = "900005";
    static constexpr quint32 kDemoLectureRoom = 800001;
    static constexpr quint32 kDemoGroupClassRoom = 800002;
    static constexpr qint32 kDemoPraiseQuota = 10;

    // Service codes it answers with (the client's error tables give their texts).
    enum Code : int {
        Ok = 0,
        TokenInvalid = 3,
        InvalidParam = 16,
        PermissionDenied = 27,
        InviteCodeNotFound = 32,
        CourseNotFound = 36,
        TrialTooFrequent = 50,
        PraiseLimit = 52,
        // Room service codes.
        RoomNotExist = -3,
        RoomPermissionDenied = -6,
        RoomIdentityFailed = -7,
        RoomLoadFailed = -5,
    };

    using TokenIssuer = std::function<QByteArray(quint32 roomId, quint32 uid, qint32 identity)>;
    // Sends one push message to a user (the local service: the push server on kPushChannel).
    using Pusher = std::function<void(quint32 uid, quint16 msgid, const QByteArray& data)>;
    // Whether a cloud path exists in the user's own (isPublic false) or the public space.
    using CloudLookup = std::function<bool(quint32 uid, bool isPublic, const QString& path)>;
    static constexpr quint16 kPushChannel = 1;
    // Course push messages.
    static constexpr quint16 kPushAdded = 111, kPushUpdated = 112, kPushDeleted = 113, kPushAlmostStart = 114,
                             kPushStarted = 115, kPushOver = 116, kPushMate = 117, kPushCountdown = 162;
    // The history list changed (a course ended).
    static constexpr quint16 kPushHistoryChanged = 120;
    // Lead times of the timed pushes.
    static constexpr qint64 kAlmostStartLeadSec = 10 * 60;
    static constexpr qint64 kCountdownLeadSec = 5 * 60;
    using Presence = std::function<QList<quint32>(quint32 roomId)>;
    // A class's recording once it ended: served at path on this service.
    struct Recording {
        QString path;
        qint64 durationMs = 0;
        qint64 fileSize = 0;
        QString md5;  // hex, of the file's bytes
    };
    // Ends the recording of a room when its course ends; none when nothing of it was recorded.
    using Recorder = std::function<std::optional<Recording>(quint32 roomId)>;
    // How long an ended class's recording is converted (isrecord 1, no address yet) before it is ready
    // and its course's members get a 112 with it.
    static constexpr qint64 kRecordingReadySec = 5;

    // With the demo courses, starting around the clock's time now.
    explicit CourseService(AccountService& accounts);
    CourseService(const CourseService&) = delete;
    CourseService& operator=(const CourseService&) = delete;

    // Registers every endpoint on the server (a later registration of the same path replaces it) and
    // hands the course groups to the account module's groups endpoint.
    void install(LoopbackHttpsServer& server);

    // The servers the room connect names (port 0 until set).
    void setRoomServer(const QString& ip, quint16 port);
    void setVideoServer(const QString& ip, quint16 port);
    // The room token of a member (default: random bytes, which the room server takes as a student's).
    void setTokenIssuer(TokenIssuer issuer);
    // Who is in a course's room now, for the members' "is_online" (default: nobody).
    void setPresence(Presence presence);
    // Tests: the members endpoint answers HTTP 500 while set (default: off).
    void setMembersFailing(bool failing);
    // Course changes go to the connected members from then on (default: nobody is told).
    void setPusher(Pusher pusher);
    // Courseware paths are checked against the caller's and the public space (default: any absolute path).
    void setCloudLookup(CloudLookup lookup);
    // Courses that end (timed or finished by their host) stop their room's recording here (default:
    // nothing is recorded, isrecord stays as it is).
    void setRecorder(Recorder recorder);
    // A live class its host finishes ends in its room too: the room server tells the members the class
    // is over (default: nobody is told in the room).
    using RoomClassOver = std::function<void(quint32 roomId)>;
    void setRoomClassOver(RoomClassOver classOver);
    // On demand, the next `count` room connects (any course) fail: refused with code and msg, or dropped
    // without an answer (a network error at the client). A count of 0 clears it.
    struct RoomConnectFault {
        bool drop = false;
        qint32 code = RoomLoadFailed;
        QString msg;
        qint32 count = 0;
    };
    void setRoomConnectFault(const RoomConnectFault& fault);
    // The room connects asked so far (answered or not).
    qint32 roomConnects() const;
    // The recording written at file, served at servedPath: its size and digest (none: no such file).
    static std::optional<Recording> recordingOf(const QString& file, const QString& servedPath, qint64 durationMs);
    // The timed pushes: 114 ten minutes before a start, 115 at it, 162 five minutes before the end and
    // 116 at the end (the course then goes to the history), and a 112 once an ended course's recording
    // is ready. The first tick only notes where each course stands, so nothing already past is announced.
    void tick();
    // Tests: the service's own address (install takes the server's), the clock (milliseconds), the courses.
    void setBaseUrl(std::function<QString()> baseUrl);
    void setClock(std::function<qint64()> nowMs);
    void setCourses(const QList<Course>& courses);
    std::optional<Course> course(const QString& id) const;
    QList<EchoReport> echoReports() const;
    QList<PlayRecord> playRecords() const;

    static QList<Course> demoCourses(qint64 nowSec);
    // The demo lecture of courses with the third demo student (AccountService::demoClassmateAccounts) as a
    // student without a device record and the room administrator; the other courses unchanged.
    static QList<Course> withDemoClassmates(QList<Course> courses);
    // The demo teacher's schedule beyond those (README): one in ten minutes, tomorrow two hosted without
    // courseware and a hidden one, one hosted by another teacher the day after, one more on the fourth day.
    static QList<Course> demoScheduleCourses(qint64 nowSec);
    // The demo teacher's older past courses (README): with the shared ones 44, in three history pages.
    static QList<Course> demoHistoryCourses(qint64 nowSec);
    // A lecture of the first demo host that anybody joins by its 7-digit code (README).
    static QList<Course> demoOpenCourses(qint64 nowSec);
    static constexpr const char* kDemoOpenId = "900031";
    static constexpr const char* kDemoOpenCode = "3141592";
    static constexpr const char* kDemoSoonId = "900021";
    static constexpr const char* kDemoTomorrowAId = "900022";
    static constexpr const char* kDemoTomorrowBId = "900023";
    static constexpr const char* kDemoHiddenId = "900024";
    static constexpr const char* kDemoOtherHostId = "900025";
    static constexpr const char* kDemoFourthDayId = "900026";
    // The running demo classes of the demo hosts (README): each host alone in it until students join. The
    // first two are the school's, the third the training centre's.
    static QList<Course> demoHostedCourses(qint64 nowSec);
    // The demo teacher's running video lesson (README): the lecture's members, the demo video
    // (CoursewareFiles::kDemoVideo) as its main courseware.
    static QList<Course> demoVideoCourses(qint64 nowSec);
    static constexpr const char* kDemoVideoId = "900006";
    static constexpr quint32 kDemoVideoRoom = 800006;
    static constexpr const char* kDemoHostedId1 = "900011";
    static constexpr const char* kDemoHostedId2 = "900012";
    static constexpr const char* kDemoHostedId3 = "900014";
    static constexpr quint32 kDemoHostedRoom1 = 800011;
    static constexpr quint32 kDemoHostedRoom2 = 800012;
    static constexpr quint32 kDemoHostedRoom3 = 800014;

    // Handlers, by endpoint (public for the tests that call them straight).
    ServedReply userCourses(const ServedRequest& request);
    ServedReply join(const ServedRequest& request);
    ServedReply playbackRecord(const ServedRequest& request);
    ServedReply historyMeta(const ServedRequest& request);
    ServedReply historyPage(const ServedRequest& request);
    ServedReply createTrial(const ServedRequest& request);
    ServedReply echoReport(const ServedRequest& request);
    ServedReply members(const ServedRequest& request);
    ServedReply praise(const ServedRequest& request);
    ServedReply praiseGive(const ServedRequest& request);
    ServedReply playRecordId(const ServedRequest& request);
    ServedReply playRecordTime(const ServedRequest& request);
    ServedReply recordInfo(const ServedRequest& request);
    ServedReply operateMates(const ServedRequest& request);
    ServedReply finish(const ServedRequest& request);
    ServedReply roomConnect(const ServedRequest& request);
    // POST /local/course: {"op": "add" | "update" | "move" | "delete" | "mate" | "countdown", ...} (README).
    ServedReply localCourse(const ServedRequest& request);

private:
    // All below with m_mutex held.
    Course* find(const QString& id);
    // The course reports as HTML pages (install).
    void installReports(LoopbackHttpsServer& server);
    // The course of the request's "course_id" when the caller belongs to it; else the refusal in refusal.
    Course* courseFor(const ServedRequest& request, quint32 uid, const char* key, ServedReply* refusal);
    static const Member* memberOf(const Course& course, quint32 uid);
    static bool belongs(const Course& course, quint32 uid);
    // The account has the monitor right and the course's organisation is one of the account's.
    bool mayObserve(const Course& course, quint32 uid) const;
    qint32 flagOf(const Course& course) const;
    QJsonObject wrapper(const Course& course) const;
    QJsonObject historyPageReply(quint32 uid, qint32 page) const;
    QList<const Course*> history(quint32 uid) const;
    qint64 nowSec() const;
    // With m_mutex held: one message to every member of the course (host and assistant included).
    void pushToMembers(const Course& course, quint16 msgid, const QJsonObject& body) const;
    void pushTo(quint32 uid, quint16 msgid, const QJsonObject& body) const;
    qint64 endSec(const Course& course) const;
    // The course's class ended now: the recording stops, the members hear 116 and 120.
    void endClass(Course& course, qint64 endedSec);
    // Recordings due by now become the courses' replays, each announced by a 112.
    void publishReadyRecordings();
    ServedReply localAdd(const QJsonObject& body);

    QString url(const QString& path) const;

    AccountService& m_accounts;
    std::function<QString()> m_baseUrl;  // empty: no address of its own yet
    mutable std::mutex m_mutex;
    QList<Course> m_courses;
    QList<EchoReport> m_echoReports;
    QList<PlayRecord> m_playRecords;
    QHash<quint32, qint64> m_lastTrialSec;    // host -> when the last trial course was made
    QHash<QString, qint64> m_onlineSinceSec;  // "<course>/<uid>" -> first seen online
    qint32 m_nextPlayRecordId = 1;
    qint32 m_nextTrial = 1;
    QString m_roomIp;
    quint16 m_roomPort = 0;
    QString m_videoIp;
    quint16 m_videoPort = 0;
    TokenIssuer m_tokenIssuer;
    Presence m_presence;
    bool m_membersFailing = false;
    std::function<qint64()> m_clock;
    Pusher m_pusher;
    CloudLookup m_cloudLookup;
    // Course id -> the timed stages already passed (bits: 1 almost, 2 started, 4 countdown, 8 over).
    QHash<QString, int> m_stages;
    qint32 m_nextLocalCourse = 1;
    Recorder m_recorder;
    RoomClassOver m_roomClassOver;
    RoomConnectFault m_roomConnectFault;
    qint32 m_roomConnects = 0;
    struct PendingRecording {
        QString courseId;
        Recording recording;
        qint64 readySec = 0;
    };
    QList<PendingRecording> m_pendingRecordings;
};

}  // namespace SkyvaneServers
