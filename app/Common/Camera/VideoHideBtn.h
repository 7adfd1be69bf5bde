#pragma once

#include <QFrame>

class QPushButton;

namespace Lyn {

// The hide/show-heads toggle beside the strip in the screen-share window: it only reports the choice.
class VideoHideBtn : public QFrame {
    Q_OBJECT
public:
    explicit VideoHideBtn(QWidget* parent);

    QPushButton* hideButton() const { return m_hide; }
    QPushButton* showButton() const { return m_show; }

signals:
    void signal_hideClicked(bool is_hide);

private:
    QPushButton* m_hide = nullptr;
    QPushButton* m_show = nullptr;
};

}  // namespace Lyn
