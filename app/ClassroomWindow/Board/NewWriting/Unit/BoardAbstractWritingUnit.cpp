#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

BoardAbstractWritingUnit::BoardAbstractWritingUnit(double penWidth, const QColor& color, quint32 unitId,
                                                   quint32 userId, BoardWritingLayer* layer)
    : BoardLayerObject(true, layer), m_writingLayer(layer), m_unitId(unitId), m_userId(userId) {
    m_pen = QPen(QBrush(color, Qt::SolidPattern), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    setPenWidth(penWidth);
    const bool editable = BoardGlobalData::getInstance()->isEditable(static_cast<int>(userId));
    setFlag(QGraphicsItem::ItemIsMovable, editable);
    setFlag(QGraphicsItem::ItemIsSelectable, editable);
    setFlag(QGraphicsItem::ItemIsFocusable, editable);
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, editable);
}

BoardAbstractWritingUnit::~BoardAbstractWritingUnit() { setCacheMode(QGraphicsItem::NoCache); }

const QPen& BoardAbstractWritingUnit::selectionPen() {
    static const QPen pen(QBrush(QColor(QStringLiteral("#2A3554")), Qt::SolidPattern), 0, Qt::SolidLine,
                          Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

bool BoardAbstractWritingUnit::isEditable() const { return flags() & QGraphicsItem::ItemIsSelectable; }

void BoardAbstractWritingUnit::setPenWidth(double width) {
    m_pen.setWidthF(width);
    const double half = width / 2;
    m_marginLeft = m_marginTop = m_marginRight = m_marginBottom = half;
}

void BoardAbstractWritingUnit::setPenColor(const QColor& color) { m_pen.setColor(color); }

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
    const QRectF bounds = mapRectToScene(rect());
    if (bounds.width() <= kMaxCachedSide && bounds.height() <= kMaxCachedSide) return;
    m_cached = false;
    setCacheMode(QGraphicsItem::NoCache);
}

void BoardAbstractWritingUnit::processRemoving() {
    if (m_writingLayer) m_writingLayer->removeUnit(getUniqueId(), false, false);
}

void BoardAbstractWritingUnit::addPoints(const QPointF& p1, const QPointF& p2, bool update) {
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
