#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Indicator/BoardIndicator.h"

namespace Lyn {

// Marks a remote writer: a pen in the writer's colour with the writer's name, hidden a moment after
// the writer's last segment.
class BoardWritingIndicator : public BoardIndicator {
    Q_OBJECT

public:
    static constexpr int kHideIntervalMs = 500;
    static constexpr int kNameLength = 10;

    BoardWritingIndicator(int userId, BoardIndicatorLayer* layer);

    void initIcon(int userId);
    void initText(int userId);
    void initHideTimer();
    void setHideInterval(int ms) { m_hideTimer.setInterval(ms); }
    // Moves to the writer's latest point and takes the segment's colour.
    void refresh(BoardColor color, const QPointF& pos);

    QString getName() const { return m_name; }
    QColor getColor() const { return m_color; }
    int getColorIndex() const { return m_colorIndex; }
    QPixmap getPixmap() const { return m_pixmap; }

    QRectF rect() const override;
    void draw(QPainter* painter) override;

    // The pen picture of a colour index 1..8; an empty one for any other index.
    static QPixmap penPixmap(int colorIndex);

private:
    const int m_userId;
    QPixmap m_pixmap;
    QString m_name;
    QColor m_color;
    int m_colorIndex = 0;
    QTimer m_hideTimer;
};

}  // namespace Lyn
