// The demo lecture joined by a 7-digit invitation code, and the demo teacher's past courses beyond the three
// shared ones (README): with them the history holds 44
// courses, three pages of 20 with the newest page the remaining 4, and two days that run across a page
// boundary. The course reports it serves as HTML.
#include <QString>

#include "AccountService.h"
#include "CourseService.h"
#include "LoopbackHttpsServer.h"

namespace SkyvaneServers {

namespace {

constexpr qint64 kDaySec = 24 * 60 * 60;
constexpr int kGenerated = 41;
const QString kSubjects[] = {QStringLiteral("数学"), QStringLiteral("语文"), QStringLiteral("英语"),
                             QStringLiteral("物理"), QStringLiteral("化学")};

// Midnight of the day `back` days before now, in the service's zone (UTC+8).
qint64 dayStart(qint64 now, int back) {
    constexpr qint64 kZone = 8 * 3600;
    return ((now + kZone) / kDaySec - back) * kDaySec - kZone;
}

}  // namespace

QList<CourseService::Course> CourseService::demoHistoryCourses(qint64 now) {
    QList<Course> out;
    for (int k = 0; k < kGenerated; ++k) {
        // Oldest first; courses 19 and 20, and 39 and 40, share a day (08:00 and 10:00) across the page ends.
        const bool earlyOfPair = k == 19 || k == 39;
        const int back = 44 - (earlyOfPair ? k + 1 : k);
        Course c;
        c.id = QStringLiteral("9103%1").arg(k, 2, 10, QLatin1Char('0'));
        c.name = kSubjects[k % 5] + QStringLiteral("复习课 %1").arg(k + 1);
        c.roomId = 810300 + k;
        c.startSec = dayStart(now, back) + (earlyOfPair ? 8 : 10) * 3600;
        c.durationMin = 45;
        c.hostUid = AccountService::kDemoTeacherUid;
        c.finished = true;
        c.finishedSec = c.startSec + 45 * 60;
        // The newest of them converts its recording, the next has none; every third has a report, the
        // others say why they have none (the host absent, or the student).
        c.recorded = k != 39;
        c.reportStatus = k % 3 == 0 ? 0 : (k % 3 == 1 ? 1 : 2);
        c.report = k % 3 == 0;
        Member host;
        host.uid = c.hostUid;
        host.identity = kTeacherIdentity;
        host.name = QStringLiteral("王老师");
        c.members << host;
        out << c;
    }
    return out;
}

QList<CourseService::Course> CourseService::demoOpenCourses(qint64 now) {
    // A lecture nobody has joined yet, entered by its 7-digit invitation code.
    Course open;
    open.id = QString::fromLatin1(kDemoOpenId);
    open.name = QStringLiteral("公开讲座：如何学好几何");
    open.roomId = 800031;
    open.invitationCode = QString::fromLatin1(kDemoOpenCode);
    open.startSec = now + 2 * 3600;
    open.durationMin = 60;
    open.hostUid = AccountService::kDemoHostUid1;
    open.stageCount = 4;
    open.praiseQuota = kDemoPraiseQuota;
    Member host;
    host.uid = open.hostUid;
    host.identity = kTeacherIdentity;
    host.name = QStringLiteral("赵老师");
    open.members << host;
    return {open};
}

void CourseService::installReports(LoopbackHttpsServer& server) {
    server.onPrefix("GET", "/local/reports/", [this](const ServedRequest& request) {
        const QString path = QString::fromUtf8(request.path);
        QString id = path.mid(QStringLiteral("/local/reports/").size());
        id.chop(QStringLiteral(".html").size());
        std::lock_guard<std::mutex> lock(m_mutex);
        const Course* c = find(id);
        if (!c || !c->report || !path.endsWith(QLatin1String(".html"))) return ServedReply::raw(404, "no report");
        const QString html = QStringLiteral(
                                 "<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                 "<body style=\"font-family:sans-serif\"><h2>%1</h2><p>时长 %2 分钟</p>"
                                 "<p>出勤 1 人</p></body></html>")
                                 .arg(c->name.toHtmlEscaped())
                                 .arg(c->durationMin);
        return ServedReply::raw(200, html.toUtf8(), "text/html; charset=utf-8");
    });
}

}  // namespace SkyvaneServers
