#include "SupervisionWindow/Data/SupervisionCourseManager.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Http/Supervision/SupervisionHttpHelper.h"

namespace Lyn {

SupervisionCourseManager::SupervisionCourseManager(QObject* parent) : SupervisionPageManager(parent) {
    m_filtered = new SupervisionFilteredData(this);
    connect(m_filtered, &SupervisionPageManager::pageCountIncreased, this, &SupervisionPageManager::pageCountIncreased);
    connect(m_filtered, &SupervisionPageManager::pageMateUpdated, this, &SupervisionPageManager::pageMateUpdated);
    connect(m_filtered, &SupervisionPageManager::currentPageUpdated, this, &SupervisionPageManager::currentPageUpdated);
    connect(m_filtered, &SupervisionPageManager::currentPageUpdatedWithoutAdvance, this,
            &SupervisionPageManager::currentPageUpdatedWithoutAdvance);
}

void SupervisionCourseManager::setFilterData(const SupervisionFilteredData::Data& data) {
    RUV_LOG_INFO(QStringLiteral("subject_id=%1").arg(RuvDebugString(data.subject_id)) + QStringLiteral(",") +
                 QStringLiteral("grade_id=%1").arg(RuvDebugString(data.grade_id)) + QStringLiteral(",") +
                 QStringLiteral("dept_id_list=%1").arg(Ruv::listToLogString(data.dept_id_list)));
    if (data.isTrivial()) {
        if (m_filtered->isEnabled()) cancelFilter();
        return;
    }
    const bool wasInForce = m_filtered->isEnabled();
    m_filtered->setOrgId(orgId());
    m_filtered->setEnabled();
    // Freshly in force: the record is applied even if it equals one applied before the last cancel.
    m_filtered->doFilter(m_allData, data, !wasInForce);
}

void SupervisionCourseManager::cancelFilter() {
    m_filtered->setDisabled();
    setCurrentPage(0);
    emit pageMateUpdated(0, totalPage(), getCurrentPageData());
}

void SupervisionCourseManager::startFetchData(int orgId) {
    setOrgId(orgId);
    m_filtered->setOrgId(orgId);
    httpHelper()->fetchFullCourse(orgId);
}

void SupervisionCourseManager::initPageMate(const QVector<Lyn::SupervisionCourseInfo>& courses) {
    if (!m_filtered->isEnabled()) {
        SupervisionPageManager::initPageMate(courses);
        return;
    }
    replaceData(courses);
    m_filtered->doFilter(m_allData, m_filtered->filterData(), true);
}

void SupervisionCourseManager::gotoNextPage() {
    if (m_filtered->isEnabled()) {
        m_filtered->gotoNextPage();
    } else {
        SupervisionPageManager::gotoNextPage();
    }
}

void SupervisionCourseManager::gotoPrevPage() {
    if (m_filtered->isEnabled()) {
        m_filtered->gotoPrevPage();
    } else {
        SupervisionPageManager::gotoPrevPage();
    }
}

void SupervisionCourseManager::onCourseStarted(const Lyn::SupervisionCourseInfo& info) {
    if (!m_filtered->isEnabled()) {
        SupervisionPageManager::onCourseStarted(info);
        return;
    }
    // The filtered set hears the same push and announces it when the course matches.
    if (accepts(info)) insertData(info);
}

void SupervisionCourseManager::onCourseFinished(const Lyn::SupervisionCourseInfo& info) {
    if (!m_filtered->isEnabled()) {
        SupervisionPageManager::onCourseFinished(info);
        return;
    }
    removeData(info);
}

}  // namespace Lyn
