#pragma once

#include <QList>
#include <QObject>
#include <QVector>

#include "Http/Supervision/SupervisionCourseInfo.h"

namespace Lyn {

class SupervisionHttpHelper;

// The running courses the supervision window shows, in display order, cut into pages of the window's
// page size (SupervisionScalingSupport::pageSize, read at every use) and announced to the list, the
// thumbnail service, the page selector and the window. Filled by a fetch of its service client and kept
// current by the course-started and course-finished pushes. GUI thread only.
//
// Only real courses of the chosen organisation are listed: a record without course_id or host_uid, or one
// that names another organisation than the chosen one (any of the user's for -1), is ignored; a record
// without org_id is taken as the chosen organisation's. A course listed already is replaced in place.
// Every change of the current page's courses is announced.
//
// The page steps keep their historical names: gotoNextPage lowers the page index, gotoPrevPage raises
// it; the window binds the selector's previous-page button to gotoNextPage and its next-page button to
// gotoPrevPage.
class SupervisionPageManager : public QObject {
    Q_OBJECT

public:
    explicit SupervisionPageManager(QObject* parent = nullptr);

    int totalPage() const;
    int currentPage() const { return m_currentPage; }
    QList<SupervisionCourseInfo> getCurrentPageData() const;
    const QList<SupervisionCourseInfo>& allData() const { return m_allData; }
    // The organisation whose courses are listed (-1: any of the user's).
    void setOrgId(int orgId) { m_orgId = orgId; }
    int orgId() const { return m_orgId; }

    // Replaces the list with a fetch result, sorted by room id, and announces its first page.
    virtual void initPageMate(const QVector<Lyn::SupervisionCourseInfo>& courses);
    // Removes the course with info's course_id and keeps the current page in range; no signal.
    void removeData(const SupervisionCourseInfo& info);

    // A record the pages take: course_id and host_uid set, of the chosen organisation or of none named.
    bool accepts(const SupervisionCourseInfo& info) const;
    static bool sameCourses(const QList<SupervisionCourseInfo>& a, const QList<SupervisionCourseInfo>& b);

public slots:
    virtual void gotoNextPage();
    virtual void gotoPrevPage();
    virtual void onCourseStarted(const Lyn::SupervisionCourseInfo& info);
    virtual void onCourseFinished(const Lyn::SupervisionCourseInfo& info);

signals:
    void pageCountIncreased(int total);
    void pageMateUpdated(int currentPage, int totalPage, const QList<Lyn::SupervisionCourseInfo>& courses);
    void currentPageUpdated(const QList<Lyn::SupervisionCourseInfo>& courses);
    void currentPageUpdatedWithoutAdvance(const QList<Lyn::SupervisionCourseInfo>& courses);
    void fetchCourseFailed();

protected:
    SupervisionHttpHelper* httpHelper() const { return m_http; }
    // The list replaced by the acceptable courses of a fetch result, sorted, page 0; no signal.
    void replaceData(const QVector<SupervisionCourseInfo>& courses);
    void setCurrentPage(int page) { m_currentPage = page; }
    void clearData() { m_allData.clear(); }
    // Appends info, or replaces the listed course of its id; no signal.
    void insertData(const SupervisionCourseInfo& info);
    QList<SupervisionCourseInfo> pageOf(int page) const;

    QList<SupervisionCourseInfo> m_allData;

private:
    SupervisionHttpHelper* m_http = nullptr;
    int m_currentPage = 0;
    int m_orgId = -1;
};

}  // namespace Lyn
