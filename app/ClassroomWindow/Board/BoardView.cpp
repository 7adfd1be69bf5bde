/*
 * Joins a Qt graphics view to one board's scene and event handler. Tool, picture, replay and pen
 * calls go on to the scene, while graph and sync events, undo, redo and file loading or saving go
 * to the event handler. The scene rect set here starts at (0, 0), so the scroll bar values are the
 * distance between viewport and scene coordinates. Mouse input is held back while a tablet pen is
 * near, and tablet input takes its place by calling the base class's mouse handlers directly. The
 * operable flags decide whether keys and scroll bars respond.
 */
#include "ClassroomWindow/Board/BoardView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QHideEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabletEvent>
#include <cmath>

#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Global/BoardGlobalResource.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/Object/Dynamic/Picture/BoardImageBound.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "Common/GlobalConfig.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/RORirode.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

// Read once per board, in the constructor, so a change reaches only boards created afterwards.
bool BoardView::m_openGLRendering = false;

namespace {

// Ratios up to this bound count as zero in setPageDetail(), which avoids an exact comparison of
// doubles.
constexpr double kRatioEpsilon = 1e-12;
constexpr double kDefaultPageRatio = 16.0 / 9.0;

}  // namespace

// The scene has to exist before the event handler, which takes it as an argument, and the handler
// before its signals are connected.
BoardView::BoardView(bool mousePassThrough, const QColor& color, QWidget* parent)
    : QGraphicsView(parent), m_mousePassThrough(mousePassThrough) {
    m_scene = new BoardScene(this);
    m_eventHandler = new BoardEventHandler(m_scene, this);
    // The view takes ownership of the new viewport. The swap comes before the viewport() calls
    // below, since attributes set on the old widget would be lost with it.
    if (m_openGLRendering) setViewport(new QOpenGLWidget());
    setScene(m_scene);
    setAcceptDrops(false);
    setRenderHint(QPainter::Antialiasing);
    setContextMenuPolicy(Qt::NoContextMenu);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
    viewport()->setAttribute(Qt::WA_TouchPadAcceptSingleTouchEvents, false);
    // The argument only chooses between a transparent board and the course background. Any other
    // colour leads to getBackgroundColor(), whose name() yields the "#RRGGBB" form that the style
    // sheet takes. A transparent board does not read the course at all.
    const QString background =
        color == QColor(Qt::transparent) ? QStringLiteral("transparent") : getBackgroundColor().name();
    setStyleSheet(QStringLiteral("QGraphicsView{ border:none; background-color:%1 }").arg(background));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &BoardView::yOffsetChanged);
    connect(m_eventHandler, &BoardEventHandler::sigCanRedoChanged, this, &BoardView::sigCanRedoChanged);
    connect(m_eventHandler, &BoardEventHandler::sigCanUndoChanged, this, &BoardView::sigCanUndoChanged);
}

// The board is taken out of the manager while its scene still exists, as child objects are deleted
// later, in the base destructor. The derived part is already gone by now, so the pure virtual page
// conversions can't be called from here on.
BoardView::~BoardView() { BoardViewManager::getInstance()->removeBoard(this); }

// The board enters the manager here and not in the constructor, so it has its id by then. The
// event handler gets the id first and is already set to its target when the board is registered.
void BoardView::setId(short id) {
    m_id = id;
    if (m_eventHandler) m_eventHandler->setTargetId(id);
    BoardViewManager::getInstance()->addBoard(this);
}

// The flag is stored first because updateScrollBarsEnabled() reads it.
void BoardView::setAllOperable(bool operable) {
    m_allOperable = operable;
    if (m_scene) m_scene->setAllOperable(operable);
    updateScrollBarsEnabled();
}

void BoardView::setPenOperable(bool operable) {
    m_penOperable = operable;
    if (m_scene) m_scene->setPenOperable(operable);
}

bool BoardView::isReady() const { return true; }

void BoardView::SetSlideOperable(bool operable) {
    m_slideOperable = operable;
    updateScrollBarsEnabled();
}

// Either permission is enough: with all operation off and sliding on, the bars still work. The pen
// permission plays no part, so setPenOperable() leaves the bars as they are.
void BoardView::updateScrollBarsEnabled() { setScrollBarEnabled(m_allOperable || m_slideOperable); }

void BoardView::setSqueezable(bool squeezable) {
    if (m_scene) m_scene->setSqueezable(squeezable);
}

void BoardView::squeeze() {
    if (m_scene) m_scene->squeeze();
}

void BoardView::unsqueeze() {
    if (m_scene) m_scene->unsqueeze();
}

void BoardView::activate() {
    if (m_scene) m_scene->activate();
}

void BoardView::DoReplayPause(bool pause) {
    if (m_scene) m_scene->DoReplayPause(pause);
}

void BoardView::SetSpeed(float speed) {
    if (m_scene) m_scene->SetSpeed(speed);
}

BoardAction BoardView::getAction() const { return m_scene ? m_scene->getAction() : ActionNone; }

void BoardView::setAction(BoardAction action) {
    if (m_scene) m_scene->setAction(action);
    setCursorFromAction(action);
    // With tracking on, moves are reported without a pressed button, which the pointer tool needs
    // to follow the cursor.
    setAttribute(Qt::WA_MouseTracking, action == ActionPointer);
    // On a board built for pass-through, having no tool lets the mouse reach the widgets
    // underneath; choosing a tool takes the input back.
    if (m_mousePassThrough) setAttribute(Qt::WA_TransparentForMouseEvents, action == ActionNone);
}

// Returns -1 without a scene, which stays distinct from the scene's kPictureRefused (-2).
// Otherwise the scene's own result is handed on.
int BoardView::addPicture(const QString& pathOrUrl) {
    setFocus();
    if (!m_scene) return -1;
    // The user's own insertion of a local picture also lands on the clipboard, to paste elsewhere; a file
    // larger than any board decodes is not decoded for it either.
    if (!pathOrUrl.startsWith(QLatin1String("http"))) {
        QImageReader reader(pathOrUrl);
        // size() asks the format for the dimensions without a full decode, so the limit is checked
        // before memory is spent on the pixels.
        if (BoardImageBound::admits(reader.size())) {
            const QImage image = reader.read();
            if (!image.isNull()) QApplication::clipboard()->setImage(image);
        }
    }
    // This runs whatever became of the clipboard copy: a file that is refused or unreadable above
    // only leaves the clipboard unchanged, and the scene decides on the picture itself.
    return m_scene->addPicture(pathOrUrl);
}

void BoardView::addMultimedia(BoardMultimedia kind, const QString& path, const QString& name) {
    setFocus();
    if (m_scene) m_scene->addMultimedia(kind, path, name);
}

void BoardView::updateLocalPicture(int id, const QString& path) {
    if (m_scene) m_scene->updateLocalPicture(id, path);
}

// Null events and samples that report themselves as not ok are dropped. The others are moved by
// the scroll position: with the bars at 0 and 500, a sample at (40, 30) reaches the scene as (40,
// 530).
void BoardView::handlePenEvent(const PenEvent* event) {
    if (!event || !event->isOk() || !m_scene) return;
    const int h = getHorizontalScrollBarPosition();
    const int v = getVerticalScrollBarPosition();
    // Samples arrive in viewport coordinates.
    if (h == 0 && v == 0) {
        m_scene->handlePenEvent(event);
        return;
    }
    // The shifted copy lives only until this method returns, so the scene may use the pointer
    // during the call but must not keep it.
    const PenEvent shifted = event->offseted(h, v);
    m_scene->handlePenEvent(&shifted);
}

void BoardView::handleGraphEvent(const GraphEvent* event) {
    if (m_eventHandler) m_eventHandler->handleGraphEvent(event);
}

void BoardView::handleBoardSyncEvent(BoardSyncType type, unsigned key, const BoardSyncEvent* event) {
    if (m_eventHandler) m_eventHandler->handleBoardSyncEvent(type, key, event);
}

// A single segment goes straight to the scene without the writer's indicator; the list overload
// below goes through the event handler instead.
void BoardView::handleWritingWriteEvent(const GraphWritingWriteEvent* event) {
    if (m_scene) m_scene->handleWritingWriteEvent(event, false);
}

void BoardView::handleWritingWriteEvent(const QList<GraphWritingWriteEvent>& events) {
    if (m_eventHandler) m_eventHandler->handleWritingWriteEvents(events, true);
}

void BoardView::doUndoRequested(bool undo) {
    if (m_eventHandler) m_eventHandler->onUndoRequested(undo);
}

bool BoardView::canUndo() const { return m_eventHandler ? m_eventHandler->canUndo() : false; }

bool BoardView::canRedo() const { return m_eventHandler ? m_eventHandler->canRedo() : false; }

int BoardView::doSaveDataToFile(const QString& path) {
    return m_eventHandler ? m_eventHandler->doSaveDataToFile(path) : -1;
}

int BoardView::doLoadDataFromFile(const QString& path, bool flag) {
    return m_eventHandler ? m_eventHandler->doLoadDataFromFile(path, flag) : -1;
}

// Count and ratio are stored before fit(), so code that asks for them during the fitting finds the
// new values. A ratio of 0 becomes 16:9, about 1.78, while 0.75 is kept.
void BoardView::setPageDetail(int count, double ratio) {
    m_pageCount = count;
    // Zero and negative ratios have no page shape (a negative one would mirror the layers).
    m_pageRatio = ratio <= kRatioEpsilon ? kDefaultPageRatio : ratio;
    if (m_scene) m_scene->fit();
}

// A size beyond the viewport creates the scroll range: 1800 high in a viewport of 600 lets the
// vertical bar run from 0 to 1200. The base resizeEvent() sets the scene rect back to the view's
// size, so a larger one has to be set again after it.
void BoardView::adjustSize(const QSize& size) {
    RUV_LOG_INFO(QStringLiteral("PictureSyncEvent:setSceneRect") + QStringLiteral(":") +
                 QStringLiteral("size=%1").arg(RuvDebugString(size)) + QStringLiteral(",") +
                 QStringLiteral("m_scene=%1").arg(RuvDebugString(static_cast<const void*>(m_scene))));
    if (m_scene) m_scene->setSceneRect(0, 0, size.width(), size.height());
}

QPoint BoardView::getViewportOffset() const {
    return QPoint(getHorizontalScrollBarPosition(), getVerticalScrollBarPosition());
}

QSize BoardView::getViewportSize() const { return QSize(width(), height()); }

// The visible part in scene coordinates: an 800 by 600 view scrolled down by 500 gives a rect at
// (0, 500) of that size.
QRect BoardView::getViewportRect() const { return QRect(getViewportOffset(), getViewportSize()); }

int BoardView::getHorizontalScrollBarPosition() const {
    const QScrollBar* bar = horizontalScrollBar();
    return bar ? bar->value() : 0;
}

int BoardView::getVerticalScrollBarPosition() const {
    const QScrollBar* bar = verticalScrollBar();
    return bar ? bar->value() : 0;
}

// A negative position is ignored and leaves the bar where it is, whereas one past the end is
// clamped by the bar to its maximum.
void BoardView::setHorizontalScrollBarPosition(int position) {
    QScrollBar* bar = horizontalScrollBar();
    if (bar && position >= 0) bar->setValue(position);
}

void BoardView::setVerticalScrollBarPosition(int position) {
    QScrollBar* bar = verticalScrollBar();
    if (bar && position >= 0) bar->setValue(position);
}

// Disabling stops the user from dragging the bars, but the position setters above still move them.
void BoardView::setScrollBarEnabled(bool enabled) {
    if (QScrollBar* bar = horizontalScrollBar()) bar->setEnabled(enabled);
    if (QScrollBar* bar = verticalScrollBar()) bar->setEnabled(enabled);
}

// Any board value other than 0 selects the dark base colour. The base is then passed through
// getStyleColor(), so the result can differ from the literal.
QColor BoardView::getBackgroundColor() {
    const bool dark = PCourseManager::getInstance()->getCurrentCourse()->getInfo().board != 0;
    const QString base = dark ? QStringLiteral("#3E3E3E") : QStringLiteral("#F6F6F6");
    return QColor(RORirode::getStyleColor(base));
}

// The QPoint values are hotspots, the pixel of the image that marks the actual position: (16, 16)
// for the pointer, (0, 16) for the eraser. Tools without a case keep the arrow.
void BoardView::setCursorFromAction(BoardAction action) {
    BoardGlobalResource* resources = BoardGlobalResource::getInstance();
    QCursor cursor(Qt::ArrowCursor);
    switch (action) {
        case ActionSelect:
            cursor = resources->getCursorResource(BoardGlobalResource::ResourceMouseSelect, QPoint(0, 0));
            break;
        case ActionErase:
            cursor = resources->getCursorResource(BoardGlobalResource::ResourceEraser, QPoint(0, 16));
            break;
        case ActionPointer:
            cursor = resources->getCursorResource(BoardGlobalResource::ResourcePointer, QPoint(16, 16));
            break;
        case ActionText:
            cursor = QCursor(Qt::IBeamCursor);
            break;
        case ActionShape:
            cursor = QCursor(Qt::CrossCursor);
            break;
        case ActionWriting: {
            const int index = castFromColor(BoardGlobalData::getInstance()->getWritingColor());
            // The offset from red carries over to the pen resources: a colour two places after
            // BoardColorRed takes the resource two places after ResourcePenRed. Both enums must
            // therefore keep the same order without gaps. A colour outside the range keeps the
            // arrow, and a changed writing colour shows only when this method runs again.
            if (index >= BoardColorRed && index <= BoardColorPink) {
                const auto pen = static_cast<BoardGlobalResource::BoardResource>(BoardGlobalResource::ResourcePenRed +
                                                                                 index - BoardColorRed);
                cursor = resources->getCursorResource(pen, QPoint(0, 0));
            }
            break;
        }
        default:
            break;
    }
    viewport()->setCursor(cursor);
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    // While a tablet pen is near, its own (synthesised) input is the one that counts.
    if (GlobalConfig::isTabletEntered()) {
        // Accepting the event keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    if (GlobalConfig::isTabletEntered()) {
        event->accept();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    if (GlobalConfig::isTabletEntered()) {
        event->accept();
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

// Either permission lets keys through to the scene, including its Delete and Backspace handling.
// Without both, the event is ignored, which offers it to the parent widget.
void BoardView::keyPressEvent(QKeyEvent* event) {
    if (m_allOperable || m_penOperable) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    event->ignore();
}

void BoardView::keyReleaseEvent(QKeyEvent* event) {
    if (m_allOperable || m_penOperable) {
        QGraphicsView::keyReleaseEvent(event);
        return;
    }
    event->ignore();
}

void BoardView::paintEvent(QPaintEvent* event) { QGraphicsView::paintEvent(event); }

void BoardView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    RUV_LOG_INFO(QStringLiteral("PictureSyncEvent:setSceneRect") + QStringLiteral(":") +
                 QStringLiteral("event->size()=%1").arg(RuvDebugString(event->size())) + QStringLiteral(",") +
                 QStringLiteral("event->oldSize()=%1").arg(RuvDebugString(event->oldSize())) + QStringLiteral(",") +
                 QStringLiteral("rect()=%1").arg(RuvDebugString(rect())));
    // The scene takes the view's size with its origin at (0, 0), so unscrolled viewport points and
    // scene points have the same coordinates.
    if (m_scene) m_scene->setSceneRect(0, 0, width(), height());
}

void BoardView::hideEvent(QHideEvent* event) {
    QGraphicsView::hideEvent(event);
    if (BoardWritingLayer* writing = m_scene ? m_scene->getWritingLayer() : nullptr) writing->squeezeSheets();
}

void BoardView::tabletEvent(QTabletEvent* event) {
    // An accepted tablet event keeps Qt from making a mouse event of its own out of it, which
    // would repeat the input built below.
    event->accept();
    const QPoint rounded = event->posF().toPoint();
    switch (event->type()) {
        case QEvent::TabletPress: {
            // Qt's focus on click belongs to normal mouse delivery, which the direct handler call
            // below bypasses, so focus is set by hand.
            setFocus();
            QMouseEvent press(QEvent::MouseButtonPress, event->posF(), event->button(), event->buttons(),
                              Qt::NoModifier);
            // Remembering the press position also filters the first move if it stays in the same
            // pixel.
            m_lastTabletPos = rounded;
            // The base handler is called by name because this class's mousePressEvent() would
            // swallow the press while the tablet is near. The move and release below do the same.
            QGraphicsView::mousePressEvent(&press);
            break;
        }
        case QEvent::TabletMove: {
            QMouseEvent move(QEvent::MouseMove, event->posF(), event->button(), event->buttons(), Qt::NoModifier);
            // Moves within the same pixel would only repeat the last position.
            if (rounded.x() == m_lastTabletPos.x() && rounded.y() == m_lastTabletPos.y()) break;
            // Compared positions are rounded, though the events carry the exact ones: after a
            // press at (100.2, 50.4), a move to (100.4, 49.8) also rounds to (100, 50) and is
            // dropped, while (100.6, 50) rounds to (101, 50) and goes on.
            m_lastTabletPos = rounded;
            QGraphicsView::mouseMoveEvent(&move);
            break;
        }
        case QEvent::TabletRelease: {
            QMouseEvent release(QEvent::MouseButtonRelease, event->posF(), event->button(), event->buttons(),
                                Qt::NoModifier);
            // A release is passed on even from an unchanged pixel, since the scene needs it to end
            // what the press began.
            QGraphicsView::mouseReleaseEvent(&release);
            break;
        }
        default:
            break;
    }
}

}  // namespace Lyn
