#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

#include "LoopbackHttpTypes.h"

namespace SkyvaneServers {

class AccountService;
class LoopbackHttpsServer;

// The supervision part of the loopback service: an organisation's running classes
// (/course/monitor/rtclass), the peek server's address (/course/monitor/addr) and an organisation's
// configuration (/course/org_conf: subjects, grades, a three-level department tree, the organisations
// the caller may supervise).
//
// Every endpoint wants an issued token whose account has the monitor right, and for an organisation one
// of the account's own (-1: the current one, else the first);
// anything else is refused with code 27. Fetching the address admits the caller as a peek viewer
// (isViewerAdmitted), so the peek server shows thumbnails only to monitors.
//
// A class starting or ending (courseStarted / courseEnded, from whoever watches the room server) changes
// the running list and is pushed as 160 / 161 with the course record to every monitor of its
// organisation through the pusher.
//
// POST /local/supervision (no token) changes the service at hand: {"op":"org_conf_fault","count":N,"code":C}
// refuses the next N configuration requests with code C (default 1; a count of 0 clears it).
//
// Handlers run on the HTTPS server's thread and the hooks may come from any other: all state is behind
// one mutex; the pusher is called without it held. The service must outlive the routes it installs.
class SupervisionService {
public:
    struct RunningCourse {
        quint32 hostUid = 0;
        quint32 roomId = 0;
        QString courseId;
        QString nickName;
        qint32 subject = 0;
        quint32 courseTime = 0;
        qint32 grade = 0;
        qint32 deptId = 0;
        QString hostPhone;
        qint32 orgId = 0;
    };
    struct Entry {
        qint32 id = 0;
        QString name;
        qint32 parentId = 0;  // departments only
    };
    struct OrgConf {
        QList<Entry> subjects;
        QList<Entry> grades;
        QList<Entry> departments;
    };
    using Pusher = std::function<void(quint32 uid, quint16 msgid, const QByteArray& data)>;
    // Each request as it arrives: "rtclass", "addr" or "org_conf", the caller (0 when the token is not
    // an issued one) and the "biz_type" sent (empty when none), so the order of requests can be followed.
    using RequestHook = std::function<void(const QString& endpoint, quint32 uid, const QString& bizType)>;

    static constexpr quint16 kCourseStartedMsg = 160;
    static constexpr quint16 kCourseFinishedMsg = 161;
    // The push channel's reliable channel, which course messages travel on.
    static constexpr quint16 kPushChannel = 3;
    enum Code : int { Ok = 0, TokenInvalid = 3, InvalidParam = 16, PermissionDenied = 27 };

    // With the demo configuration of both demo organisations.
    explicit SupervisionService(AccountService& accounts);
    SupervisionService(const SupervisionService&) = delete;
    SupervisionService& operator=(const SupervisionService&) = delete;

    void install(LoopbackHttpsServer& server);

    // "host:port" the address endpoint answers (empty until set: the endpoint then fails with 16).
    void setPeekAddress(const QString& address);
    void setPusher(Pusher pusher);
    void setRequestHook(RequestHook hook);
    void setOrgConf(qint32 orgId, const OrgConf& conf);

    // A class started (replaces a listed one of the same course id) or ended (nothing when not listed).
    void courseStarted(const RunningCourse& course);
    void courseEnded(const QString& courseId);
    QList<RunningCourse> running() const;
    bool isViewerAdmitted(quint32 uid) const;

    // Classes that run while their host is in the class's room (the local service's demo classes).
    void setHostedCourses(const QList<RunningCourse>& courses);
    // Starts the hosted classes whose host is in the room now and ends those whose host left; each start
    // and end is pushed (as courseStarted / courseEnded) and handed to the hook of its kind.
    void updatePresence(const std::function<bool(quint32 roomId, quint32 uid)>& inRoom);
    void setPresenceHooks(std::function<void(const RunningCourse&)> started,
                          std::function<void(const RunningCourse&)> ended);
    // The demo hosts' classes (README), started at nowSec.
    static QList<RunningCourse> demoHostedCourses(quint32 nowSec);

    static QJsonObject courseJson(const RunningCourse& course);
    static OrgConf demoOrgConf(qint32 orgId);

    ServedReply rtclass(const ServedRequest& request);
    ServedReply addr(const ServedRequest& request);
    ServedReply orgConf(const ServedRequest& request);
    ServedReply local(const ServedRequest& request);

private:
    // The caller's uid when the token is issued and the account may supervise; else the refusal.
    std::optional<quint32> monitorOf(const ServedRequest& request, ServedReply* refusal) const;
    // The organisations the request's "biz_type" stands for, when the caller may supervise them.
    std::optional<QList<qint32>> orgsOf(quint32 uid, const ServedRequest& request, ServedReply* refusal) const;
    void pushToMonitors(qint32 orgId, quint16 msgid, const RunningCourse& course);
    void recordRequest(const char* endpoint, const ServedRequest& request) const;

    AccountService& m_accounts;
    mutable std::mutex m_mutex;
    QString m_peekAddress;
    Pusher m_pusher;
    RequestHook m_requestHook;
    QHash<qint32, OrgConf> m_conf;
    QList<RunningCourse> m_running;
    QSet<quint32> m_admitted;
    QList<RunningCourse> m_hosted;
    QSet<QString> m_hostedRunning;  // course ids
    // The configuration requests still to refuse, and with which code.
    qint32 m_orgConfFaults = 0;
    qint32 m_orgConfFaultCode = 1;
    std::function<void(const RunningCourse&)> m_onStarted;
    std::function<void(const RunningCourse&)> m_onEnded;
};

}  // namespace SkyvaneServers
