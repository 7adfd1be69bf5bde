/*
 * Keeps the set of hosted courses without courseware, keyed by course id, and reports how its size
 * changes. Single course events send a step of 1 or -1 through incompleteCountChanged, while a
 * reset sends the full count through incompleteCourseReset, so a listener has to add the first and
 * assign the second.
 */
#include "MainWindow/Schedule/Data/IncompleteCourseCollector.h"

#include "PLogin/PLoginManager.h"

namespace Lyn {

IncompleteCourseCollector::IncompleteCourseCollector(QObject* parent) : QObject(parent) {}

bool IncompleteCourseCollector::isIncomplete(const CourseInfo& info) {
    return info.mate_info.net_path.isEmpty() && info.host_uid == PLoginManager::getInstance()->getInfo().uid;
}

// Emits nothing, so callers that add one by one must announce the change themselves.
bool IncompleteCourseCollector::tryAddIncompleteCourse(QSharedPointer<const CourseInfoObject> obj) {
    if (!obj || !isIncomplete(obj->data())) return false;
    m_courses.insert(obj->data().course_id, obj);
    return true;
}

void IncompleteCourseCollector::reset(const CourseDataMap& map) {
    m_courses.clear();
    for (auto day = map.cbegin(); day != map.cend(); ++day) {
        for (const auto& obj : day.value()) tryAddIncompleteCourse(obj);
    }
    emit incompleteCourseReset(m_courses.size());
}

// Opens a bulk refill: courses are then put in with tryAddIncompleteCourse(), and endReset()
// reports the total once. Three added courses give one signal with 3.
void IncompleteCourseCollector::beginReset() { m_courses.clear(); }

void IncompleteCourseCollector::endReset() { emit incompleteCourseReset(m_courses.size()); }

void IncompleteCourseCollector::clear() { m_courses.clear(); }

QSharedPointer<const CourseInfoObject> IncompleteCourseCollector::top() const {
    // The map is ordered by course id, so this is the course with the smallest id; null when there
    // is none.
    return m_courses.isEmpty() ? QSharedPointer<const CourseInfoObject>() : m_courses.first();
}

void IncompleteCourseCollector::onCourseAdded(QSharedPointer<const CourseInfoObject> obj) {
    if (tryAddIncompleteCourse(obj)) emit incompleteCountChanged(1);
}

void IncompleteCourseCollector::onCourseDeleted(const QString& courseId) {
    // remove() returns 0 for an id that is not held, so the count does not move for such courses.
    if (m_courses.remove(courseId) > 0) emit incompleteCountChanged(-1);
}

void IncompleteCourseCollector::onCourseUpdated(QSharedPointer<const CourseInfoObject> obj) {
    if (!obj) return;
    const QString& id = obj->data().course_id;
    const bool incomplete = isIncomplete(obj->data());
    const bool held = m_courses.contains(id);
    // Only a change of state alters the count: new courseware on a held course sends -1, and
    // losing it sends 1.
    if (incomplete && !held) {
        m_courses.insert(id, obj);
        emit incompleteCountChanged(1);
    } else if (!incomplete && held) {
        m_courses.remove(id);
        emit incompleteCountChanged(-1);
    } else if (incomplete) {
        m_courses.insert(id, obj);  // a re-created course replaces its old object
    }
}

}  // namespace Lyn
