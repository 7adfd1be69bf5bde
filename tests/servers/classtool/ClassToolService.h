#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>
#include <functional>
#include <mutex>

#include "LoopbackHttpTypes.h"

namespace SkyvaneServers {

class AccountService;
class CourseService;
class LoopbackHttpsServer;

// The class-tool part of the loopback service: per course the dice, the race and the timer (and the
// answer card's phase), the state fetch "/course/class_tool" and the operations on them.
//
// The caller is the uid of the request's lyn-uid/lyn-token (code 3 without a token the account module
// issued); only members of the course are answered (code 27 otherwise). The teacher operations (dice,
// race start and choice, timer, destroy) are taken only from the course's host or assistant or a member
// of identity 9 or 12; a race press (role 1) only from a student of the course, recorded under the
// caller's uid, once, while the race has no result.
//
// The state reply always holds the "sifter", "preempt_answer" and "counter" objects, with -1 in
// "sifter_result", "preempt_remain" and "counter_remain" for a gadget that is not open. The remaining
// seconds are counted from the clock (setClock), rounded up.
//
// Faults for the clients' failure paths (tests, POST /local/classtool): the next n requests of one path
// (n < 0: all) answer with a code, HTTP 500, a dropped connection, a body that is no JSON, or late.
//
// Handlers run on the HTTPS server's thread; all state is behind one mutex. The service must outlive the
// routes it installs, and the account and course modules this one.
class ClassToolService {
public:
    enum Code : int {
        Ok = 0,
        TokenInvalid = 3,
        InvalidParam = 16,
        PermissionDenied = 27,
        CourseNotFound = 36,
    };

    enum class FaultMode { None, Code, Http500, Drop, BadJson, Slow };
    struct Fault {
        FaultMode mode = FaultMode::None;
        int code = 5;        // FaultMode::Code
        int delayMs = 0;     // FaultMode::Slow: the answer itself is the normal one
        int remaining = -1;  // how many requests it still hits; < 0: every one
    };

    static constexpr const char* kStatePath = "/course/class_tool";
    static constexpr const char* kDestroyPath = "/course/class_tool/destroy";
    static constexpr const char* kDicePath = "/course/tool/sifter_result";
    static constexpr const char* kRaceStartPath = "/course/tool/preemptive_answer";
    static constexpr const char* kRaceChoicePath = "/course/tool/preemptive_choice";
    static constexpr const char* kTimerPath = "/course/tool/start_counter";
    static constexpr const char* kLocalPath = "/local/classtool";
    static constexpr const char* kPrepareCardPath = "/course/tool/prepare_card";
    static constexpr const char* kCommitAnswerPath = "/course/tool/commit_answer";
    // The most questions of one card.
    static constexpr int kMaxCardQuestions = 5;

    // A race's count-in and length as the service hands them out, and the longest timer (59:59).
    static constexpr int kRacePrepareSec = 3;
    static constexpr int kRaceLastSec = 5;
    static constexpr int kMaxCounterSec = 3599;

    ClassToolService(AccountService& accounts, CourseService& courses);
    ClassToolService(const ClassToolService&) = delete;
    ClassToolService& operator=(const ClassToolService&) = delete;

    // Registers the endpoints above (a later registration of the same path replaces it).
    void install(LoopbackHttpsServer& server);

    // Tests: the clock in milliseconds (default: the system clock).
    void setClock(std::function<qint64()> nowMs);
    // Tests: the race's count-in and length the state hands out from now on (default kRacePrepareSec,
    // kRaceLastSec); a race's remaining seconds follow them.
    void setRaceTimes(int prepareSec, int lastSec);
    // The state reply goes out gzip-compressed as raw bytes (no Content-Encoding; default off).
    void setGzipState(bool gzip);
    // The next requests of path (one of the k...Path above) fail this way.
    void setFault(const QByteArray& path, const Fault& fault);
    void clearFaults();
    // The state reply a member of the course would get now (tests).
    QJsonObject stateOf(const QString& courseId) const;

    // Handlers (public for the tests that call them straight).
    ServedReply state(const ServedRequest& request);
    ServedReply destroy(const ServedRequest& request);
    ServedReply dice(const ServedRequest& request);
    ServedReply raceStart(const ServedRequest& request);
    ServedReply raceChoice(const ServedRequest& request);
    ServedReply timer(const ServedRequest& request);
    // The answer card: prepared by a teacher of the course with its options, right answers and
    // participants ("<uid>/<name>"); answered question by question by a listed student under the
    // token's own uid (the key's uid must be it); ended (destroy type 3) and closed (type 4).
    ServedReply prepareCard(const ServedRequest& request);
    ServedReply commitAnswer(const ServedRequest& request);
    // {"op":"fault","path":..,"mode":"none"|"code"|"500"|"drop"|"json"|"slow","code":n,"delay_ms":n,"count":n}
    // or {"op":"gzip","on":bool}.
    ServedReply local(const ServedRequest& request);

private:
    struct Tools {
        int sifter = -1;  // -1: no dice
        bool race = false;
        qint64 raceStartMs = 0;
        QList<quint32> presses;  // in order of arrival
        qint64 choice = 0;       // the chosen uid; 0 while none was chosen
        int choiceFlag = 0;      // 0 no result yet, 1 a winner, -1 nobody
        bool counter = false;
        int counterCnt = 0;  // the last start value, kept after the timer closed
        qint64 counterStartMs = 0;
        int cardFlag = 0;  // 0 no card, 1 answering, 2 ended
        QStringList cardOptions;
        QStringList cardResults;
        qint64 cardStartMs = 0;
        QHash<quint32, QString> participants;  // uid -> the name of its key
        // uid -> (ms, answer) in commit order; a QMap for the reply's ascending keys.
        QMap<quint32, QList<QPair<qint64, QString>>> answers;
    };
    enum class Role { None, Teacher, Student, Other };

    // With m_mutex held. The caller's role in the request's course, or the refusal.
    Role roleOf(const ServedRequest& request, QString* courseId, ServedReply* refusal) const;
    // With m_mutex held. The host, the assistant or a member of identity 9 (not an administrator).
    bool isCardTeacher(const ServedRequest& request, const QString& courseId) const;
    QJsonObject stateLocked(const QString& courseId, quint32 callerUid = 0) const;
    // The "answer_card" object; the caller's own answers as "user_answers".
    static QJsonObject cardLocked(const Tools& tools, quint32 callerUid, qint64 now);
    qint64 nowMs() const;
    // The reply a set fault gives instead, with the fault counted; none: a null reply (status 0).
    ServedReply faulted(const QByteArray& path, const std::function<ServedReply()>& normal);

    AccountService& m_accounts;
    CourseService& m_courses;
    mutable std::mutex m_mutex;
    QHash<QString, Tools> m_tools;  // course id -> its tools
    QHash<QByteArray, Fault> m_faults;
    bool m_gzipState = false;
    int m_racePrepareSec = kRacePrepareSec;
    int m_raceLastSec = kRaceLastSec;
    std::function<qint64()> m_clock;
};

}  // namespace SkyvaneServers
