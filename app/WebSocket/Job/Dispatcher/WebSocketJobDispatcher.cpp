/*
 * Routes each push message by its id alone: course and supervision ids go to the course agent, the
 * others become signals that carry the raw text. Parsing is left to the agent and to the
 * receivers. The single instance creates the agent as its child, so both live equally long.
 */
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

namespace Lyn {

WebSocketJobDispatcher* WebSocketJobDispatcher::getInstance() {
    // Lives until the process ends, like every process-wide manager.
    static WebSocketJobDispatcher* const instance = new WebSocketJobDispatcher;
    return instance;
}

// The enum is registered by name because scoreNotify passes it as an argument, which a queued
// connection can only copy for a registered type.
WebSocketJobDispatcher::WebSocketJobDispatcher() : m_courseAgent(new WebSocketCourseDispatchAgent(this)) {
    qRegisterMetaType<Lyn::WebSocketMsgId>("Lyn::WebSocketMsgId");
}

void WebSocketJobDispatcher::dispatch(WebSocketMsgId id, const QString& msgData) { dispatchMsgData(id, msgData); }

void WebSocketJobDispatcher::dispatchMsgData(WebSocketMsgId id, const QString& msgData) {
    switch (id) {
        case WS_MSG_LOGIN_RESPONSE:
            emit loginResponseNotify(msgData);
            break;
        case WS_MSG_COURSE_ADDED:
        case WS_MSG_COURSE_UPDATED:
        case WS_MSG_COURSE_DELETED:
        case WS_MSG_COURSE_ABOUT_TO_START:
        case WS_MSG_COURSE_STARTED:
        case WS_MSG_COURSE_OVER:
        case WS_MSG_COURSE_MATERIAL_CHANGED:
        case WS_MSG_HISTORY_LIST_CHANGED:
        case WS_MSG_SUPERVISION_COURSE_ADDED:
        case WS_MSG_SUPERVISION_COURSE_REMOVED:
        case WS_MSG_COURSE_COUNTDOWN:
            // The ids listed above must match the agent's own switch: an id present in only one of
            // the two reaches no signal.
            m_courseAgent->dispatch(id, msgData);
            break;
        case WS_MSG_FILE_NOTICE:
        case WS_MSG_FILE_STATUS_CHANGED:
            emit fileSysNotify(id, msgData);
            break;
        case WS_MSG_SCORE_1:
        case WS_MSG_SCORE_2:
        case WS_MSG_SCORE_3:
        case WS_MSG_SCORE_4:
            emit scoreNotify(id, msgData);
            break;
        case WS_MSG_FORCE_LOGOUT:
            emit forceLogoutNotify();
            break;
        default:
            // Ids nobody handles are dropped.
            break;
    }
}

}  // namespace Lyn
