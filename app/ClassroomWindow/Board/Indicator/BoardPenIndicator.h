#pragma once

#include <QPixmap>
#include <QTimer>

#include "ClassroomWindow/Board/IBoardPenEventHandler.h"
#include "ClassroomWindow/Board/Indicator/BoardIndicator.h"

namespace Lyn {

// Follows the local smart pen in the current writing colour; hides itself a while after the pen's
// last sample.
class BoardPenIndicator : public BoardIndicator, public IBoardPenEventHandler {
    Q_OBJECT

public:
    static constexpr int kHideIntervalMs = 2500;

    explicit BoardPenIndicator(BoardIndicatorLayer* layer);

    void initIcon();
    void initHideTimer();
    void setHideInterval(int ms) { m_hideTimer.setInterval(ms); }
    QPixmap getPixmap() const { return m_pixmap; }

    QRectF rect() const override;
    void draw(QPainter* painter) override;
    void handlePenEvent(const PenEvent* event) override;

private:
    void applyIcon();

    QPixmap m_pixmap;
    QTimer m_hideTimer;
};

}  // namespace Lyn
