#pragma once

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QVector>

#include "ClassroomWindow/Board/IBoardMouseEventHandler.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

// A vector shape of the board: a type code, a border (width, style, colour) and its points, exactly
// what travels in a shape sync event. Points are in the object layer's units.
class BoardShapeObject : public BoardStandardObject, public IBoardMouseEventHandler {
    Q_OBJECT

public:
    explicit BoardShapeObject(BoardLayer* layer);

    int getType() const { return m_type; }
    void setType(int type) { m_type = type; }
    int getBorderWidth() const;
    // 1 solid, 2 dashed.
    int getBorderStyle() const;
    QColor getBorderColor() const { return m_borderPen.color(); }

    virtual QVector<QPointF> getPoints() const = 0;
    virtual void setPoints(const QVector<QPointF>& points) = 0;
    virtual void setBorderProperties(int width, int style, const QColor& color);
    virtual void prepareBorderPen(const QPen& pen) = 0;
    bool isRemovable() const override;

    // Dash and gap in multiples of the width; empty for widths the table does not know.
    static QVector<qreal> dashPattern(int width);
    // The side of an arrow head for a border width.
    static int arrowHeadSize(int width);

protected:
    // Points from the room or the recognizer: non-finite values and values beyond the board's reach
    // are refused (with a log line) so they never reach the geometry.
    static bool arePointsUsable(const QVector<QPointF>& points);
    const QPen& getBorderPen() const { return m_borderPen; }

private:
    int m_type = 0;
    QPen m_borderPen;
};

}  // namespace Lyn
