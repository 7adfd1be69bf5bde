#pragma once

#include <QObject>
#include <QString>

#include "WebSocket/Job/Dispatcher/WebSocketCourseDispatchAgent.h"
#include "WebSocket/Job/Dispatcher/WebSocketMsgId.h"

namespace Lyn {

// Turns every push message into a Qt signal by its id; course and supervision messages go on to the
// course agent. One per process; GUI thread, direct signals.
class WebSocketJobDispatcher : public QObject {
    Q_OBJECT

public:
    static WebSocketJobDispatcher* getInstance();

    WebSocketCourseDispatchAgent* courseAgent() const { return m_courseAgent; }

    void dispatch(WebSocketMsgId id, const QString& msgData);
    void dispatchMsgData(WebSocketMsgId id, const QString& msgData);

signals:
    void loginResponseNotify(QString msgData);
    void fileSysNotify(int id, QString msgData);
    void forceLogoutNotify();
    void scoreNotify(Lyn::WebSocketMsgId id, QString msgData);

private:
    WebSocketJobDispatcher();

    WebSocketCourseDispatchAgent* m_courseAgent;  // child
};

}  // namespace Lyn
