#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>

#include "Common/Qml/QmlWidget.h"

namespace Lyn {

// The conversation of the chat panel, a QML list. The widget keeps each group channel's messages (in
// group courses), turns chat texts into display markup and feeds the QML list. The application object
// registers the class as "ChatDisplayView" of the QML module "Classroom" 1.0, whose delegates read its
// two enumerations.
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

    // One stored message: its chat text as sent or received, not yet markup (names and badges are
    // looked up again whenever a channel is shown).
    struct ChatMessage {
        int uid = -1;
        ChatMessageType type = SystemChatMessage;
        QString text;
    };

    // Messages kept per group channel, and entries the visible list holds, before the oldest go.
    static constexpr int kMaxGroupMessages = 500;
    static constexpr int kMaxVisibleMessages = 500;
    // The QML list inside the root item.
    static const QString kListObjectName;

    explicit ChatDisplayView(QWidget* parent = nullptr);

    // Stores the message (group courses) and, when show is set, appends it to the visible list.
    void insertMessage(int uid, ChatMessageType type, const QString& text, uint32_t group, bool show);
    // The visible list becomes the stored messages of group.
    void showGrpMessages(uint32_t group);
    // Display markup of a chat text: the text escaped, line breaks, and emotion tokens "[:n:]" (n from 1
    // to 48) as the resource pictures; nothing else of the text becomes markup.
    QString parseChatMessage(const QString& text) const;
    // The same, for callers without a view.
    static QString chatMarkup(const QString& text);
    // Repaints the widget and its Quick window (each time the panel is shown).
    void refresh();

    // The stored messages of a group channel, oldest first.
    QList<ChatMessage> groupMessages(uint32_t group) const { return m_store.value(group); }

private:
    void appendToList(const ChatMessage& message);
    QVariantMap listEntry(const ChatMessage& message) const;

    QMap<uint32_t, QList<ChatMessage>> m_store;
};

}  // namespace Lyn
