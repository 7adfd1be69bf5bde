#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSharedPointer>
#include <QVector>

#include "Http/Course/CourseInfo.h"
#include "Http/Course/GetCoursePagedMetaResponse.h"
#include "MainWindow/Schedule/Object/CourseInfoObject.h"
#include "public/PSingleton.h"

namespace Lyn {

class CourseHttpHelper;

// The signed-in user's past courses as loaded so far, latest day first, fetched page by page from the
// course service (the newest page comes with the meta, older ones on demand) and kept current from the
// push messages about past courses. GUI thread only.
class CoursePagedDataHolder : public QObject, public PSingleton<CoursePagedDataHolder> {
    Q_OBJECT
    friend class PSingleton<CoursePagedDataHolder>;

public:
    // A meta reply with this many courses or fewer asks for the next older page at once.
    static constexpr int kSmallFirstPage = 9;

    struct PagedMeta {
        qint64 total = 0;
        int pages = 0;
        int curIndex = 0;  // the last page fetched; counts down to 0, the oldest
        int pageSize = 0;
    };

    // The process-wide holder is getInstance(); tests make their own.
    explicit CoursePagedDataHolder(QObject* parent = nullptr);

    virtual void refresh();
    virtual bool getNextPage();

    bool isFinal() const { return m_pagedMeta.curIndex == 0; }
    bool isRefreshing() const { return m_bRefreshing; }
    const PagedMeta& pagedMeta() const { return m_pagedMeta; }
    const CourseDataMap& courseMap() const { return m_courseMap; }
    const QVector<QSharedPointer<CourseInfoObject>>* getDateCourse(const SortableDateString& key) const;
    int getDistanceByDate(const SortableDateString& key) const;
    CourseHttpHelper* http() const { return m_http; }

    // Latest first; courses with the same start may come in either order.
    static void sortByCourseTime(QVector<QSharedPointer<CourseInfoObject>>& courses);

signals:
    void refreshDone();
    void dataModify(QMap<Lyn::SortableDateString, QVector<QSharedPointer<Lyn::CourseInfoObject>>>& increment);
    void netError(int code, const QString& msg);
    void fetchDataError(int code);

public slots:
    void slotGetPagedMetaReply(QSharedPointer<Lyn::GetCoursePagedMetaResponse> resp);
    void slotGetPageCoursesReply(QSharedPointer<Lyn::GetCoursePagedMetaResponse> resp);
    void slotCourseUpdated(int id, const QJsonObject& obj);
    void slotCourseDeleted(int id, const QJsonObject& obj);
    void slotListUpdated();
    void onFetchDataNetError(int code, const QString& msg);

private:
    void clear();
    // Undoes the index step of a failed page request; a failed meta request stepped nothing.
    void rollback(bool pageRequest);
    // A client of its own for every refresh: replies to requests sent before it are never heard.
    void renewClient();
    void increase(const QVector<CourseInfo>& list);
    void increase(const QVector<CourseInfo>& list, CourseDataMap& m);
    static void classifyData(const QVector<CourseInfo>& list, CourseDataMap& m);
    // Course by course, each course_id once; a day stays latest first. What was really added goes into
    // added (when given), so a page that overlaps an earlier one shows only its new courses.
    void merge(const CourseDataMap& m, CourseDataMap* added = nullptr);
    // Takes obj out of whichever day holds it (and the day when left empty).
    void removeFromDays(const CourseInfoObject* obj);
    // Puts obj into its day, latest first.
    void insertSorted(const QSharedPointer<CourseInfoObject>& obj);

    PagedMeta m_pagedMeta;
    CourseDataMap m_courseMap;
    CourseHttpHelper* m_http;
    bool m_bRefreshing = false;
    bool m_pageAsked = false;  // a page request is outstanding
};

}  // namespace Lyn
