/*
 * Turns mouse events into a stroke that exists in three coordinate forms: raw scene points, a path
 * at device scale for painting, and a path in the writing layer's scaled coordinates. A press
 * starts all three, a move extends them and paints the newest piece into the image, and a release
 * goes through clear(), which emits the results before emptying them. The image and its painter
 * live and die as a pair, and when they are absent the points and paths still build up while
 * painting is skipped. draw() then copies the exposed part of the image to the view.
 */
#include "ClassroomWindow/Board/NewWriting/Unit/BoardWritingCanvas.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"

namespace Lyn {

// Zero means not yet determined; the first canvas constructed sets it for all of them.
int BoardWritingCanvas::m_scalingFactor = 0;

namespace {

BoardLayer* indicatorLayerOf(BoardWritingLayer* layer) {
    BoardScene* scene = layer ? layer->getBoardScene() : nullptr;
    return scene ? static_cast<BoardLayer*>(scene->getIndicatorLayer()) : nullptr;
}

// Half up, as the image size wants it.
int roundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

BoardWritingCanvas::BoardWritingCanvas(BoardWritingLayer* layer)
    : BoardLayerObject(false, indicatorLayerOf(layer)), m_writingLayer(layer) {
    // Lets the point list be carried by queued signal connections.
    qRegisterMetaType<QList<QPointF>>();
    m_pen = QPen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    setVisible(false);
    if (m_scalingFactor == 0) {
        const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        // The cast truncates before the clamp: a ratio of 1.5 gives 1, and 3.0 gives 2.
        m_scalingFactor = std::max(1, std::min(2, static_cast<int>(ratio)));
    }
}

BoardWritingCanvas::~BoardWritingCanvas() {
    // The painter must end before its image goes.
    m_painter.reset();
    m_image.reset();
}

void BoardWritingCanvas::show() { setVisible(true); }

// Going through clear() means that hiding in the middle of a stroke still hands that stroke over.
void BoardWritingCanvas::hide() {
    clear();
    setVisible(false);
}

// Ends the stroke, so it doubles as the release handler. The signals must go out before the
// members are reset, since they carry those members. A press without a move leaves a path with
// only a start point, which Qt counts as empty: pathReady is skipped, but sigPathReady still
// carries the single point.
void BoardWritingCanvas::clear() {
    if (!m_currentPath.isEmpty()) emit pathReady(m_currentPath);
    if (!m_points.isEmpty()) emit sigPathReady(m_points);
    m_points.clear();
    m_drawPath = QPainterPath();
    m_currentPath = QPainterPath();
    if (m_image) {
        if (m_painter) {
            // Fill through the open painter: it keeps its pen and hints.
            m_painter->save();
            // Source mode overwrites the pixels; with the default blending, a transparent fill
            // would leave the old stroke in place.
            m_painter->setCompositionMode(QPainter::CompositionMode_Source);
            m_painter->fillRect(m_image->rect(), Qt::transparent);
            m_painter->restore();
        } else {
            m_image->fill(Qt::transparent);
        }
    }
    update();
}

void BoardWritingCanvas::releaseImage() {
    // The painter must end before its image goes.
    m_painter.reset();
    m_image.reset();
    update();
}

void BoardWritingCanvas::setSize(const QSizeF& size) {
    // Qt must hear of a geometry change before rect() starts to return the new size.
    prepareGeometryChange();
    if (size.width() < 0 || size.height() < 0) return;
    if (qFuzzyCompare(size.width(), m_size.width()) && qFuzzyCompare(size.height(), m_size.height())) return;
    m_size = size;
    const bool hadImage = m_image != nullptr;
    m_painter.reset();
    m_image.reset();
    // A canvas that was written on gets its new sheet at once; any other waits for its first stroke.
    if (hadImage) ensureImage();
}

// Does nothing when a sheet exists or the size is still the negative initial one, so callers may
// call it freely.
void BoardWritingCanvas::ensureImage() {
    if (m_image || !hasSize()) return;
    // The size is rounded before scaling, so the sheet covers whole units: a width of 100.5 at
    // scale 2 becomes 101, then 202 pixels.
    const int w = roundHalfUp(roundHalfUp(m_size.width()) * static_cast<double>(m_scalingFactor));
    const int h = roundHalfUp(roundHalfUp(m_size.height()) * static_cast<double>(m_scalingFactor));
    auto image = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    // An image that could not be made, or one with a zero side, is null; the members then stay
    // empty and no painter is opened on it.
    if (image->isNull()) return;
    image->fill(Qt::transparent);
    m_image = std::move(image);
    m_painter = std::make_unique<QPainter>(m_image.get());
    m_painter->setPen(m_pen);
    m_painter->setRenderHint(QPainter::Antialiasing);
}

void BoardWritingCanvas::setOffset(const QPointF& offset) {
    m_offset = offset;
    setPos(offset);
}

void BoardWritingCanvas::setPenWidth(double width) {
    // The painter works in sheet pixels, so the width needs the device scale as well.
    m_pen.setWidthF(TransformXFromStandardReal(width * 10) * m_scalingFactor);
    if (m_painter) m_painter->setPen(m_pen);
}

void BoardWritingCanvas::setPenColor(const QColor& color) {
    m_pen.setColor(color);
    if (m_painter) m_painter->setPen(m_pen);
}

QRectF BoardWritingCanvas::rect() const {
    if (!hasSize()) return QRectF();
    return QRectF(QPointF(0, 0), m_size);
}

void BoardWritingCanvas::draw(QPainter* painter) {
    if (!painter || !m_image) return;
    // Each move repaints a small rectangle: copy only the part of the sheet it exposes.
    QRectF target = rect();
    if (painter->hasClipping()) target &= painter->clipBoundingRect();
    if (target.isEmpty()) return;
    const double s = m_scalingFactor;
    // The target is in item units and the source in sheet pixels: at scale 2, a target at (10, 20)
    // sized 30 x 40 reads from (20, 40) sized 60 x 80.
    painter->drawImage(target, *m_image, QRectF(target.x() * s, target.y() * s, target.width() * s, target.height() * s));
}

void BoardWritingCanvas::handleMousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return;
    if (!m_writingLayer || !m_writingLayer->isRestoring()) ensureImage();
    const QPointF p = event->scenePos();
    m_drawPath = QPainterPath(p * m_scalingFactor);
    m_currentPath = QPainterPath(m_writingLayer ? m_writingLayer->transformToScaled(p) : p);
    m_lastPos = p;
    m_points.clear();
    m_points.append(p);
}

void BoardWritingCanvas::handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!event) return;
    const double s = m_scalingFactor;
    const QPointF cur = event->scenePos() * s;
    const QPointF last = event->lastScenePos() * s;
    if (cur.x() == last.x() && cur.y() == last.y()) return;
    const QPointF curL = m_writingLayer ? m_writingLayer->transformToScaled(event->scenePos()) : event->scenePos();
    const QPointF lastL =
        m_writingLayer ? m_writingLayer->transformToScaled(event->lastScenePos()) : event->lastScenePos();
    m_points.append(event->scenePos());

    QPainterPath seg(m_drawPath.currentPosition());
    // The previous mouse position is the control point and the midpoint is the end, so
    // neighbouring pieces join smoothly. At scale 1, a press at (0, 0) and moves to (10, 0) and
    // (10, 10) give a piece ending at (5, 0), then one with control (10, 0) ending at (10, 5).
    seg.quadTo(last, (cur + last) / 2);
    QPainterPath segL(m_currentPath.currentPosition());
    segL.quadTo(lastL, (curL + lastL) / 2);
    m_drawPath.addPath(seg);
    m_currentPath.addPath(segL);

    // Paths are in scene coordinates, but the sheet begins at the canvas offset. With offset (100,
    // 50) and scale 2, scene point (110, 60) is (220, 120) in the path and lands on pixel (20,
    // 20).
    if (m_painter) m_painter->drawPath(seg.translated(-m_offset.x() * s, -m_offset.y() * s));

    const QPointF prev = m_lastPos;
    const QPointF now = event->scenePos();
    int v = 0;
    if (scene() && !scene()->views().isEmpty()) {
        if (const QScrollBar* bar = scene()->views().first()->verticalScrollBar()) v = bar->value();
    }
    // The margin leaves room for the pen width and the curve: moving from x 50 to 60 repaints from
    // -50 to 260.
    update(QRectF(std::min(prev.x(), now.x()) - 100, std::min(prev.y(), now.y()) - v - 100,
                  std::abs(prev.x() - now.x()) + 300, std::abs(prev.y() - now.y()) + 300));
    m_lastPos = now;
}

void BoardWritingCanvas::handleMouseReleaseEvent(QGraphicsSceneMouseEvent*) { clear(); }

}  // namespace Lyn
