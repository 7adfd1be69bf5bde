#pragma once

#include <QFrame>
#include <QStringList>

class QPushButton;

namespace Lyn {

// The class chat window, as far as the canvas drives it: the teacher's prohibit button, the local input's
// mute state and received messages. The chat issue completes it (input box, message list, groups).
class PublicChatView : public QFrame {
    Q_OBJECT
public:
    explicit PublicChatView(QWidget* parent);

    void setIdentity(bool teacher);
    void setProhibit(bool prohibit);
    bool isProhibited() const { return m_prohibit; }
    void insertMessage(int uid, const QString& text, quint32 groupId);
    QStringList messages() const { return m_messages; }

signals:
    void prohibitButtonClicked(bool prohibit);

private:
    QPushButton* m_prohibitButton;
    QStringList m_messages;
    bool m_prohibit = false;
};

}  // namespace Lyn
