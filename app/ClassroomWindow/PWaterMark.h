#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>

class QTimer;

namespace Ui {
class PWaterMark;
}

// The translucent line of the viewer's own nick name and phone number that drifts over a replayed
// class, so a screen recording of it names who made it. It walks one pixel per step in one of twelve
// headings, keeps to its bound and lets every mouse event through to the widgets under it. GUI thread.
class PWaterMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 300;
    static constexpr int kHeadings = 12;
    static constexpr int kMaxSteps = 100;

    explicit PWaterMark(QWidget* parent);
    ~PWaterMark() override;

    // The area of the parent it moves in; also jumps to a random place inside it.
    void setBound(QPoint topLeft, QPoint bottomRight);
    QString text() const;
    int direction() const { return m_direction; }

public slots:
    void slotUpdatePos();

private:
    std::unique_ptr<Ui::PWaterMark> ui;
    QTimer* m_moveTimer = nullptr;
    QPoint m_topLeft;
    QPoint m_bottomRight;
    int m_steps = 0;
    int m_stepCounter = 0;
    int m_direction = 0;
    double m_x = 0;
    double m_y = 0;
};
