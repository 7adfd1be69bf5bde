#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include "Http/Course/CourseInfo.h"
#include "Http/Course/CourseListResponse.h"
#include "Http/Course/CourseMateResponse.h"
#include "Http/Course/MateInfo.h"
#include "MainWindow/Schedule/Object/CourseCountdownInfo.h"
#include "MainWindow/Schedule/Object/CourseInfoObject.h"
#include "public/PSingleton.h"

namespace Lyn {

class CourseHttpHelper;
class CourseNotifier;
class IncompleteCourseCollector;

// The signed-in user's upcoming courses, grouped by day (ascending) and kept current from the course
// push messages; beside them the courses the user hosts without courseware. The one source of upcoming
// courses for the schedule, the course badge, the main courseware cache and the class window.
// GUI thread only.
class CourseDataHolder : public QObject, public PSingleton<CourseDataHolder> {
    Q_OBJECT
    friend class PSingleton<CourseDataHolder>;

public:
    // The process-wide store is getInstance(); tests make their own.
    explicit CourseDataHolder(QObject* parent = nullptr);

    void refresh();
    void resetData(QSharedPointer<Lyn::CourseListResponse> resp);
    // Empties the day map, the push parser's known courses and the collector; emits nothing.
    void clearAllData();

    const CourseDataMap& courseMap() const { return m_courseMap; }
    QSharedPointer<Lyn::CourseInfoObject> searchFutureInviteCode(const QString& code) const;
    QSharedPointer<const Lyn::CourseInfoObject> getIncompeleteCourseTop() const;
    bool isTrialCourseExist() const;
    Lyn::CourseInfo trialCourseInfo() const;
    QSharedPointer<Lyn::CourseInfoObject> createNewCourseObject(const Lyn::CourseInfo& info);

    void classfiy(const QVector<Lyn::CourseInfo>& courses);
    void sort();
    static void sortByCourseTime(QVector<QSharedPointer<Lyn::CourseInfoObject>>& courses);
    void downloadAllCourseCache(const QVector<Lyn::CourseInfo>& courses);

    CourseNotifier* notifier() const { return m_notifier; }
    IncompleteCourseCollector* collector() const { return m_collector; }

signals:
    void refreshFinished();
    void refreshNetError(int code, const QString& msg);
    void courseAdded(QSharedPointer<Lyn::CourseInfoObject> obj);
    void courseDeleted(QSharedPointer<const Lyn::CourseInfoObject> obj);
    void courseUpdated(QSharedPointer<const Lyn::CourseInfoObject> obj);
    void courseMateUpdated(const QString& oldOriginUrl, QSharedPointer<const Lyn::CourseInfoObject> obj);
    void courseOver();
    void incompleteCountChanged(int inc);
    void incompleteCourseReset(int inc);
    void refreshErrorRespond(int code);
    void sigCountdown(const Lyn::CourseCountdownInfo& info);

public slots:
    void slotRefreshNetError(int code, const QString& msg);
    void slotCourseDeleted(QSharedPointer<Lyn::CourseInfoObject> obj);
    void slotCourseAdded(const Lyn::CourseInfo& info);
    void slotCourseOver(QSharedPointer<Lyn::CourseInfoObject> obj);
    void slotCourseUpdated(QSharedPointer<Lyn::CourseInfoObject> obj, const Lyn::CourseInfo& info);
    void slotCourseMateUpdated(QSharedPointer<Lyn::CourseInfoObject> obj, const Lyn::MateInfo& mateInfo);
    void slotCourseHttpMateUpdated(QSharedPointer<Lyn::CourseMateResponse> resp);
    void slotCourseTimeUpdated(QSharedPointer<Lyn::CourseInfoObject> obj, const Lyn::CourseInfo& newInfo);

private:
    // Puts the object into its day (a new day when needed), by start time.
    void insertByDay(const QSharedPointer<CourseInfoObject>& obj);
    // Takes the object out of whichever day holds it, and the day when it is left empty.
    bool removeFromDays(const CourseInfoObject* obj);
    // The key of the day that holds the object; empty text when none does.
    SortableDateString dayHolding(const CourseInfoObject* obj) const;
    static void copyMate(CourseInfo& info, const MateInfo& mate);

    CourseDataMap m_courseMap;
    CourseNotifier* m_notifier;
    IncompleteCourseCollector* m_collector;
    CourseHttpHelper* m_http;
};

}  // namespace Lyn
