#pragma once

#include <QFrame>

class QPushButton;

namespace Lyn {

// The dark cover over a card's upper part while the mouse is on it, carrying the enter-class button
// (disabled while a class window is open). GUI thread only.
class CourseInfoBoxUpperMask : public QFrame {
    Q_OBJECT

public:
    explicit CourseInfoBoxUpperMask(QWidget* parent = nullptr);

    virtual void initStartBtn();
    QPushButton* startButton() const { return m_startBtn; }

signals:
    void startBtnClicked(bool bchecked);

protected:
    void showEvent(QShowEvent* event) override;

    QPushButton* m_startBtn;
};

}  // namespace Lyn
