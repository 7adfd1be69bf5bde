#pragma once

#include <QFrame>
#include <QMap>

class QPushButton;

namespace Lyn {

// The canvas's bottom bar: hand-up (1), chat (2) and user-list (3) buttons with the unread-chat badge.
// For now plain buttons; the bars issue completes its look.
class MainBottombarView : public QFrame {
    Q_OBJECT
public:
    explicit MainBottombarView(QWidget* parent);

    void setIdentity(int identity);
    void setButtonPressed(int id, bool pressed);
    bool isButtonPressed(int id) const;
    void increaseChatCount();
    void clearChatCount();
    int chatCount() const { return m_chatCount; }
    QPoint mapButtonPosition(int id, QWidget* to) const;

signals:
    void buttonClicked(int id);

private:
    QMap<int, QPushButton*> m_buttons;
    int m_chatCount = 0;
};

}  // namespace Lyn
