/*
 * Collects the handwriting of the board: pen events, mouse events and segments from peers become
 * writing units, kept in m_units by an id made of unit and user. At most one pen stroke and one
 * mouse stroke are active at a time, and the pen takes precedence. Local input is also emitted
 * segment by segment through writed, while removals go out through erased. Changed strokes are
 * gathered and flushed together into a sheet, from which the board's viewport is painted. When the
 * writer pauses in mid-stroke, a timer lets the recognizer replace the stroke with a shape object.
 * Moved strokes are erased and written again through the mouse handlers.
 */
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"

#include <QDateTime>
#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardPlainWritingUnit.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardSmoothWritingUnit.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardWritingCanvas.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Board/Shape/BoardArrowShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardCircleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardLineShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardPolylineShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardRectangleShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardShape.h"
#include "ClassroomWindow/Canvas/Recognizer/Recognizer.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

// Zero means no override; a value above zero replaces the interval the next time createRecognizer
// makes a timer.
int BoardWritingLayer::m_recognizeIntervalOverride = 0;

namespace {

constexpr double kDefaultWidth = 2.0;
// Wider than any width step: what a width beyond it is taken as before it goes to the nearest step.
constexpr int kLargestWidth = 1000;
constexpr double kEraserSide = 25;
constexpr double kImageMargin = 25;
// Pen samples that move no farther than this leave the recognition timer running, so a pen held
// almost still counts as a pause.
constexpr double kRestartDistance = 1.0;
constexpr int kRecognizeIntervalMs = 300;
constexpr int kRecognizeIntervalAITestMs = 1000;
// Device pixels a stroke may paint past its bounding rectangle (antialiased edge, selection frame).
constexpr double kEdgeReach = 2;
// Changed strokes up to this many ask for their own repaints; more ask for one around them all.
constexpr int kSeparateRepaints = 32;

// Peers' widths of 0 (or garbage below) draw as a thin line instead of nothing.
double usableWidth(double width) { return width > 0 && std::isfinite(width) ? width : kDefaultWidth; }

// Widths travel as steps: the nearest step is what every receiver draws, so the sender draws it too.
int travellingWidth(double width) {
    // Brings the width into 1 to kLargestWidth before the step is chosen: 2.7 is cut to 2, 0.4 is
    // cut to 0 and raised to 1, while 5000, infinity and NaN all become 1000. The limit is tested
    // before the cast because converting a double that does not fit into an int is undefined.
    const int whole = std::isfinite(width) && width < kLargestWidth ? static_cast<int>(width) : kLargestWidth;
    return castFromStandard(castToStandard(std::max(1, whole)));
}

// The folder entry must stay one level below the test folder.
bool isPlainFolderName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Fills in the caller's event and returns its address, so the event must outlive the handler call.
// As in Qt's own events, a move names no button that caused it but keeps the left one held, and a
// release has none held any more. Scene and item positions are set alike.
QGraphicsSceneMouseEvent* makeMouse(QGraphicsSceneMouseEvent& event, const QPointF& last, const QPointF& now) {
    event.setButton(event.type() == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(event.type() == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setLastScenePos(last);
    event.setScenePos(now);
    event.setPos(now);
    event.setLastPos(last);
    return &event;
}

}  // namespace

BoardWritingLayer::BoardWritingLayer(BoardScene* scene)
    : BoardLayer(true, scene), m_sheet(std::make_shared<BoardWritingSheet>()) {
    // The layer draws its strokes (from its sheet); the exposed part comes with the style option.
    setFlag(QGraphicsItem::ItemHasNoContents, false);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    createRecognizer();
    // Waits for the event loop before asking for the view, so construction can finish first. With
    // the layer as context, the call is dropped if the layer is gone by then.
    QTimer::singleShot(0, this, [this]() {
        BoardView* view = getBoardView();
        if (!view) return;
        if (view->isReady()) {
            createCanvas();
        } else {
            connect(view, &BoardView::ready, this, &BoardWritingLayer::createCanvas, Qt::UniqueConnection);
        }
    });
}

BoardWritingLayer::~BoardWritingLayer() { destroyRecognizer(); }

// Strokes may reach past the board's rectangle; m_strokeExtent, grown in flushStrokes, keeps the
// scene from cutting them off.
QRectF BoardWritingLayer::boundingRect() const { return rect() | m_strokeExtent; }

void BoardWritingLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    if (!painter) return;
    const QRectF exposed = option ? option->exposedRect : boundingRect();
    const BoardView* view = getBoardView();
    // The sheet holds what the board's own viewport shows; any other painting (a picture of the scene, a
    // print) draws the strokes directly.
    if (view && widget && widget == view->viewport() && painter->device() == widget) {
        // Pending changes must reach the sheet before it paints, or it would show those strokes as
        // they were.
        flushStrokes();
        const auto draw = [this, widget](std::vector<BoardWritingSheet::Target>& targets) {
            drawStrokes(targets, widget, true);
        };
        // When the sheet declines, painting goes on below and draws the strokes directly.
        if (m_sheet->paint(painter, exposed, draw)) return;
    }
    // Strokes just outside the exposed part may reach into it with their edges.
    const QTransform toDevice = painter->worldTransform();
    // With a transform that cannot be inverted the exposed part cannot be mapped back, so the
    // whole layer is taken.
    QRectF area = boundingRect();
    if (toDevice.isInvertible()) {
        // The margin is added in device pixels and then mapped back, so it stays the same on
        // screen at any zoom: at a scale of 2, the 2 pixels become 1 unit of the layer.
        const QRectF reached = toDevice.mapRect(exposed).adjusted(-kEdgeReach, -kEdgeReach, kEdgeReach, kEdgeReach);
        area = toDevice.inverted().mapRect(reached);
    }
    std::vector<BoardWritingSheet::Target> direct;
    direct.emplace_back(painter, area);
    drawStrokes(direct, widget, false);
}

// Paints the strokes into one or more targets in a single walk over the children. The union of the
// target areas rules a stroke out early, and each target's own area is then tested separately.
void BoardWritingLayer::drawStrokes(std::vector<BoardWritingSheet::Target>& targets, QWidget* widget, bool onSheet) {
    QRectF reach;
    for (const BoardWritingSheet::Target& target : targets) reach |= target.area();
    if (reach.isEmpty()) return;
    QStyleOptionGraphicsItem option;
    for (QGraphicsItem* child : childItems()) {
        auto* unit = dynamic_cast<BoardAbstractWritingUnit*>(child);
        if (!unit || !unit->isVisible()) continue;
        const QRectF bounds = unit->mapRectToParent(unit->boundingRect());
        if (!bounds.intersects(reach)) continue;
        const QTransform toLayer = unit->itemTransform(this);
        // The stroke is given its whole bounds as exposed, not the part inside the target, since
        // one option serves all targets.
        option.exposedRect = unit->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        option.state = unit->isSelected() ? QStyle::State_Selected : QStyle::State_None;
        for (BoardWritingSheet::Target& target : targets) {
            if (!bounds.intersects(target.area())) continue;
            QPainter* painter = target.painter();
            if (!painter) continue;
            const QTransform base = painter->worldTransform();
            painter->save();
            // Qt applies the left matrix first: stroke coordinates go to the layer, then through
            // whatever transform the target already had.
            painter->setWorldTransform(toLayer * base);
            painter->setOpacity(unit->effectiveOpacity());
            unit->paint(painter, &option, widget);
            painter->restore();
        }
        // Noted for the sheet alone: a picture or a print changes nothing in what the viewport
        // shows.
        if (onSheet) unit->noteShown(bounds);
    }
}

void BoardWritingLayer::resetSheet() {
    m_sheet->reset();
    update();
}

void BoardWritingLayer::squeeze() { squeezeSheets(); }

// Unlike resetSheet, this asks for no repaint.
void BoardWritingLayer::squeezeSheets() {
    m_sheet->reset();
    if (m_canvas) m_canvas->releaseImage();
}

// Queues a stroke for the next flush. However many strokes change before the event loop runs
// again, m_flushQueued lets one queued call serve them all. The list holds bare pointers, so a
// stroke that goes away has to leave it through strokeLeft first.
void BoardWritingLayer::strokeChanged(BoardAbstractWritingUnit* unit) {
    m_changedStrokes.append(unit);
    if (m_flushQueued) return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(
        this, [this]() { flushStrokes(); }, Qt::QueuedConnection);
}

void BoardWritingLayer::strokeLeft(BoardAbstractWritingUnit* unit, const QRectF& area) {
    m_changedStrokes.removeOne(unit);
    if (area.isEmpty()) return;
    // The stroke is no longer there to report its own area, so the place it leaves is invalidated
    // and repainted from the rectangle passed in.
    m_sheet->invalidate(area);
    if (QGraphicsScene* graphics = scene()) graphics->update(mapRectToScene(area));
}

void BoardWritingLayer::flushStrokes() {
    // Lowered before the work, so a change reported during the flush queues a new one. The list is
    // moved out for the same reason: such a change lands in the fresh list and not in the one
    // being walked. A queued call that finds the list already emptied by paint returns at once.
    m_flushQueued = false;
    if (m_changedStrokes.isEmpty()) return;
    const QVector<BoardAbstractWritingUnit*> changed = std::move(m_changedStrokes);
    m_changedStrokes = QVector<BoardAbstractWritingUnit*>();
    // Many strokes at once (a class joined, a board loaded) repaint the area around them all: the view
    // would otherwise gather thousands of small rectangles.
    const bool many = changed.size() > kSeparateRepaints;
    QRectF all;
    QGraphicsScene* graphics = scene();
    for (BoardAbstractWritingUnit* unit : changed) {
        const QRectF area = unit->takeChange();
        if (area.isEmpty()) continue;
        // The extent only grows here. Qt needs prepareGeometryChange before boundingRect() returns
        // something new, or its index keeps the old rectangle.
        if (!boundingRect().contains(area)) {
            prepareGeometryChange();
            m_strokeExtent |= area;
        }
        // The sheet gets each area by itself even when the scene repaint is joined, so it does not
        // lose the untouched parts in between.
        m_sheet->invalidate(area);
        if (many) {
            all |= area;
        } else if (graphics) {
            graphics->update(mapRectToScene(area));
        }
    }
    if (many && graphics && !all.isEmpty()) graphics->update(mapRectToScene(all));
}

void BoardWritingLayer::createCanvas() {
    // Paged boards announce ready on every page count; one canvas serves them all.
    if (m_canvas) return;
    BoardView* view = getBoardView();
    if (!view) return;
    BoardGlobalData* data = BoardGlobalData::getInstance();
    m_canvas = new BoardWritingCanvas(this);
    m_canvas->setSize(QSizeF(view->getViewportSize()));
    // Keeps the canvas above sibling strokes with a lower z value, so the stroke being drawn is
    // seen on top.
    m_canvas->setZValue(10000);
    m_canvas->setOffset(QPointF(0, view->getVerticalScrollBarPosition()));
    m_canvas->setPenWidth(data->getWritingWidth());
    m_canvas->setPenColor(data->getWritingColor());
    // The canvas hands over the finished points of a mouse stroke here; the unit stays without
    // them until then.
    connect(m_canvas, &BoardWritingCanvas::sigPathReady, this, &BoardWritingLayer::buildSmoothWritingUnit2);
    // The canvas is the context of these connections, so they end together with it and the
    // captured layer is not called for a canvas that is gone.
    connect(data, &BoardGlobalData::writingWidthChanged, m_canvas,
            [this]() { m_canvas->setPenWidth(BoardGlobalData::getInstance()->getWritingWidth()); });
    connect(data, &BoardGlobalData::writingColorChanged, m_canvas,
            [this]() { m_canvas->setPenColor(BoardGlobalData::getInstance()->getWritingColor()); });
    m_canvas->show();
    connect(view, &BoardView::yOffsetChanged, m_canvas, [this](int y) { m_canvas->setOffset(QPointF(0, y)); });
}

void BoardWritingLayer::fit() {
    BoardLayer::fit();
    // Before the canvas exists there is nothing to adjust; createCanvas reads the size, width and
    // color itself.
    if (!m_canvas) return;
    if (BoardView* view = getBoardView()) m_canvas->setSize(QSizeF(view->getViewportSize()));
    BoardGlobalData* data = BoardGlobalData::getInstance();
    m_canvas->setPenWidth(data->getWritingWidth());
    m_canvas->setPenColor(data->getWritingColor());
}

void BoardWritingLayer::setAllOperable(bool operable) {
    if (operable) {
        // May create nothing: createRecognizer checks the user's rights again.
        createRecognizer();
    } else {
        destroyRecognizer();
    }
}

void BoardWritingLayer::setPenOperable(bool) {}

void BoardWritingLayer::prepare() {
    m_prepared = true;
    if (m_canvas) m_canvas->show();
}

void BoardWritingLayer::unprepare() {
    m_prepared = false;
    // The canvas hands over a mouse stroke in progress before the stroke is forgotten.
    if (m_canvas) m_canvas->hide();
    m_penUnit = nullptr;
    m_mouseUnit = nullptr;
    // Has to follow the clearing of m_penUnit, because nothing is replayed while a pen stroke is
    // active.
    replayDeferredRests();
}

void BoardWritingLayer::addUnit(BoardAbstractWritingUnit* unit) {
    connect(unit, &BoardAbstractWritingUnit::sigRestRequested, this, &BoardWritingLayer::doRestRequested);
    m_units.insert(unit->getUniqueId(), unit);
}

BoardAbstractWritingUnit* BoardWritingLayer::getActiveUnit() const { return m_penUnit ? m_penUnit : m_mouseUnit; }

// The two kinds keep their ink in different places: a pen stroke has its own outline, while a
// mouse stroke in progress lives in the canvas.
QPainterPath BoardWritingLayer::getActivePath() const {
    if (m_penUnit) return m_penUnit->outline();
    if (m_mouseUnit && m_canvas) return m_canvas->getCurrentPath();
    return QPainterPath();
}

void BoardWritingLayer::handlePenEvent(const PenEvent* event) {
    if (!event) return;
    BoardGlobalData* data = BoardGlobalData::getInstance();
    switch (event->getAction()) {
        case PenEvent::PenDown: {
            // A second down during a stroke is ignored; the running stroke goes on.
            if (m_penUnit) return;
            auto* unit = new BoardPlainWritingUnit(kDefaultWidth, data->getWritingColor(),
                                                   static_cast<quint32>(data->newUnitId()),
                                                   static_cast<quint32>(data->getUserId()), this);
            m_penUnit = unit;
            connect(unit, &BoardAbstractWritingUnit::sigRestRequested, this, &BoardWritingLayer::doRestRequested);
            // The down sample carries no place (the canvas posts it at the origin): the stroke begins at
            // its first written sample, or it would reach out to the view's corner.
            unit->setVisible(true);
            m_units.insert(unit->getUniqueId(), unit);
            return;
        }
        case PenEvent::PenWriting: {
            if (!m_penUnit) return;
            // The pen's own width scales the chosen standard width. The same product is drawn here
            // and sent in the record, with FlagPenWidth telling the receiver how to read it.
            const double width = event->getWidth() * castToStandard(data->getWritingWidth());
            m_penUnit->setPenWidth(width);
            m_penUnit->setPenColorAlpha(event->getPressure());
            m_penUnit->addPoints(event->getPoint1(), event->getPoint2(), true);
            BoardWritingData record;
            record.flags = BoardWritingData::FlagPenWidth;
            record.width = width;
            // Read back from the unit after the pressure was applied as alpha, not taken from the
            // global color.
            record.color = m_penUnit->getPenColor();
            record.unitId = m_penUnit->getUnitId();
            record.userId = m_penUnit->getUserId();
            record.point1 = event->getPoint1();
            record.point2 = event->getPoint2();
            emit writed(record);
            if (event->getDistance() > kRestartDistance) restartRecognizeTimer();
            return;
        }
        case PenEvent::PenHovering: {
            BoardWritingData record;
            record.flags = BoardWritingData::FlagPenWidth | BoardWritingData::FlagHover;
            record.width = event->getWidth() * castToStandard(data->getWritingWidth());
            record.color = data->getWritingColor();
            // Hovering belongs to no stroke, so no unit id is used up.
            record.unitId = 0;
            record.userId = static_cast<quint32>(data->getUserId());
            record.point1 = event->getPoint1();
            record.point2 = event->getPoint2();
            emit writed(record);
            return;
        }
        case PenEvent::PenUp: {
            if (m_penUnit) {
                // The image and the signal come before m_penUnit is cleared, because
                // outputWritingImage finds its stroke through that pointer.
                outputWritingImage();
                BoardAbstractWritingUnit* unit = m_penUnit;
                const quint64 id = unit->getUniqueId();
                emit sigWriteFinished(static_cast<qint64>(id), m_restoring);
                m_penUnit = nullptr;
                stopRecognizeTimer();
                // A touch without a written sample drew nothing and sent nothing: its empty unit goes quietly.
                if (unit->getSegments().isEmpty() && m_units.value(id) == unit) {
                    m_units.remove(id);
                    unit->destroy();
                }
            }
            // Runs even without a pen stroke: recognition or a peer's erase may have taken it in
            // mid-stroke while moved strokes were waiting.
            replayDeferredRests();
            return;
        }
        default:
            return;
    }
}

void BoardWritingLayer::handleMousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A press during a running stroke of either kind starts nothing, which is why doRestRequested
    // has to put off its work while the pen is writing.
    if (!event || m_penUnit || m_mouseUnit) return;
    if (m_canvas) m_canvas->handleMousePressEvent(event);
    BoardGlobalData* data = BoardGlobalData::getInstance();
    // The unit supplies the id, width and color for the records from the start, while the canvas
    // shows the line until its points are handed over.
    auto* unit = new BoardSmoothWritingUnit(data->getWritingWidth(), data->getWritingColor(),
                                            static_cast<quint32>(data->newUnitId()),
                                            static_cast<quint32>(data->getUserId()), this);
    m_mouseUnit = unit;
    addUnit(unit);
}

void BoardWritingLayer::handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!event || m_penUnit || !m_mouseUnit) return;
    if (m_canvas) m_canvas->handleMouseMoveEvent(event);
    BoardWritingData record;
    record.flags = BoardWritingData::FlagSmooth;
    record.width = m_mouseUnit->getPenWidth();
    record.color = m_mouseUnit->getPenColor();
    record.unitId = m_mouseUnit->getUnitId();
    record.userId = m_mouseUnit->getUserId();
    record.point1 = event->lastScenePos();
    record.point2 = event->scenePos();
    emit writed(record);
    // Each mouse move restarts the countdown, whatever its length; the pen has a minimum distance
    // instead.
    restartRecognizeTimer();
}

void BoardWritingLayer::handleMouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    // A release always ends its mouse stroke, also when it falls into a pen stroke: otherwise the
    // stroke would hang on until some later release.
    if (!event || !m_mouseUnit) return;
    outputWritingImage();
    emit sigWriteFinished(static_cast<qint64>(m_mouseUnit->getUniqueId()), m_restoring);
    // The canvas delivers its points into m_mouseUnit through buildSmoothWritingUnit2, so the
    // pointer may be cleared only after this call. The image is written earlier, while the canvas
    // still has the path.
    if (m_canvas) m_canvas->handleMouseReleaseEvent(event);
    m_mouseUnit = nullptr;
    // Both kinds of stroke share one timer; a pen stroke still in progress keeps it.
    if (!m_penUnit) stopRecognizeTimer();
}

void BoardWritingLayer::buildSmoothWritingUnit2(const QList<QPointF>& points) {
    auto* unit = qobject_cast<BoardSmoothWritingUnit*>(m_mouseUnit);
    // Points that arrive with no smooth mouse stroke active are dropped.
    if (!unit) return;
    unit->setPoints(points);
    unit->setVisible(true);
}

void BoardWritingLayer::buildSmoothWritingUnit(const QPainterPath& path) {
    auto* unit = qobject_cast<BoardSmoothWritingUnit*>(m_mouseUnit);
    if (!unit) return;
    unit->setPath(path);
    unit->setVisible(true);
}

void BoardWritingLayer::addData(const BoardWritingData& data) {
    const quint64 key = BoardAbstractWritingUnit::makeUniqueId(data.unitId, data.userId);
    // Segments can still arrive for a stroke that was already removed; without this test they
    // would bring it back as a new unit.
    if (!m_removedIds.isEmpty() && m_removedIds.contains(key)) return;
    const double width = usableWidth(data.width);
    BoardAbstractWritingUnit* unit = m_units.value(key, nullptr);
    const bool created = unit == nullptr;
    if (created) {
        // The flag of the first segment settles the kind of unit; later segments with the same id
        // are added to it whatever their flag says.
        if (data.flags & BoardWritingData::FlagSmooth) {
            unit = new BoardSmoothWritingUnit(width, data.color, data.unitId, data.userId, this);
        } else {
            unit = new BoardPlainWritingUnit(width, data.color, data.unitId, data.userId, this);
        }
        addUnit(unit);
    }
    unit->setPenWidth(width);
    unit->addPoints(data.point1, data.point2, true);
    if (created) unit->setVisible(true);
}

// Takes a stroke off the board and remembers its id so that addData ignores late segments. Returns
// false for an id that is not registered. An active stroke can be removed too: its pointer is
// cleared, and the rest of that gesture draws nothing until the next press or pen down. With quiet
// set, erased is not emitted.
bool BoardWritingLayer::removeUnit(quint64 uniqueId, bool quiet, bool isGroup) {
    BoardAbstractWritingUnit* unit = m_units.take(uniqueId);
    if (!unit) return false;
    unit->destroy();
    m_removedIds.insert(uniqueId);
    if (unit == m_penUnit) m_penUnit = nullptr;
    if (unit == m_mouseUnit) {
        m_mouseUnit = nullptr;
        // The ink of an unfinished mouse stroke is in the canvas, so it has to be wiped there as
        // well.
        if (m_canvas) m_canvas->clear();
    }
    if (!quiet) emit erased(static_cast<qint64>(uniqueId), isGroup);
    return true;
}

void BoardWritingLayer::erase(const QPointF& scenePos) {
    QGraphicsScene* graphics = scene();
    if (!graphics) return;
    const QList<QGraphicsItem*> hits = graphics->items(QRectF(scenePos, QSizeF(kEraserSide, kEraserSide)),
                                                       Qt::IntersectsItemShape, Qt::DescendingOrder);
    for (QGraphicsItem* item : hits) {
        auto* unit = qobject_cast<BoardAbstractWritingUnit*>(item->toGraphicsObject());
        // The hit test returns whatever lies in the square, so shapes, the canvas, strokes that
        // may not be edited and units not registered here are passed over. Overlapping strokes all
        // go in one call.
        if (!unit || !unit->isEditable() || !m_units.contains(unit->getUniqueId())) continue;
        removeUnit(unit->getUniqueId(), false, false);
    }
}

void BoardWritingLayer::doRestRequested(quint64 uniqueId, quint32 unitId, quint32 creatorId,
                                        QList<QList<QLineF>> objList, bool need_selected) {
    const RestRequest request{uniqueId, unitId, creatorId, objList, need_selected};
    // During a pen stroke the mouse path is closed; the moved stroke is written at pen-up instead
    // of being erased and lost.
    if (m_penUnit) {
        m_deferredRests.append(request);
        return;
    }
    runRestRequest(request);
}

void BoardWritingLayer::replayDeferredRests() {
    if (m_penUnit || m_deferredRests.isEmpty()) return;
    const QList<RestRequest> pending = m_deferredRests;
    // Copied and cleared before the loop, so a request deferred during the replay is kept for the
    // next one.
    m_deferredRests.clear();
    for (const RestRequest& request : pending) {
        // A stroke removed while it waited (a peer's erase) stays removed.
        if (!m_units.contains(request.uniqueId)) continue;
        runRestRequest(request);
    }
}

// Replaces a moved stroke by erasing it and writing its lines again through the mouse handlers, so
// each list of lines gets a new id and is sent out like a stroke drawn by hand. The handlers read
// the global color and width, so these are lent the old stroke's values and put back at the end.
// m_restoring tells the listeners of sigWriteFinished that nobody drew this.
void BoardWritingLayer::runRestRequest(const RestRequest& request) {
    BoardGlobalData* data = BoardGlobalData::getInstance();
    m_restoring = true;
    const QColor color = data->getWritingColor();
    const int width = data->getWritingWidth();
    // Color and width must be read before removeUnit takes the stroke away.
    if (BoardAbstractWritingUnit* unit = m_units.value(request.uniqueId, nullptr)) {
        data->setWritingColor(unit->getPenColor());
        // Written again as a mouse stroke, whose width goes out as a step: drawn here at that step too.
        data->setWritingWidth(travellingWidth(unit->getPenWidth()));
    }
    // Not quiet, so the old stroke is erased for the listeners before the new ones are written.
    // With an empty list of lines this amounts to a plain erase.
    removeUnit(request.uniqueId, false, true);
    if (!request.objList.isEmpty()) {
        Ruv::ruv_log_out(QStringLiteral("objList.count()=%1").arg(request.objList.count()),
                         QString::fromLatin1(Q_FUNC_INFO),
                         QStringLiteral("ClassroomWindow/Board/Object/Writing/BoardWritingLayer"),
                         QString::number(__LINE__), Ruv::LOG_LEVEL_INFO);
    }
    for (const QList<QLineF>& segments : request.objList) {
        if (segments.isEmpty()) continue;
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        // For the lines (0,0)-(5,0) and (5,0)-(5,5), the press is at (0,0), two moves send one
        // record each, and the release is at (5,5).
        handleMousePressEvent(makeMouse(press, segments.first().p1(), segments.first().p1()));
        // Fetched before the release, which clears m_mouseUnit.
        BoardAbstractWritingUnit* written = getActiveUnit();
        for (const QLineF& segment : segments) {
            QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
            handleMouseMoveEvent(makeMouse(move, segment.p1(), segment.p2()));
        }
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        handleMouseReleaseEvent(makeMouse(release, segments.last().p1(), segments.last().p2()));
        // A slot reached during the writing may have removed the stroke, so it is looked up again
        // before being selected.
        if (request.needSelected && written && m_units.contains(written->getUniqueId())) written->setSelected(true);
    }
    data->setWritingColor(color);
    data->setWritingWidth(width);
    m_restoring = false;
}

// Makes the timer and the recognizer as a pair, and for teachers or authorized users alone. For
// others both stay null, which the timer helpers and createRecognizedObject take as recognition
// being off.
void BoardWritingLayer::createRecognizer() {
    if (m_recognizeTimer || m_recognizer) return;
    BoardGlobalData* data = BoardGlobalData::getInstance();
    if (!data->isTeacher(-1) && !data->isAllAuthorized(-1)) return;
    m_recognizeTimer = std::make_unique<QTimer>();
    m_recognizeTimer->setSingleShot(true);
    int interval = data->isAITestAvailable() ? kRecognizeIntervalAITestMs : kRecognizeIntervalMs;
    if (m_recognizeIntervalOverride > 0) interval = m_recognizeIntervalOverride;
    m_recognizeTimer->setInterval(interval);
    connect(m_recognizeTimer.get(), &QTimer::timeout, this, &BoardWritingLayer::createRecognizedObject);
    m_recognizer = std::make_unique<Recognizer>();
}

void BoardWritingLayer::destroyRecognizer() {
    // Destroying the timer also drops a countdown in progress, so no timeout follows.
    m_recognizeTimer.reset();
    m_recognizer.reset();
}

// Pushes the countdown back at each movement. As the end of a stroke stops the timer, recognition
// happens when the writer pauses without lifting, for 300 ms in normal use.
void BoardWritingLayer::restartRecognizeTimer() {
    if (!m_recognizeTimer) return;
    m_recognizeTimer->stop();
    m_recognizeTimer->start();
}

void BoardWritingLayer::stopRecognizeTimer() {
    if (m_recognizeTimer) m_recognizeTimer->stop();
}

// Tries to turn the stroke in progress into a shape. All the checks come before anything is
// changed, so each early return leaves the stroke as handwriting.
void BoardWritingLayer::createRecognizedObject() {
    BoardAbstractWritingUnit* unit = getActiveUnit();
    const QPainterPath path = getActivePath();
    // The stroke may have been removed since the timer was started, so a missing unit is a normal
    // case here.
    if (!unit || path.isEmpty() || !m_recognizer) return;
    const RecognizerResult result = m_recognizer->recognize(path);
    if (result.type == -1) return;
    BoardScene* board = getBoardScene();
    BoardObjectLayer* objects = board ? board->getObjectLayer() : nullptr;
    if (!objects) return;
    const int kind = result.type;
    // Kinds that the switch below cannot build are turned away before an object id is spent on
    // them.
    if (kind != BoardShapeLine && kind != BoardShapeArrow && kind != BoardShapeCircle &&
        kind != BoardShapeRectangle && kind != kBoardShapeClosedPolyline && kind != kBoardShapeOpenPolyline) {
        return;
    }
    BoardGlobalData* data = BoardGlobalData::getInstance();
    // Without an id block every such shape would share the room key of id 0.
    const quint16 objectId = data->newObjectId();
    if (objectId == 0) {
        RUV_LOG_INFO(QStringLiteral("no object id for a recognised shape") + QStringLiteral(":") +
                     QStringLiteral("kind=%1").arg(kind));
        return;
    }
    BoardShapeObject* shape = nullptr;
    switch (kind) {
        case BoardShapeLine:
            shape = new BoardLineShapeObject(objects);
            break;
        case BoardShapeArrow:
            shape = new BoardArrowShapeObject(objects);
            break;
        case BoardShapeCircle:
            shape = new BoardCircleShapeObject(objects);
            break;
        case BoardShapeRectangle:
            shape = new BoardRectangleShapeObject(objects);
            break;
        case kBoardShapeClosedPolyline:
            shape = new BoardPolylineShapeObject(true, objects);
            break;
        // The test above leaves the open polyline as the one kind that can get here.
        default:
            shape = new BoardPolylineShapeObject(false, objects);
            break;
    }
    shape->setType(kind);
    shape->setObjectId(objectId);
    shape->setCreatorId(static_cast<quint32>(data->getUserId()));
    // A border is given the nearest width step, so the shape has the width that receivers draw.
    shape->setBorderProperties(travellingWidth(unit->getPenWidth()), 1, unit->getPenColor());
    shape->setPoints(result.points);
    board->addShapeElement(shape);
    // The shape is on the board before its stroke goes. Removing the stroke also clears the active
    // pointer, so further movement of the same gesture adds no ink.
    removeUnit(unit->getUniqueId(), false, false);
}

// Saves the active stroke as a PNG when the AI test is available. It has to run before the active
// pointer is cleared, and a failure is logged at most: the stroke itself is not affected.
void BoardWritingLayer::outputWritingImage() {
    BoardGlobalData* data = BoardGlobalData::getInstance();
    if (!data->isAITestAvailable()) return;
    QPainterPath path;
    QPen pen;
    if (m_penUnit) {
        path = m_penUnit->outline();
        pen = m_penUnit->getPen();
    } else if (m_mouseUnit && m_canvas) {
        path = m_canvas->getCurrentPath();
        pen = m_mouseUnit->getPen();
    } else {
        return;
    }
    const QString directory = data->getAITestDirectory();
    if (!isPlainFolderName(directory)) {
        RUV_LOG_INFO(QStringLiteral("stroke image not saved") + QStringLiteral(":") +
                     QStringLiteral("directory=%1").arg(RuvDebugString(directory)));
        return;
    }
    const QRectF bounds = path.boundingRect();
    // The margin goes on both sides: a path of 100 by 40 gives an image of 150 by 90, and a single
    // point still gets 50 by 50.
    QImage image(static_cast<int>(std::lround(bounds.width() + 2 * kImageMargin)),
                 static_cast<int>(std::lround(bounds.height() + 2 * kImageMargin)),
                 QImage::Format_ARGB32_Premultiplied);
    // Qt returns a null image when the size is invalid or the memory cannot be had.
    if (image.isNull()) return;
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        // Moves the path to the margin: with its left edge at 300 the shift is 25 - 300 = -275,
        // which puts that edge at 25.
        painter.drawPath(path.translated(kImageMargin - bounds.x(), kImageMargin - bounds.y()));
    }
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) desktop = QDir::homePath();
    const QString folder = desktop + QStringLiteral("/Skyvane/") + directory + QStringLiteral("/");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("%1.png").arg(QDateTime::currentMSecsSinceEpoch());
    if (!image.save(file, "png")) {
        RUV_LOG_WARNING(QStringLiteral("stroke image not saved") + QStringLiteral(":") +
                        QStringLiteral("file=%1").arg(RuvDebugString(file)));
    }
}

}  // namespace Lyn
