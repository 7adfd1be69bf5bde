#pragma once

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "MainWindow/Schedule/Object/CourseInfoObject.h"

namespace Lyn {

// The upcoming courses the signed-in user hosts that have no courseware yet; their number is the
// navigation bar's course badge. GUI thread only.
class IncompleteCourseCollector : public QObject {
    Q_OBJECT

public:
    explicit IncompleteCourseCollector(QObject* parent = nullptr);

    // Hosted by the signed-in user (uid read anew each time) and without a courseware path.
    static bool isIncomplete(const CourseInfo& info);

    bool tryAddIncompleteCourse(QSharedPointer<const Lyn::CourseInfoObject> obj);
    void reset(const CourseDataMap& map);
    void beginReset();
    void endReset();
    void clear();
    QSharedPointer<const Lyn::CourseInfoObject> top() const;
    int size() const { return m_courses.size(); }
    bool contains(const QString& courseId) const { return m_courses.contains(courseId); }
    // The courses counted, by course id.
    const QMap<QString, QSharedPointer<const CourseInfoObject>>& courses() const { return m_courses; }

    void onCourseAdded(QSharedPointer<const Lyn::CourseInfoObject> obj);
    void onCourseDeleted(const QString& courseId);
    void onCourseUpdated(QSharedPointer<const Lyn::CourseInfoObject> obj);

signals:
    void incompleteCountChanged(int inc);
    void incompleteCourseReset(int inc);

private:
    QMap<QString, QSharedPointer<const CourseInfoObject>> m_courses;
};

}  // namespace Lyn
