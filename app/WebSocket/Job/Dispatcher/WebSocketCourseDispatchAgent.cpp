/*
 * Sorts course and supervision push messages into Qt signals by id and, for some ids, by content.
 * dispatch parses the text once, and the two static predicates read flags from the parsed object
 * to choose between future and history signals or to hold back a trial course. Supervision
 * messages are instead converted into a record by the converter that the constructor fills. The
 * agent keeps no state between messages, so each one is judged by its own content alone.
 */
#include "WebSocket/Job/Dispatcher/WebSocketCourseDispatchAgent.h"

#include <QJsonDocument>
#include <QJsonValue>

#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

namespace Lyn {

namespace {

// The integer value of a JSON value that holds one (a number, or text holding one); 0 otherwise.
int integerOf(const QJsonValue& value) { return value.toVariant().toInt(); }

// obj["course"]["course_info"][key] when every step exists (each an object but the last).
bool courseInfoValue(const QJsonObject& obj, const QString& key, QJsonValue* out) {
    const QJsonValue course = obj.value(QStringLiteral("course"));
    if (!course.isObject()) return false;
    const QJsonValue info = course.toObject().value(QStringLiteral("course_info"));
    if (!info.isObject()) return false;
    const QJsonObject infoObject = info.toObject();
    if (!infoObject.contains(key)) return false;
    *out = infoObject.value(key);
    return true;
}

}  // namespace

// The converter gets its key mappings here, once, so dispatch can use it for every later message.
// Registering the record type by name lets the supervision signals also carry it over a queued
// connection.
WebSocketCourseDispatchAgent::WebSocketCourseDispatchAgent(QObject* parent) : QObject(parent) {
    qRegisterMetaType<Lyn::SupervisionCourseInfo>("Lyn::SupervisionCourseInfo");
    SupervisionCourseInfo::RegisterJSONConverter(&m_supervisionConverter);
}

// A course counts as future unless its flag reads exactly 1. A delete with "course_flag" 1, or the
// text "1", goes to history, while 0, unreadable text or a missing key stays future.
bool WebSocketCourseDispatchAgent::isFutureCourseNotify(WebSocketMsgId id, const QJsonObject& obj) {
    if (id == WS_MSG_COURSE_DELETED) {
        const QString key = QStringLiteral("course_flag");
        return !(obj.contains(key) && integerOf(obj.value(key)) == 1);
    }
    // An update carries its flag deeper, under "course" / "course_info" / "flag"; a break anywhere
    // in that path also means future.
    if (id == WS_MSG_COURSE_UPDATED) {
        QJsonValue flag;
        return !(courseInfoValue(obj, QStringLiteral("flag"), &flag) && integerOf(flag) == 1);
    }
    return true;
}

bool WebSocketCourseDispatchAgent::isTrialCourseNotify(const QJsonObject& obj) {
    QJsonValue classType;
    return courseInfoValue(obj, QStringLiteral("class_type"), &classType) && integerOf(classType) == 1;
}

void WebSocketCourseDispatchAgent::dispatch(WebSocketMsgId id, const QString& msgData) {
    // The message text is masked before it is logged, since it comes from the server unfiltered.
    RUV_LOG_INFO(QStringLiteral("id=%1").arg(static_cast<int>(id)) + QStringLiteral(",") +
                 QStringLiteral("msgData=%1").arg(Ruv::SecretMasker::mask(msgData)));
    // Text that is no JSON object reads as the empty object.
    const QJsonObject obj = QJsonDocument::fromJson(msgData.toUtf8()).object();
    switch (id) {
        case WS_MSG_COURSE_ADDED:
        case WS_MSG_COURSE_OVER:
        case WS_MSG_COURSE_MATERIAL_CHANGED:
        case WS_MSG_COURSE_COUNTDOWN:
            emit futureCourseNotify(id, obj);
            break;
        case WS_MSG_COURSE_UPDATED:
            if (isFutureCourseNotify(id, obj)) {
                emit futureCourseNotify(id, obj);
            } else {
                emit historyCourseUpdateNotify(id, obj);
            }
            break;
        case WS_MSG_COURSE_DELETED:
            if (isFutureCourseNotify(id, obj)) {
                emit futureCourseNotify(id, obj);
            } else {
                emit historyCourseDeleteNotify(id, obj);
            }
            break;
        case WS_MSG_COURSE_ABOUT_TO_START:
        case WS_MSG_COURSE_STARTED:
            // A trial course emits nothing here. A message without "class_type" is not a trial, so
            // it is still announced.
            if (!isTrialCourseNotify(obj)) emit futureCourseNotify(id, obj);
            break;
        case WS_MSG_HISTORY_LIST_CHANGED:
            emit historyListUpdatedNotify();
            break;
        case WS_MSG_SUPERVISION_COURSE_ADDED:
        case WS_MSG_SUPERVISION_COURSE_REMOVED: {
            // Keys the object lacks keep the record's defaults.
            SupervisionCourseInfo info;
            m_supervisionConverter.ConvertObject(obj, &info);
            if (id == WS_MSG_SUPERVISION_COURSE_ADDED) {
                emit supervisionCourseAddedNotify(info);
            } else {
                emit supervisionCourseRemovedNotify(info);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Lyn
