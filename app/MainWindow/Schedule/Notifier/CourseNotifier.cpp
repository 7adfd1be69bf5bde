/*
 * Turns pushed messages about upcoming courses into typed signals. parseMsgObject() parks messages
 * until onScheduleViewReady() is called, then notify() picks the handler by message id. The
 * handlers look courses up in m_courses, which is filled only through addNotifiedCourse(), so
 * whoever creates an object for courseAdded must register it or later messages for that course are
 * dropped. Signals of the notifier go out before those of the course object.
 */
#include "MainWindow/Schedule/Notifier/CourseNotifier.h"

#include <QJsonValue>

#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseHttpHelper.h"
#include "WebSocket/Job/Dispatcher/WebSocketCourseDispatchAgent.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

namespace Lyn {

CourseNotifier::CourseNotifier(QObject* parent) : QObject(parent) {
    connect(WebSocketJobDispatcher::getInstance()->courseAgent(), &WebSocketCourseDispatchAgent::futureCourseNotify,
            this, &CourseNotifier::parseMsgObject);
}

void CourseNotifier::parseMsgObject(int id, const QJsonObject& obj) {
    RUV_LOG_INFO(QStringLiteral("m_bNotReady=%1,id=%2").arg(m_bNotReady).arg(id));
    // Countdown messages pass at once because they need no known course; the others wait, in order
    // of arrival.
    if (id != kCourseCountdown && m_bNotReady) {
        m_cache.append(qMakePair(id, obj));
        return;
    }
    notify(id, obj);
}

void CourseNotifier::notify(int id, const QJsonObject& obj) {
    switch (id) {
        case kCourseAdded:
        case kCourseUpdated: {
            CourseInfo info;
            parseCourseInfo(obj, info);
            if (info.course_id.isEmpty()) {
                // Nothing could ever find or remove such a course again.
                RUV_LOG_WARNING(QStringLiteral("course push without course_id dropped,id=%1").arg(id));
                return;
            }
            if (id == kCourseAdded) {
                notifyCourseAdded(info);
            } else {
                notifyCourseUpdated(info);
            }
            return;
        }
        case kCourseDeleted:
            notifyCourseDeleted(parseCourseId(obj));
            return;
        case kCourseAlmostStart:
            notifyCourseAlmostStart(parseCourseId(obj));
            return;
        case kCourseAlreadyStart:
            notifyCourseAlreadyStart(parseCourseId(obj));
            return;
        case kCourseOver:
            notifyCourseOver(parseCourseId(obj));
            return;
        case kCourseMateUpdated: {
            MateInfo mate;
            const QJsonValue value = obj.value(QStringLiteral("mate_info"));
            // Without a mate_info object the default MateInfo is passed on.
            if (value.isObject()) parseMateInfo(value.toObject(), mate);
            notifyMateUrlUpdate(parseCourseId(obj), mate);
            return;
        }
        case kCourseCountdown:
            notifyCourseCountdown(obj);
            return;
        default:
            return;
    }
}

void CourseNotifier::addNotifiedCourse(QSharedPointer<CourseInfoObject> obj) {
    if (!obj) return;
    m_courses.insert(obj->data().course_id, obj);
}

// Forgets the known courses only; parked messages and the ready state stay.
void CourseNotifier::clear() { m_courses.clear(); }

void CourseNotifier::onScheduleViewReady() {
    if (!m_bNotReady) return;
    // Cleared before the replay, so a message arriving during it is handled directly and not
    // parked again with nothing left to release it.
    m_bNotReady = false;
    notifyAllCache();
}

void CourseNotifier::notifyAllCache() {
    // A message handled here may lead to more messages; take the list first.
    const QVector<QPair<int, QJsonObject>> parked = std::move(m_cache);
    // A moved-from container is only sure to be valid, so it is emptied explicitly.
    m_cache.clear();
    for (const auto& message : parked) notify(message.first, message.second);
}

void CourseNotifier::parseCourseInfo(const QJsonObject& obj, CourseInfo& info) {
    const QJsonValue course = obj.value(QStringLiteral("course"));
    // If "course" is not an object, info keeps its defaults and the empty course_id makes notify()
    // drop the message.
    if (course.isObject()) CourseHttpHelper::parseCourseAllInfo(course.toObject(), info);
}

void CourseNotifier::parseMateInfo(const QJsonObject& obj, MateInfo& mate) {
    CourseHttpHelper::parseCourseMateInfo(obj, mate);
}

QString CourseNotifier::parseCourseId(const QJsonObject& obj) {
    const QJsonValue id = obj.value(QStringLiteral("courseid"));
    // An id sent as a JSON number gives empty text, just like a missing one.
    return id.isString() ? id.toString() : QString();
}

void CourseNotifier::notifyCourseAdded(const CourseInfo& info) {
    // A repeated push for a known course is ignored. The course is not registered here; until
    // addNotifiedCourse() is called, a second push would be announced again.
    if (m_courses.contains(info.course_id)) return;
    emit courseAdded(info);
}

void CourseNotifier::notifyCourseUpdated(const CourseInfo& info) {
    const QSharedPointer<CourseInfoObject> obj = m_courses.value(info.course_id);
    if (!obj) return;
    // The object still holds the old values here, and this class does not copy info into it. With
    // an unchanged start, courseUpdated lets the receiver do so before the object's own updated()
    // is sent; a changed start is left wholly to the receiver of courseTimeUpdated.
    if (obj->data().course_time == info.course_time) {
        emit courseUpdated(obj, info);
        emit obj->updated();
    } else {
        emit courseTimeUpdated(obj, info);
    }
}

void CourseNotifier::notifyCourseDeleted(const QString& courseId) {
    if (courseId.isEmpty()) return;
    const QSharedPointer<CourseInfoObject> obj = m_courses.value(courseId);
    if (!obj) return;
    emit courseDeleted(obj);
    emit obj->deleted();
    // Removed last; the local shared pointer keeps the object alive through both signals even if
    // receivers let go of theirs.
    m_courses.remove(courseId);
}

void CourseNotifier::notifyCourseAlmostStart(const QString& courseId) {
    if (courseId.isEmpty()) return;
    const QSharedPointer<CourseInfoObject> obj = m_courses.value(courseId);
    if (!obj) return;
    // Written straight into the shared record before the signal, so slots that read it see the new
    // value. The already-started message writes 3 and the over message 1 in the same way.
    obj->data().flag = 2;
    emit obj->almostStart();
}

void CourseNotifier::notifyCourseAlreadyStart(const QString& courseId) {
    if (courseId.isEmpty()) return;
    const QSharedPointer<CourseInfoObject> obj = m_courses.value(courseId);
    if (!obj) return;
    obj->data().flag = 3;
    emit obj->alreadyStart();
}

void CourseNotifier::notifyCourseOver(const QString& courseId) {
    if (courseId.isEmpty()) return;
    const QSharedPointer<CourseInfoObject> obj = m_courses.value(courseId);
    if (!obj) return;
    obj->data().flag = 1;
    emit courseOver(obj);
    emit obj->over();
    // From here on, further messages for this id find no course, and an added message would count
    // as new.
    m_courses.remove(courseId);
    RUV_LOG_INFO(QStringLiteral("courseId=%1").arg(courseId));
}

void CourseNotifier::notifyMateUrlUpdate(const QString& courseId, const MateInfo& mate) {
    if (courseId.isEmpty()) return;
    const QSharedPointer<CourseInfoObject> obj = m_courses.value(courseId);
    if (!obj) return;
    emit courseMateUpdated(obj, mate);
    // The store has copied the courseware into the record: its cards show the new one.
    emit obj->updated();
}

void CourseNotifier::notifyCourseCountdown(const QJsonObject& obj) {
    CourseCountdownInfo info;
    info.courseid = parseCourseId(obj);
    // A missing or non-integer end time becomes 0. The id is not looked up, so receivers may get
    // one that is empty or unknown.
    info.course_end_time = obj.value(QStringLiteral("course_end_time")).toInt(0);
    RUV_LOG_INFO(QStringLiteral("countDownInfo.courseid=%1,countDownInfo.course_end_time=%2")
                     .arg(info.courseid)
                     .arg(info.course_end_time));
    emit sigCountdown(info);
}

}  // namespace Lyn
