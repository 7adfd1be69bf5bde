#include "SupervisionService.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "AccountService.h"
#include "CourseService.h"
#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

namespace {

ServedReply refuse(int code, const QString& msg) { return ServedReply::envelope(code, msg); }
ServedReply ok(const QJsonObject& extra = {}) {
    return ServedReply::envelope(SupervisionService::Ok, QStringLiteral("ok"), extra);
}

QJsonArray entries(const QList<SupervisionService::Entry>& list, const char* idKey, const char* nameKey,
                   const char* parentKey = nullptr) {
    QJsonArray out;
    for (const SupervisionService::Entry& e : list) {
        QJsonObject o{{QLatin1String(idKey), e.id}, {QLatin1String(nameKey), e.name}};
        if (parentKey) o.insert(QLatin1String(parentKey), e.parentId);
        out.append(o);
    }
    return out;
}

}  // namespace

SupervisionService::SupervisionService(AccountService& accounts) : m_accounts(accounts) {
    for (const qint32 org : {AccountService::kDemoSchoolOrg, AccountService::kDemoTrainingOrg}) {
        m_conf.insert(org, demoOrgConf(org));
    }
}

SupervisionService::OrgConf SupervisionService::demoOrgConf(qint32 orgId) {
    OrgConf conf;
    // Ids are unique across both organisations, so a department names its organisation too.
    const qint32 base = orgId == AccountService::kDemoTrainingOrg ? 200 : 100;
    conf.subjects = {{1, QStringLiteral("数学")}, {2, QStringLiteral("英语")}, {3, QStringLiteral("物理")}};
    conf.grades = {{1, QStringLiteral("初一")}, {2, QStringLiteral("初二")}, {3, QStringLiteral("初三")}};
    // Three levels: the organisation's root (parent 0), two sections, two groups in each.
    const QString root = orgId == AccountService::kDemoTrainingOrg ? QStringLiteral("培训中心") : QStringLiteral("示范学校");
    conf.departments = {
        {base + 1, root, 0},
        {base + 2, QStringLiteral("初中部"), base + 1},
        {base + 3, QStringLiteral("高中部"), base + 1},
        {base + 4, QStringLiteral("数学组"), base + 2},
        {base + 5, QStringLiteral("英语组"), base + 2},
        {base + 6, QStringLiteral("物理组"), base + 3},
        {base + 7, QStringLiteral("化学组"), base + 3},
    };
    return conf;
}

void SupervisionService::install(LoopbackHttpsServer& server) {
    server.on("POST", "/course/monitor/rtclass", [this](const ServedRequest& r) { return rtclass(r); });
    server.on("GET", "/course/monitor/addr", [this](const ServedRequest& r) { return addr(r); });
    server.on("POST", "/course/org_conf", [this](const ServedRequest& r) { return orgConf(r); });
    server.on("POST", "/local/supervision", [this](const ServedRequest& r) { return local(r); });
}

ServedReply SupervisionService::local(const ServedRequest& request) {
    const QJsonObject body = request.json();
    if (body.value(QStringLiteral("op")).toString() != QLatin1String("org_conf_fault")) {
        return refuse(InvalidParam, QStringLiteral("unknown op"));
    }
    const qint32 count = body.value(QStringLiteral("count")).toInt(1);
    const qint32 code = body.value(QStringLiteral("code")).toInt(1);
    if (count < 0 || code == Ok) return refuse(InvalidParam, QStringLiteral("count or code"));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_orgConfFaults = count;
    m_orgConfFaultCode = code;
    return ok();
}

void SupervisionService::setPeekAddress(const QString& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_peekAddress = address;
}

void SupervisionService::setRequestHook(RequestHook hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requestHook = std::move(hook);
}

void SupervisionService::recordRequest(const char* endpoint, const ServedRequest& request) const {
    RequestHook hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hook = m_requestHook;
    }
    if (!hook) return;
    const QJsonValue biz = request.json().value(QStringLiteral("biz_type"));
    hook(QLatin1String(endpoint), m_accounts.authorizedUid(request).value_or(0),
         biz.isDouble() ? QString::number(biz.toInt()) : QString());
}

void SupervisionService::setPusher(Pusher pusher) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pusher = std::move(pusher);
}

void SupervisionService::setOrgConf(qint32 orgId, const OrgConf& conf) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_conf.insert(orgId, conf);
}

void SupervisionService::setHostedCourses(const QList<RunningCourse>& courses) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hosted = courses;
}

void SupervisionService::setPresenceHooks(std::function<void(const RunningCourse&)> started,
                                          std::function<void(const RunningCourse&)> ended) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onStarted = std::move(started);
    m_onEnded = std::move(ended);
}

void SupervisionService::updatePresence(const std::function<bool(quint32 roomId, quint32 uid)>& inRoom) {
    QList<RunningCourse> hosted;
    QSet<QString> running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hosted = m_hosted;
        running = m_hostedRunning;
    }
    for (const RunningCourse& c : hosted) {
        const bool present = inRoom(c.roomId, c.hostUid);
        if (present == running.contains(c.courseId)) continue;
        std::function<void(const RunningCourse&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (present) {
                m_hostedRunning.insert(c.courseId);
            } else {
                m_hostedRunning.remove(c.courseId);
            }
            hook = present ? m_onStarted : m_onEnded;
        }
        if (present) {
            courseStarted(c);
        } else {
            courseEnded(c.courseId);
        }
        if (hook) hook(c);
    }
}

QList<SupervisionService::RunningCourse> SupervisionService::demoHostedCourses(quint32 nowSec) {
    RunningCourse maths;
    maths.hostUid = AccountService::kDemoHostUid1;
    maths.roomId = CourseService::kDemoHostedRoom1;
    maths.courseId = QString::fromLatin1(CourseService::kDemoHostedId1);
    maths.nickName = QStringLiteral("赵老师");
    maths.subject = 1;
    maths.courseTime = nowSec;
    maths.grade = 1;
    maths.deptId = 104;
    maths.hostPhone = QStringLiteral("13800000011");
    maths.orgId = AccountService::kDemoSchoolOrg;
    RunningCourse english;
    english.hostUid = AccountService::kDemoHostUid2;
    english.roomId = CourseService::kDemoHostedRoom2;
    english.courseId = QString::fromLatin1(CourseService::kDemoHostedId2);
    english.nickName = QStringLiteral("钱老师");
    english.subject = 2;
    english.courseTime = nowSec;
    english.grade = 2;
    english.deptId = 105;
    english.hostPhone = QStringLiteral("13800000012");
    english.orgId = AccountService::kDemoSchoolOrg;
    RunningCourse physics;
    physics.hostUid = AccountService::kDemoHostUid3;
    physics.roomId = CourseService::kDemoHostedRoom3;
    physics.courseId = QString::fromLatin1(CourseService::kDemoHostedId3);
    physics.nickName = QStringLiteral("孙老师");
    physics.subject = 3;
    physics.courseTime = nowSec;
    physics.grade = 3;
    physics.deptId = 206;
    physics.hostPhone = QStringLiteral("13800000014");
    physics.orgId = AccountService::kDemoTrainingOrg;
    return {maths, english, physics};
}

QJsonObject SupervisionService::courseJson(const RunningCourse& c) {
    return {{QStringLiteral("room_id"), static_cast<qint64>(c.roomId)},
            {QStringLiteral("course_id"), c.courseId},
            {QStringLiteral("nick_name"), c.nickName},
            {QStringLiteral("subject"), c.subject},
            {QStringLiteral("course_time"), static_cast<qint64>(c.courseTime)},
            {QStringLiteral("host_uid"), static_cast<qint64>(c.hostUid)},
            {QStringLiteral("grade"), c.grade},
            {QStringLiteral("dept_id"), c.deptId},
            {QStringLiteral("host_phone"), c.hostPhone},
            {QStringLiteral("org_id"), c.orgId}};
}

void SupervisionService::courseStarted(const RunningCourse& course) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool replaced = false;
        for (RunningCourse& c : m_running) {
            if (c.courseId == course.courseId) {
                c = course;
                replaced = true;
            }
        }
        if (!replaced) m_running << course;
    }
    pushToMonitors(course.orgId, kCourseStartedMsg, course);
}

void SupervisionService::courseEnded(const QString& courseId) {
    std::optional<RunningCourse> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int i = 0; i < m_running.size(); ++i) {
            if (m_running.at(i).courseId == courseId) {
                ended = m_running.takeAt(i);
                break;
            }
        }
    }
    if (ended) pushToMonitors(ended->orgId, kCourseFinishedMsg, *ended);
}

QList<SupervisionService::RunningCourse> SupervisionService::running() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

bool SupervisionService::isViewerAdmitted(quint32 uid) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_admitted.contains(uid);
}

void SupervisionService::pushToMonitors(qint32 orgId, quint16 msgid, const RunningCourse& course) {
    Pusher pusher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pusher = m_pusher;
    }
    if (!pusher) return;
    const QByteArray data = QJsonDocument(courseJson(course)).toJson(QJsonDocument::Compact);
    for (const AccountService::Account& a : m_accounts.accounts()) {
        if (a.monitor == 0) continue;
        for (const AccountService::Org& org : a.orgs) {
            if (org.org_id == orgId) {
                pusher(a.uid, msgid, data);
                break;
            }
        }
    }
}

std::optional<quint32> SupervisionService::monitorOf(const ServedRequest& request, ServedReply* refusal) const {
    const std::optional<quint32> uid = m_accounts.authorizedUid(request);
    if (!uid) {
        *refusal = refuse(TokenInvalid, QStringLiteral("token invalid"));
        return std::nullopt;
    }
    const std::optional<AccountService::Account> account = m_accounts.accountOf(*uid);
    if (!account || account->monitor == 0) {
        *refusal = refuse(PermissionDenied, QStringLiteral("no supervision right"));
        return std::nullopt;
    }
    return uid;
}

std::optional<QList<qint32>> SupervisionService::orgsOf(quint32 uid, const ServedRequest& request,
                                                        ServedReply* refusal) const {
    const QJsonValue biz = request.json().value(QStringLiteral("biz_type"));
    if (!biz.isDouble()) {
        *refusal = refuse(InvalidParam, QStringLiteral("biz_type missing"));
        return std::nullopt;
    }
    const qint32 orgId = biz.toInt();
    const std::optional<AccountService::Account> account = m_accounts.accountOf(uid);
    QList<qint32> own;
    if (account) {
        for (const AccountService::Org& org : account->orgs) own << org.org_id;
    }
    // -1 stands for the caller's current organisation (else its first), for every endpoint alike.
    if (orgId == -1) {
        if (own.isEmpty()) return QList<qint32>{};
        return QList<qint32>{account && own.contains(account->currentOrg) ? account->currentOrg : own.first()};
    }
    if (!own.contains(orgId)) {
        *refusal = refuse(PermissionDenied, QStringLiteral("not a monitor of this organisation"));
        return std::nullopt;
    }
    return QList<qint32>{orgId};
}

ServedReply SupervisionService::rtclass(const ServedRequest& request) {
    recordRequest("rtclass", request);
    ServedReply refusal;
    const std::optional<quint32> uid = monitorOf(request, &refusal);
    if (!uid) return refusal;
    const std::optional<QList<qint32>> orgs = orgsOf(*uid, request, &refusal);
    if (!orgs) return refusal;
    std::lock_guard<std::mutex> lock(m_mutex);
    QJsonArray infos;
    for (const RunningCourse& c : qAsConst(m_running)) {
        if (orgs->contains(c.orgId)) infos.append(courseJson(c));
    }
    return ok({{QStringLiteral("infos"), infos}});
}

ServedReply SupervisionService::addr(const ServedRequest& request) {
    recordRequest("addr", request);
    ServedReply refusal;
    const std::optional<quint32> uid = monitorOf(request, &refusal);
    if (!uid) return refusal;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_peekAddress.isEmpty()) return refuse(InvalidParam, QStringLiteral("no peek server"));
    m_admitted.insert(*uid);
    return ok({{QStringLiteral("service_addr"), m_peekAddress}});
}

ServedReply SupervisionService::orgConf(const ServedRequest& request) {
    recordRequest("org_conf", request);
    ServedReply refusal;
    const std::optional<quint32> uid = monitorOf(request, &refusal);
    if (!uid) return refusal;
    const std::optional<QList<qint32>> orgs = orgsOf(*uid, request, &refusal);
    if (!orgs) return refusal;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_orgConfFaults > 0) {
            --m_orgConfFaults;
            return refuse(m_orgConfFaultCode, QStringLiteral("configuration unavailable"));
        }
    }
    const std::optional<AccountService::Account> account = m_accounts.accountOf(*uid);
    const qint32 orgId = orgs->value(0, 0);
    QJsonArray bizList;
    if (account) {
        for (const AccountService::Org& org : account->orgs) {
            bizList.append(QJsonObject{{QStringLiteral("biz_type"), org.org_id}, {QStringLiteral("biz_name"), org.org_name}});
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const OrgConf conf = m_conf.value(orgId);
    return ok({{QStringLiteral("biz_type"), orgId},
               {QStringLiteral("subject_list"), entries(conf.subjects, "subject_id", "subject_name")},
               {QStringLiteral("grade_list"), entries(conf.grades, "grade_id", "grade_name")},
               {QStringLiteral("dept_list"), entries(conf.departments, "dept_id", "dept_name", "parent_id")},
               {QStringLiteral("biz_list"), bizList}});
}

}  // namespace SkyvaneServers
