#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace Lyn {

// Covers a web courseware whose page failed to load, with a button that loads it again.
class LoadFailPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int kIconSize = 180;

    explicit LoadFailPanel(QWidget* parent = nullptr);

    QLabel* iconLabel() const { return m_icon; }
    QLabel* tipLabel() const { return m_tip; }
    QPushButton* reloadButton() const { return m_reload; }

signals:
    void signal_reload();

private:
    QLabel* m_icon = nullptr;
    QLabel* m_tip = nullptr;
    QPushButton* m_reload = nullptr;
};

}  // namespace Lyn
