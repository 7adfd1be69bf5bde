#pragma once

#include <QFrame>
#include <QHash>

class QLabel;
class QPushButton;
class QTimer;

namespace Lyn {

// The canvas's bottom bar: hand-up (1), chat (2) and user-list (3) buttons with the unread-chat badge on
// the chat button (its number capped as ChatCountView's is). A raised hand locks its button for five
// seconds, so a hand goes up at most once in that time. The board setting of the course picks the light or
// the dark look once, at construction.
class MainBottombarView : public QFrame {
    Q_OBJECT
public:
    enum BottomButtonId { HandUp = 1, ChatRoom = 2, UserList = 3 };
    static constexpr int kHandupLockMs = 5000;

    explicit MainBottombarView(QWidget* parent);

    void setIdentity(int identity);
    void setButtonPressed(int id, bool pressed);
    void increaseChatCount();
    void clearChatCount();
    QPoint mapButtonPosition(int id, QWidget* target) const;

    // Tests shorten the hand-up lock; the class uses kHandupLockMs.
    void setHandupLockMs(int ms);

    bool isButtonPressed(int id) const;
    int chatCount() const { return m_chatCount; }
    // Null for an id outside the table.
    QPushButton* button(int id) const;
    QLabel* countLabel() const { return m_countLabel; }
    bool isBlackBoard() const { return m_black; }

public slots:
    void onButtonClicked(int id);

signals:
    void buttonClicked(int id);

private:
    void initView();
    void initLabel();
    void initTimer();
    void initEvents();
    void unlockHandup();

    bool m_black = false;
    QTimer* m_handupTimer = nullptr;
    int m_chatCount = 0;
    QLabel* m_countLabel = nullptr;
    QPushButton* m_handupButton = nullptr;
    QPushButton* m_chatButton = nullptr;
    QPushButton* m_userListButton = nullptr;
    QHash<BottomButtonId, QPushButton*> m_buttons;
};

}  // namespace Lyn
