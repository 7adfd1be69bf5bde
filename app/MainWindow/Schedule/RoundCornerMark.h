#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>

#include "Common/ui/ClickableLabel.h"

class QPropertyAnimation;

namespace Lyn {

// The small filled badge on a button or card: a count in a rounded rectangle (or an ellipse when a
// radius is not positive), hidden at zero, with a short bounce that ends in a random colour and
// keyboard nudges. The count is kept as a number; the text shows it capped at kMaxShown, so changes
// above the cap still count. GUI thread only.
class RoundCornerMark : public ClickableLabel {
    Q_OBJECT

public:
    static constexpr int kBounceMs = 500;
    static constexpr int kSlideMs = 150;
    static constexpr int kKeyStep = 20;
    static constexpr int kMaxShown = 99;

    RoundCornerMark(int xRadius, int yRadius, QWidget* parent = nullptr);

    void setRound(int xRadius, int yRadius);
    void setColor(QColor color);
    QColor color() const { return m_color; }
    // Sets the count (below 0 counts as 0) and shows it, or hides the badge at 0.
    void setNumber(int number);
    // Adds delta to the count (which stays at 0 or above) and shows it.
    void incrNumber(int delta);
    int number() const { return m_number; }
    void startColorAni(const QPoint& from, const QPoint& peak);
    void moveTo(QPoint target);

    bool isBouncing() const { return !m_colorAni.isNull(); }
    bool isSliding() const { return !m_moveAni.isNull(); }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int m_xRadius;
    int m_yRadius;
    QColor m_color;
    int m_number = 0;
    QPointer<QPropertyAnimation> m_colorAni;
    QPoint m_origin;
    QPointer<QPropertyAnimation> m_moveAni;
};

}  // namespace Lyn
