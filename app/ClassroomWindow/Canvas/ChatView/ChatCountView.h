#pragma once

#include <QWidget>

namespace Lyn {

// The round badge with the number of unread chat messages on a chat button; nothing while it is 0.
class ChatCountView : public QWidget {
    Q_OBJECT
public:
    // Numbers above this show as this.
    static constexpr int kMaxShownCount = 99;

    explicit ChatCountView(QWidget* parent = nullptr);

    void increaseCount();
    void clearCount();
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
};

}  // namespace Lyn
