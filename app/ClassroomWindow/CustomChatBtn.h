#pragma once

#include <QFrame>

class QPushButton;

namespace Lyn {

class ChatCountView;

// The chat button of the sharing bar: a button on a dark back view with the unread-message badge in
// the top-right corner. A click anywhere on it opens the chat and clears the badge.
class CustomChatBtn : public QFrame {
    Q_OBJECT
public:
    explicit CustomChatBtn(QWidget* parent);

    void increaseCount();
    int count() const;
    QPushButton* button() const { return m_button; }
    QFrame* back_view() const { return m_backView; }
    ChatCountView* badge() const { return m_count; }

signals:
    void signal_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ChatCountView* m_count = nullptr;
    QPushButton* m_button = nullptr;
    QFrame* m_backView = nullptr;
};

}  // namespace Lyn
