#pragma once

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QVector>
#include <limits>
#include <memory>

#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"

namespace Lyn {

class BoardWritingLayer;
class BoardWritingSheet;

// One freehand stroke: its pen, its segments in scene coordinates, its writer's ids and the outline the
// subclass builds in layer units. A dragged stroke asks to be written again at its new place instead
// of being shifted, so the room sees an erase and fresh segments. Its writing layer draws it (the item
// has no contents of its own): every change of its look is told to the layer.
class BoardAbstractWritingUnit : public BoardLayerObject {
    Q_OBJECT

public:
    BoardAbstractWritingUnit(double penWidth, const QColor& color, quint32 unitId, quint32 userId,
                             BoardWritingLayer* layer);
    ~BoardAbstractWritingUnit() override;

    virtual QPainterPath outline() const = 0;
    // The outline's bounding rectangle; the kinds keep it as they grow instead of measuring the
    // whole path again for every segment.
    virtual QRectF outlineBounds() const { return outline().boundingRect(); }
    virtual void doAddPoints(const QPointF& p1, const QPointF& p2, bool update) = 0;

    QRectF rect() const override;
    void draw(QPainter* painter) override;
    void squeeze() override;
    void unsqueeze() override;
    void processRemoving() override;
    bool isRemovable() const override { return isEditable(); }
    QPainterPath shape() const override;

    bool isEditable() const;
    quint32 getUnitId() const { return m_unitId; }
    quint32 getUserId() const { return m_userId; }
    quint64 getUniqueId() const { return makeUniqueId(m_unitId, m_userId); }
    static quint64 makeUniqueId(quint32 unitId, quint32 userId) {
        return (static_cast<quint64>(unitId) << 32) | userId;
    }

    QPen getPen() const { return m_pen; }
    double getPenWidth() const { return m_pen.widthF(); }
    QColor getPenColor() const { return m_pen.color(); }
    // Peers send the width with every segment: the same width changes nothing.
    void setPenWidth(double width) {
        if (width != m_penWidth) applyPenWidth(width);
    }
    void setPenColor(const QColor& color);
    // Pressure does not change the look of a stroke.
    void setPenColorAlpha(double) {}
    BoardWritingLayer* getWritingLayer() const { return m_writingLayer; }
    const QVector<QLineF>& getSegments() const { return m_segments; }

    // Scene points: the segment is kept as it is and drawn in layer units.
    void addPoints(const QPointF& p1, const QPointF& p2, bool update);
    // After a drag: asks for the stroke to be written again where it now lies.
    void doUpdatePos();

    // The dashed frame of selected strokes.
    static const QPen& selectionPen();

    // For the writing layer: the area (layer units) the stroke's pixels left since the last call and
    // the area they cover now, as one rectangle; the stroke is drawn at `area` on the layer's sheet.
    QRectF takeChange();
    void noteShown(const QRectF& area) { m_shownArea |= area; }

signals:
    void sigRestRequested(quint64 uniqueId, quint32 unitId, quint32 creatorId, QList<QList<QLineF>> objList,
                          bool need_selected);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // Drops the device cache once the stroke outgrows what a cache image can hold.
    void limitCache();
    // The look changed: the writing layer shows it at its next turn.
    void changed() {
        if (!m_changePending && m_writingLayer) tellLayer();
    }
    // Before the outline's bounds grow. The board's scene keeps no item index, so Qt needs to hear of
    // new bounds once before the next repaint: a stroke growing by many segments in one turn of the
    // event loop says so once.
    void prepareOutlineChange() {
        if (!m_outlineChangeAnnounced) announceOutlineChange();
    }

private:
    BoardWritingLayer* const m_writingLayer;
    QPen m_pen;
    // The pen's width, kept beside it: compared for every segment a peer sends.
    double m_penWidth = std::numeric_limits<double>::quiet_NaN();
    double m_marginLeft = 0;
    double m_marginTop = 0;
    double m_marginRight = 0;
    double m_marginBottom = 0;
    QVector<QLineF> m_segments;
    const quint32 m_unitId;
    const quint32 m_userId;
    bool m_cached = false;
    // Expires with the layer's end, after which a stroke going away has nobody to tell.
    const std::weak_ptr<BoardWritingSheet> m_layerToken;
    // Where the stroke's pixels may lie on the layer's sheet (layer units).
    QRectF m_shownArea;
    bool m_changePending = false;
    bool m_outlineChangeAnnounced = false;

    void applyPenWidth(double width);
    void tellLayer();
    void announceOutlineChange();
    void leaveLayer();
};

}  // namespace Lyn

Q_DECLARE_METATYPE(QList<QLineF>)
Q_DECLARE_METATYPE(QList<QList<QLineF>>)
