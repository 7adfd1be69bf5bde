#include "SupervisionWindow/Data/SupervisionPageManager.h"

#include <algorithm>
#include <cmath>

#include "Common/Log/LogAssert.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Supervision/SupervisionHttpHelper.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"
#include "WebSocket/Job/Dispatcher/WebSocketCourseDispatchAgent.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

namespace Lyn {

namespace {

bool sameRecord(const SupervisionCourseInfo& a, const SupervisionCourseInfo& b) {
    return a.host_uid == b.host_uid && a.room_id == b.room_id && a.course_id == b.course_id &&
           a.nick_name == b.nick_name && a.subject == b.subject && a.course_time == b.course_time &&
           a.grade == b.grade && a.dept_id == b.dept_id && a.host_phone == b.host_phone && a.org_id == b.org_id;
}

int indexOfCourse(const QList<SupervisionCourseInfo>& list, const QString& courseId) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).course_id == courseId) return i;
    }
    return -1;
}

}  // namespace

SupervisionPageManager::SupervisionPageManager(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QList<Lyn::SupervisionCourseInfo>>("QList<Lyn::SupervisionCourseInfo>");
    m_http = new SupervisionHttpHelper(this);
    connect(m_http, &SupervisionHttpHelper::fetchCourseFinished, this, &SupervisionPageManager::initPageMate);
    connect(m_http, &SupervisionHttpHelper::fetchCourseNetError, this, &SupervisionPageManager::fetchCourseFailed);
    WebSocketCourseDispatchAgent* agent = WebSocketJobDispatcher::getInstance()->courseAgent();
    connect(agent, &WebSocketCourseDispatchAgent::supervisionCourseAddedNotify, this,
            &SupervisionPageManager::onCourseStarted);
    connect(agent, &WebSocketCourseDispatchAgent::supervisionCourseRemovedNotify, this,
            &SupervisionPageManager::onCourseFinished);
}

int SupervisionPageManager::totalPage() const {
    if (m_allData.isEmpty()) return 0;
    const int p = SupervisionScalingSupport::pageSize();
    return static_cast<int>(std::ceil(static_cast<float>(m_allData.size()) / static_cast<float>(p)));
}

QList<SupervisionCourseInfo> SupervisionPageManager::pageOf(int page) const {
    const int p = SupervisionScalingSupport::pageSize();
    if (m_allData.isEmpty() || page < 0 || page * p >= m_allData.size()) return {};
    return m_allData.mid(page * p, p);
}

QList<SupervisionCourseInfo> SupervisionPageManager::getCurrentPageData() const {
    qLogAssertImpl(m_allData.isEmpty() || (m_currentPage >= 0 && m_currentPage < totalPage()),
                   QStringLiteral("SupervisionPageManager::getPageData wrong page"));
    return pageOf(m_currentPage);
}

bool SupervisionPageManager::accepts(const SupervisionCourseInfo& info) const {
    if (info.course_id.isEmpty() || info.host_uid == 0) return false;
    // A record without org_id (read as 0) names no organisation: it is the asked one's. Only a record that
    // names another organisation is foreign.
    return m_orgId == -1 || info.org_id == 0 || info.org_id == m_orgId;
}

bool SupervisionPageManager::sameCourses(const QList<SupervisionCourseInfo>& a, const QList<SupervisionCourseInfo>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!sameRecord(a.at(i), b.at(i))) return false;
    }
    return true;
}

void SupervisionPageManager::insertData(const SupervisionCourseInfo& info) {
    const int at = indexOfCourse(m_allData, info.course_id);
    if (at >= 0) {
        m_allData[at] = info;
    } else {
        m_allData.append(info);
    }
}

void SupervisionPageManager::replaceData(const QVector<SupervisionCourseInfo>& courses) {
    m_allData.clear();
    int ignored = 0;
    for (const SupervisionCourseInfo& info : courses) {
        if (accepts(info)) {
            insertData(info);
        } else {
            ++ignored;
        }
    }
    if (ignored > 0) {
        RUV_LOG_INFO(QStringLiteral("ignored=%1").arg(RuvDebugString(ignored)) + QStringLiteral(",") +
                     QStringLiteral("orgId=%1").arg(RuvDebugString(m_orgId)));
    }
    std::stable_sort(m_allData.begin(), m_allData.end(),
                     [](const SupervisionCourseInfo& a, const SupervisionCourseInfo& b) { return a.room_id < b.room_id; });
    m_currentPage = 0;
}

void SupervisionPageManager::initPageMate(const QVector<Lyn::SupervisionCourseInfo>& courses) {
    replaceData(courses);
    emit pageMateUpdated(0, totalPage(), getCurrentPageData());
}

void SupervisionPageManager::removeData(const SupervisionCourseInfo& info) {
    const int at = indexOfCourse(m_allData, info.course_id);
    if (at >= 0) m_allData.removeAt(at);
    const int total = totalPage();
    if (total < 1) {
        m_currentPage = 0;
    } else if (m_currentPage >= total) {
        m_currentPage = total - 1;
    }
}

void SupervisionPageManager::gotoNextPage() {
    qLogAssertImpl(m_currentPage > 0, QStringLiteral("SupervisionPageManager::gotoNextPage wrong page"));
    if (m_currentPage > 0) --m_currentPage;
    emit currentPageUpdated(getCurrentPageData());
}

void SupervisionPageManager::gotoPrevPage() {
    qLogAssertImpl(m_currentPage + 1 < totalPage(), QStringLiteral("SupervisionPageManager::gotoPrevPage wrong page"));
    if (m_currentPage + 1 < totalPage()) ++m_currentPage;
    emit currentPageUpdated(getCurrentPageData());
}

void SupervisionPageManager::onCourseStarted(const Lyn::SupervisionCourseInfo& info) {
    const bool valid = accepts(info);
    qLogAssertImpl(valid, QStringLiteral("SupervisionPageManager::onCourseStarted started info is invalid"));
    if (!valid) return;
    const int totalBefore = totalPage();
    const QList<SupervisionCourseInfo> before = pageOf(m_currentPage);
    insertData(info);
    const int total = totalPage();
    if (total != totalBefore) emit pageCountIncreased(total);
    const QList<SupervisionCourseInfo> after = pageOf(m_currentPage);
    if (!sameCourses(before, after)) emit currentPageUpdatedWithoutAdvance(after);
}

void SupervisionPageManager::onCourseFinished(const Lyn::SupervisionCourseInfo& info) {
    if (indexOfCourse(m_allData, info.course_id) < 0) return;
    const int totalBefore = totalPage();
    const QList<SupervisionCourseInfo> before = pageOf(m_currentPage);
    removeData(info);
    const int total = totalPage();
    const QList<SupervisionCourseInfo> after = pageOf(m_currentPage);
    if (total != totalBefore) {
        emit pageMateUpdated(m_currentPage, total, after);
    } else if (!sameCourses(before, after)) {
        // Also a removal on an earlier page: the current page's courses moved up.
        emit currentPageUpdatedWithoutAdvance(after);
    }
}

}  // namespace Lyn
