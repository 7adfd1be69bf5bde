#pragma once

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "MainWindow/Schedule/Cache/CourseCacheQueue.h"

namespace Lyn {

struct CourseInfo;

// Fills the courseware cache with the main courseware of upcoming courses ahead of their classes: one
// download at a time, the earliest course first, nothing at all while a live class window is open. The
// single instance lives until process exit. GUI thread only.
class MainCoursewareCacheManager : public QObject {
    Q_OBJECT

public:
    static MainCoursewareCacheManager* getInstance();
    static void create();
    static void destroy();

    void download(const CourseInfo& course);
    void startDownload(QSharedPointer<CourseCacheTask>& task);
    void cancelAndBlock();
    void cancelAllDownloadingTask();
    void stopAll();
    // Whether a class window is open in the course's room.
    bool isCurrentClassMainCourseware(const CourseInfo& course) const;

    // Tests look inside.
    const CourseCacheQueue& queue() const { return m_queue; }
    QList<QSharedPointer<CourseCacheTask>> downloading() const { return m_downloading.values(); }
    // Tests shorten the inactivity interval of the tasks made from then on.
    void setTaskInactivityInterval(int ms) { m_inactivityMs = ms; }

public slots:
    void onTaskDone(const QString& filePath);
    void onTaskStopped(const QString& filePath);
    // The course store's courseUpdated, courseMateUpdated and courseAdded with the course's record.
    void slotCourseUpdated(const Lyn::CourseInfo& course);
    void slotCourseMateUpdated(const QString& oldOriginUrl, const Lyn::CourseInfo& course);
    void slotCourseAdded(const Lyn::CourseInfo& course);
    // The notifier's currentClassroomWindowChanged (live classes) and classroomWindowClosed.
    void slotEnterRoom();
    void slotCloseRoom();

private:
    MainCoursewareCacheManager();
    // Starts the first waiting task when nothing runs and the queue is open.
    void startNextWaiting();

    CourseCacheQueue m_queue;
    QMap<QString, QSharedPointer<CourseCacheTask>> m_downloading;
    int m_inactivityMs = 0;
    // Set when the class window closed while a stopped transfer had not reported its stop yet.
    bool m_resumeOnStop = false;
};

}  // namespace Lyn
