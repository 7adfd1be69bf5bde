#pragma once

#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <memory>

#include "ClassroomWindow/Board/IBoardMouseEventHandler.h"
#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"

class QImage;
class QPainter;

namespace Lyn {

class BoardWritingLayer;

// The live sheet of a mouse stroke: while the button is held the stroke is painted into an image at
// device resolution, one quadratic piece per move, so the view never re-renders a growing path. On
// release it hands the stroke's points to the writing layer, which builds the stroke unit once. The
// image is made on the first stroke: a class holds a board per courseware, and most are never written
// on by hand. It goes again when the board is squeezed or hidden, and a stroke the layer writes again
// (a moved stroke) makes none: nobody watches it being drawn.
class BoardWritingCanvas : public BoardLayerObject, public IBoardMouseEventHandler {
    Q_OBJECT

public:
    explicit BoardWritingCanvas(BoardWritingLayer* layer);
    ~BoardWritingCanvas() override;

    void show();
    void hide();
    void clear();
    // Drops the sheet (its memory goes); the next stroke makes it again. A stroke in progress keeps its
    // points and is still handed over on release.
    void releaseImage();

    void setSize(const QSizeF& size);
    QSizeF getSize() const { return m_size; }
    void setOffset(const QPointF& offset);
    QPointF getOffset() const { return m_offset; }
    void setPenWidth(double width);
    void setPenColor(const QColor& color);
    QPen getPen() const { return m_pen; }
    QPainterPath getCurrentPath() const { return m_currentPath; }
    // The sheet at device resolution; null until the first stroke, and after a release.
    const QImage* getImage() const { return m_image.get(); }

    QRectF rect() const override;
    void draw(QPainter* painter) override;

    void handleMousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    // The device scale of every canvas: the application's pixel ratio cut to an integer, 1 or 2.
    static int getScalingFactor() { return m_scalingFactor; }

signals:
    void pathReady(const QPainterPath& path);
    void sigPathReady(const QList<QPointF>& points);

private:
    bool hasSize() const { return m_size.width() >= 0 && m_size.height() >= 0; }
    // Makes the sheet for the current size when there is none.
    void ensureImage();

    BoardWritingLayer* const m_writingLayer;
    QPen m_pen;
    QSizeF m_size = QSizeF(-1, -1);
    QPointF m_offset = QPointF(0, 0);
    std::unique_ptr<QImage> m_image;
    std::unique_ptr<QPainter> m_painter;
    QPointF m_lastPos;
    QPainterPath m_drawPath;
    QPainterPath m_currentPath;
    QList<QPointF> m_points;

    static int m_scalingFactor;
};

}  // namespace Lyn

Q_DECLARE_METATYPE(QList<QPointF>)
