#pragma once

#include <QMetaType>

namespace Lyn {

// Push message ids (plain integers on the wire; any other id may arrive too).
enum WebSocketMsgId : int {
    // Sent by the client.
    WS_MSG_LOGIN = 100,
    WS_MSG_LOGOUT = 103,
    WS_MSG_USER_STATUS = 105,
    // Sent by the server.
    WS_MSG_LOGIN_RESPONSE = 101,
    WS_MSG_COURSE_ADDED = 111,
    WS_MSG_COURSE_UPDATED = 112,
    WS_MSG_COURSE_DELETED = 113,
    WS_MSG_COURSE_ABOUT_TO_START = 114,
    WS_MSG_COURSE_STARTED = 115,
    WS_MSG_COURSE_OVER = 116,
    WS_MSG_COURSE_MATERIAL_CHANGED = 117,
    WS_MSG_FILE_NOTICE = 118,
    WS_MSG_FILE_STATUS_CHANGED = 119,
    WS_MSG_HISTORY_LIST_CHANGED = 120,
    // Score notices, which nothing in the program receives.
    WS_MSG_SCORE_1 = 121,
    WS_MSG_SCORE_2 = 122,
    WS_MSG_SCORE_3 = 123,
    WS_MSG_SCORE_4 = 124,
    // Also raised by the account push manager on the server's stop notice.
    WS_MSG_FORCE_LOGOUT = 150,
    WS_MSG_SUPERVISION_COURSE_ADDED = 160,
    WS_MSG_SUPERVISION_COURSE_REMOVED = 161,
    WS_MSG_COURSE_COUNTDOWN = 162,
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::WebSocketMsgId)
