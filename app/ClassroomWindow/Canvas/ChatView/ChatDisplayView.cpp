#include "ClassroomWindow/Canvas/ChatView/ChatDisplayView.h"

#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml>

#include "ClassroomWindow/Canvas/ChatView/Helper.h"
#include "Common/ClassroomQmlTypes.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {

void registerChatDisplayViewType() {
    qmlRegisterUncreatableType<ChatDisplayView>("Classroom", 1, 0, "ChatDisplayView",
                                                QStringLiteral("ChatDisplayView gives only its enumerations"));
}

// The application object runs this with its other QML registrations whenever the chat is linked in.
const bool kChatDisplayViewRegistered = addClassroomQmlTypeRegistrar(&registerChatDisplayViewType);

// Relative to the user-message delegate's folder: the resource ":/Emotion/<n>.png".
const QString kEmotionSource = QStringLiteral("<img src='../../../../../Emotion/\\1.png'>");

}  // namespace

const QString ChatDisplayView::kListObjectName = QStringLiteral("chatMessageView");

ChatDisplayView::ChatDisplayView(QWidget* parent)
    : QmlWidget(QStringLiteral("ChatView/ChatDisplayView/ChatDisplayView.qml"), parent) {
    Q_UNUSED(kChatDisplayViewRegistered)
    setAttribute(Qt::WA_TranslucentBackground);
    setQmlProperty(QStringLiteral("maxCount"), kMaxVisibleMessages, kListObjectName);
}

void ChatDisplayView::insertMessage(int uid, ChatMessageType type, const QString& text, uint32_t group, bool show) {
    const ChatMessage message{uid, type, text};
    if (PCourseManager::getInstance()->isGroup()) {
        QList<ChatMessage>& list = m_store[group];
        while (list.size() >= kMaxGroupMessages) list.removeFirst();
        list.append(message);
    }
    if (show) appendToList(message);
}

void ChatDisplayView::showGrpMessages(uint32_t group) {
    invokeQmlMethod(QStringLiteral("clearMessage"), {}, kListObjectName);
    // Names and badges as they are now: a member who left shows as "UID:<uid>".
    QVariantList entries;
    const QList<ChatMessage> messages = m_store.value(group);
    entries.reserve(messages.size());
    for (const ChatMessage& message : messages) entries.append(listEntry(message));
    if (!entries.isEmpty()) invokeQmlMethod(QStringLiteral("insertMessages"), {QVariant(entries)}, kListObjectName);
}

QVariantMap ChatDisplayView::listEntry(const ChatMessage& message) const {
    return QVariantMap{{QStringLiteral("uid"), message.uid},
                       {QStringLiteral("type"), static_cast<int>(message.type)},
                       {QStringLiteral("name"), Helper::getUserName(message.uid)},
                       {QStringLiteral("message"), parseChatMessage(message.text)},
                       {QStringLiteral("identity"), Helper::getUserIdentity(message.uid)}};
}

void ChatDisplayView::appendToList(const ChatMessage& message) {
    invokeQmlMethod(QStringLiteral("insertMessage"),
                    {message.uid, static_cast<int>(message.type), Helper::getUserName(message.uid),
                     parseChatMessage(message.text), Helper::getUserIdentity(message.uid)},
                    kListObjectName);
}

QString ChatDisplayView::parseChatMessage(const QString& text) const { return chatMarkup(text); }

QString ChatDisplayView::chatMarkup(const QString& text) {
    // The single quote too: the emotion markup below quotes its source with it.
    QString markup = text.toHtmlEscaped();
    markup.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    markup.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Whole tokens only; any other "[:" or ":]" stays text.
    static const QRegularExpression token(QStringLiteral("\\[:([1-9]|[1-3][0-9]|4[0-8]):\\]"));
    markup.replace(token, kEmotionSource);
    return markup;
}

void ChatDisplayView::refresh() {
    update();
    if (QQuickWindow* window = quickWindow()) window->update();
}

}  // namespace Lyn
