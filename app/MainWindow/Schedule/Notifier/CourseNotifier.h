#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include "Http/Course/CourseInfo.h"
#include "Http/Course/MateInfo.h"
#include "MainWindow/Schedule/Object/CourseCountdownInfo.h"
#include "MainWindow/Schedule/Object/CourseInfoObject.h"

namespace Lyn {

// Turns the push messages about upcoming courses into signals the course store applies. Until the store
// has loaded its first course list it parks them (all but the countdown) and plays them afterwards in
// the order they came, so that a delete followed by a re-create stays a live course. GUI thread only.
class CourseNotifier : public QObject {
    Q_OBJECT

public:
    // Message ids handled here.
    static constexpr int kCourseAdded = 111;
    static constexpr int kCourseUpdated = 112;
    static constexpr int kCourseDeleted = 113;
    static constexpr int kCourseAlmostStart = 114;
    static constexpr int kCourseAlreadyStart = 115;
    static constexpr int kCourseOver = 116;
    static constexpr int kCourseMateUpdated = 117;
    static constexpr int kCourseCountdown = 162;

    explicit CourseNotifier(QObject* parent = nullptr);

    void parseMsgObject(int id, const QJsonObject& obj);
    void notify(int id, const QJsonObject& obj);
    void addNotifiedCourse(QSharedPointer<Lyn::CourseInfoObject> obj);
    // Forgets the known courses; parked messages and readiness stay.
    void clear();
    void onScheduleViewReady();
    void notifyAllCache();

    static void parseCourseInfo(const QJsonObject& obj, Lyn::CourseInfo& info);
    static void parseMateInfo(const QJsonObject& obj, Lyn::MateInfo& mate);
    static QString parseCourseId(const QJsonObject& obj);

    bool isReady() const { return !m_bNotReady; }
    int parkedCount() const { return m_cache.size(); }
    const QHash<QString, QSharedPointer<CourseInfoObject>>& knownCourses() const { return m_courses; }

signals:
    void courseAdded(const Lyn::CourseInfo& info);
    void courseDeleted(QSharedPointer<Lyn::CourseInfoObject> obj);
    void courseUpdated(QSharedPointer<Lyn::CourseInfoObject> obj, const Lyn::CourseInfo& info);
    void courseOver(QSharedPointer<Lyn::CourseInfoObject> obj);
    void courseMateUpdated(QSharedPointer<Lyn::CourseInfoObject> obj, const Lyn::MateInfo& mateinfo);
    void courseTimeUpdated(QSharedPointer<Lyn::CourseInfoObject> obj, const Lyn::CourseInfo& newInfo);
    void sigCountdown(const Lyn::CourseCountdownInfo& info);

private:
    void notifyCourseAdded(const Lyn::CourseInfo& info);
    void notifyCourseUpdated(const Lyn::CourseInfo& info);
    void notifyCourseDeleted(const QString& courseId);
    void notifyCourseAlmostStart(const QString& courseId);
    void notifyCourseAlreadyStart(const QString& courseId);
    void notifyCourseOver(const QString& courseId);
    void notifyMateUrlUpdate(const QString& courseId, const Lyn::MateInfo& mate);
    void notifyCourseCountdown(const QJsonObject& obj);

    QHash<QString, QSharedPointer<CourseInfoObject>> m_courses;
    // Parked messages in arrival order.
    QVector<QPair<int, QJsonObject>> m_cache;
    bool m_bNotReady = true;
};

}  // namespace Lyn
