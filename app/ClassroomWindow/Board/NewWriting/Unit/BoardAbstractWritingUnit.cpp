#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

BoardAbstractWritingUnit::BoardAbstractWritingUnit(double penWidth, const QColor& color, quint32 unitId,
                                                   quint32 userId, BoardWritingLayer* layer)
    : BoardLayerObject(true, layer),
      m_writingLayer(layer),
      m_unitId(unitId),
      m_userId(userId),
      m_layerToken(layer ? layer->sheetToken() : std::weak_ptr<BoardWritingSheet>()) {
    m_pen = QPen(QBrush(color, Qt::SolidPattern), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    setPenWidth(penWidth);
    // Drawn by the writing layer, from its sheet; the flags go in at once (a peer's segments make many
    // strokes).
    GraphicsItemFlags itemFlags = flags() | QGraphicsItem::ItemHasNoContents;
    if (BoardGlobalData::getInstance()->isEditable(static_cast<int>(userId))) {
        itemFlags |= QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable |
                     QGraphicsItem::ItemSendsGeometryChanges;
    }
    setFlags(itemFlags);
}

BoardAbstractWritingUnit::~BoardAbstractWritingUnit() {
    // Deleted without leaving its scene first: the layer still clears where it was.
    if (scene()) leaveLayer();
    setCacheMode(QGraphicsItem::NoCache);
}

void BoardAbstractWritingUnit::tellLayer() {
    // Out of the scene the stroke shows nowhere; back in, it tells the layer again.
    if (!scene()) return;
    m_changePending = true;
    m_writingLayer->strokeChanged(this);
}

void BoardAbstractWritingUnit::announceOutlineChange() {
    prepareGeometryChange();
    // Told again after the layer's next turn; without a layer every time.
    m_outlineChangeAnnounced = m_writingLayer != nullptr;
}

QRectF BoardAbstractWritingUnit::takeChange() {
    m_changePending = false;
    m_outlineChangeAnnounced = false;
    const QRectF now = isVisible() && scene() ? mapRectToParent(boundingRect()) : QRectF();
    const QRectF area = m_shownArea | now;
    m_shownArea = now;
    return area;
}

void BoardAbstractWritingUnit::leaveLayer() {
    if (m_writingLayer && !m_layerToken.expired()) m_writingLayer->strokeLeft(this, m_shownArea);
    m_shownArea = QRectF();
    m_changePending = false;
}

QVariant BoardAbstractWritingUnit::itemChange(GraphicsItemChange change, const QVariant& value) {
    switch (change) {
        case ItemPositionHasChanged:
        case ItemTransformHasChanged:
        case ItemSelectedHasChanged:
        case ItemOpacityHasChanged:
        case ItemVisibleHasChanged:
        case ItemZValueHasChanged:
            changed();
            break;
        case ItemSceneHasChanged:
            if (value.value<QGraphicsScene*>()) changed();
            break;
        case ItemSceneChange:
            if (scene() && !value.value<QGraphicsScene*>()) leaveLayer();
            break;
        default:
            break;
    }
    return BoardLayerObject::itemChange(change, value);
}

const QPen& BoardAbstractWritingUnit::selectionPen() {
    static const QPen pen(QBrush(QColor(QStringLiteral("#2A3554")), Qt::SolidPattern), 0, Qt::SolidLine,
                          Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

bool BoardAbstractWritingUnit::isEditable() const { return flags() & QGraphicsItem::ItemIsSelectable; }

void BoardAbstractWritingUnit::applyPenWidth(double width) {
    m_penWidth = width;
    m_pen.setWidthF(width);
    const double half = width / 2;
    m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = half;
    changed();
}

void BoardAbstractWritingUnit::setPenColor(const QColor& color) {
    m_pen.setColor(color);
    changed();
}

QRectF BoardAbstractWritingUnit::rect() const {
    const QRectF bounds = outlineBounds();
    return QRectF(bounds.x() - m_marginLeft, bounds.y() - m_marginTop, bounds.width() + m_marginLeft + m_marginRight,
                  bounds.height() + m_marginTop + m_marginBottom);
}

QPainterPath BoardAbstractWritingUnit::shape() const {
    if (isSelected()) {
        QPainterPath frame;
        frame.addRect(rect());
        return frame;
    }
    // The ink itself, not the path's fill: an open path encloses nothing, so a click on a straight
    // stroke would never hit it.
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1.0, m_pen.widthF()));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(outline());
}

void BoardAbstractWritingUnit::draw(QPainter* painter) {
    if (!painter) return;
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline());
    if (isSelected()) {
        QPen dashed = selectionPen();
        dashed.setStyle(Qt::DashLine);
        painter->setPen(dashed);
        painter->drawRect(rect());
    }
}

namespace {
// Room made for a stroke's segments when its first one comes.
constexpr int kFirstSegments = 16;
// A stroke larger than this (scene units, either side) is drawn uncached: a peer's record far off the
// board would otherwise ask for a cache image of any size.
constexpr double kMaxCachedSide = 8192;
}  // namespace

void BoardAbstractWritingUnit::squeeze() {
    m_cached = false;
    setCacheMode(QGraphicsItem::NoCache);
}

void BoardAbstractWritingUnit::unsqueeze() {
    m_cached = true;
    limitCache();
    if (m_cached) setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void BoardAbstractWritingUnit::limitCache() {
    if (!m_cached) return;
    // Only the size counts. A stroke has no transform of its own (it moves by its position) and the
    // writing layer only scales (BoardLayer::fit): its scene extent is its own times the layer's scale,
    // with no mapping for every segment.
    const QRectF own = BoardAbstractWritingUnit::rect();
    const QSizeF size = m_writingLayer ? QSizeF(own.width() * std::abs(m_writingLayer->getScaleX()),
                                                own.height() * std::abs(m_writingLayer->getScaleY()))
                                       : mapRectToScene(own).size();
    if (size.width() <= kMaxCachedSide && size.height() <= kMaxCachedSide) return;
    m_cached = false;
    setCacheMode(QGraphicsItem::NoCache);
}

void BoardAbstractWritingUnit::processRemoving() {
    if (m_writingLayer) m_writingLayer->removeUnit(getUniqueId(), false, false);
}

void BoardAbstractWritingUnit::addPoints(const QPointF& p1, const QPointF& p2, bool update) {
    // Strokes run to tens of segments: room for a few at once instead of growing one by one.
    if (m_segments.isEmpty()) m_segments.reserve(kFirstSegments);
    m_segments.append(QLineF(p1, p2));
    if (!m_writingLayer) {
        doAddPoints(p1, p2, update);
        limitCache();
        return;
    }
    doAddPoints(m_writingLayer->transformToScaled(p1), m_writingLayer->transformToScaled(p2), update);
    limitCache();
}

void BoardAbstractWritingUnit::doUpdatePos() {
    if (pos() == QPointF(0, 0) || !isEditable() || !m_writingLayer) return;
    const QPointF offset = m_writingLayer->mapToScene(pos());
    QList<QLineF> moved;
    moved.reserve(m_segments.size());
    for (const QLineF& segment : qAsConst(m_segments)) moved.append(segment.translated(offset));
    Ruv::ruv_log_out(QStringLiteral("TEST_WB sigRestRequested"), QString::fromLatin1(Q_FUNC_INFO),
                     QStringLiteral("ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit"),
                     QString::number(__LINE__), Ruv::LOG_LEVEL_INFO);
    emit sigRestRequested(getUniqueId(), m_unitId, m_userId, QList<QList<QLineF>>{moved}, true);
}

void BoardAbstractWritingUnit::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    auto* boardScene = qobject_cast<BoardScene*>(scene());
    if (boardScene && boardScene->getAction() == ActionText) {
        event->ignore();
        return;
    }
    BoardLayerObject::mousePressEvent(event);
}

}  // namespace Lyn
