#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "Http/Global/JSONValueConverter.h"
#include "Http/Supervision/SupervisionCourseInfo.h"
#include "WebSocket/Job/Dispatcher/WebSocketMsgId.h"

namespace Lyn {

// Sorts the course and supervision push messages by their content into the schedule's and the
// supervision window's signals. GUI thread; the signals are direct.
class WebSocketCourseDispatchAgent : public QObject {
    Q_OBJECT

public:
    explicit WebSocketCourseDispatchAgent(QObject* parent = nullptr);

    void dispatch(WebSocketMsgId id, const QString& msgData);

    // True unless the message names a course of the history list (see the .cpp).
    static bool isFutureCourseNotify(WebSocketMsgId id, const QJsonObject& obj);
    // True for a trial course ("course" / "course_info" / "class_type" 1).
    static bool isTrialCourseNotify(const QJsonObject& obj);

signals:
    void futureCourseNotify(int id, const QJsonObject& obj);
    void historyCourseUpdateNotify(int id, const QJsonObject& obj);
    void historyCourseDeleteNotify(int id, const QJsonObject& obj);
    void historyListUpdatedNotify();
    void supervisionCourseAddedNotify(const Lyn::SupervisionCourseInfo& info);
    void supervisionCourseRemovedNotify(const Lyn::SupervisionCourseInfo& info);

private:
    JSONValueConverter<SupervisionCourseInfo> m_supervisionConverter;
};

}  // namespace Lyn
