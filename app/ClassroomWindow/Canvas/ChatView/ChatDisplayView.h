#pragma once

#include <QWidget>

#include "Common/Qml/QmlWidget.h"

namespace Lyn {

// The chat message list of the classroom, a QML view. The application object registers it as
// "ChatDisplayView" of the QML module "Classroom" 1.0, whose message delegates read its two
// enumerations. For now it holds just those (the chat itself comes with the chat panel).
class ChatDisplayView : public QmlWidget {
    Q_OBJECT
public:
    enum ChatMessageType {
        MyChatMessage = 1,      // a text the local user sent
        PeerChatMessage = 2,    // a text received from another member
        SystemChatMessage = 3,  // a notice of the chat panel (uid -1)
    };
    Q_ENUM(ChatMessageType)

    enum ChatIdentityType {
        StudentIdentity = 1,
        TeacherIdentity = 2,
        AssistantIdentity = 3,
    };
    Q_ENUM(ChatIdentityType)

    // The QML engine makes one without a parent.
    explicit ChatDisplayView(QWidget* parent = nullptr);
};

}  // namespace Lyn
