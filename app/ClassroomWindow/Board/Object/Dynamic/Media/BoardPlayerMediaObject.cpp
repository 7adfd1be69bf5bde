/*
 * Lays a video picture and its control overlay on top of each other in one board item and keeps
 * both the same size. The size is held in layer units and changes through setSize(), or directly
 * from the bounding box while the user drags it. The overlay's buttons come back as slots here:
 * maximising stores the current size and position, and leaving restores and then clears them.
 */
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaObject.h"

#include <QMetaObject>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Bounding/BoardRectangularBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerMediaWidget.h"
#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardPlayerRenderer.h"

namespace Lyn {

namespace {
// Gives null for a null widget or one of another type, so callers test the result before using it.
BoardPlayerMediaWidget* playerWidget(BoardMediaWidget* widget) { return qobject_cast<BoardPlayerMediaWidget*>(widget); }
}  // namespace

BoardPlayerMediaObject::BoardPlayerMediaObject(BoardMultimediaLayer* layer)
    : BoardMediaObject(true, new BoardPlayerMediaWidget(nullptr), layer),
      m_renderer(new BoardPlayerRenderer(this)) {
    m_renderer->setStandardSize(QSize(16, 9));
    // The picture lies at 0 and the overlay at 1, so the controls are drawn over the video and get
    // the mouse first.
    m_renderer->setZValue(0);
    BoardPlayerMediaWidget* widget = playerWidget(m_widget);
    if (!widget) return;
    // Qt requires an item and its scene event filter to be in the same scene, so nothing is
    // installed while this object has none.
    if (scene()) installSceneEventFilter(widget);
    widget->setZValue(1);
    widget->hide();
    widget->setFocusProxy(this);
    connect(widget, &BoardPlayerMediaWidget::closeButtonClicked, this, &BoardPlayerMediaObject::onCloseButtonClicked);
    connect(widget, &BoardPlayerMediaWidget::replyButtonClicked, this, &BoardPlayerMediaObject::onReplayButtonClicked);
    connect(widget, &BoardPlayerMediaWidget::enterMaxButtonClicked, this,
            &BoardPlayerMediaObject::onEnterMaxButtonClicked);
    connect(widget, &BoardPlayerMediaWidget::leaveMaxButtonClicked, this,
            &BoardPlayerMediaObject::onLeaveMaxButtonClicked);
}

BoardPlayerMediaObject::~BoardPlayerMediaObject() = default;

QSizeF BoardPlayerMediaObject::getSize() const { return transformFromScaled(m_size); }

void BoardPlayerMediaObject::resizeContents() {
    m_renderer->resize(m_size);
    if (m_widget) m_widget->resize(m_size);
}

// With scaled true the size is already in layer units; otherwise it is converted from scene
// coordinates, the reverse of getSize().
void BoardPlayerMediaObject::setSize(const QSizeF& size, bool scaled) {
    // The scene must be told before m_size changes, because rect() is built from it and the scene
    // would otherwise keep outdated bounds.
    prepareGeometryChange();
    m_size = scaled ? size : transformToScaled(size);
    resizeContents();
    if (BoardBoundingBox* box = getBoundingBox()) {
        box->synchronize();
    } else {
        buildBoundingBox();
    }
}

// Changes only the mode and the overlay's look. Unlike the button handlers it neither resizes nor
// stores the normal geometry, so the caller sets the size itself.
void BoardPlayerMediaObject::setMax(bool max) {
    if (max == m_max) return;
    m_max = max;
    setControlable(!max);
    if (BoardPlayerMediaWidget* widget = playerWidget(m_widget)) widget->setMax(max);
}

void BoardPlayerMediaObject::switchToDefaultMode() {
    setSize(QSizeF(kNormalWidth, kNormalHeight), true);
    center();
}

void BoardPlayerMediaObject::close() {
    // The scene is fetched before remove(), since an item taken out of its scene can no longer
    // reach it, and the signal is sent once the removal is done.
    BoardScene* board = getBoardScene();
    remove();
    if (board) emit board->elementRemoved(this);
}

// Nothing is painted here, because the picture comes from the child renderer.
void BoardPlayerMediaObject::draw(QPainter*) {}

void BoardPlayerMediaObject::createEvent(bool editable) {
    BoardPlayerMediaWidget* widget = playerWidget(m_widget);
    if (!widget) return;
    // An editable object starts with its controls hidden until the mouse enters it; for a viewer
    // the overlay is visible from the start.
    if (editable) {
        widget->switchToTeacherMode();
        widget->hide();
    } else {
        widget->switchToStudentMode();
        widget->show();
    }
}

BoardBoundingBox* BoardPlayerMediaObject::createBoundingBox() {
    // Returning the existing box also keeps its signals from being connected twice.
    if (BoardBoundingBox* existing = getBoundingBox()) return existing;
    auto* box = new BoardRectangularBoundingBox(BoardRectangularBoundingBox::FourControlPoints, this);
    box->setMinimumLength(kMinimumLength);
    connect(box, &BoardBoundingBox::resized, this, &BoardPlayerMediaObject::onBoundingBoxResized);
    connect(box, &BoardBoundingBox::resizing, this, &BoardPlayerMediaObject::onBoundingBoxResizing);
    return box;
}

void BoardPlayerMediaObject::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    BoardMediaObject::hoverEnterEvent(event);
    if (BoardPlayerMediaWidget* widget = playerWidget(m_widget)) widget->show();
}

void BoardPlayerMediaObject::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    BoardMediaObject::hoverLeaveEvent(event);
    if (BoardPlayerMediaWidget* widget = playerWidget(m_widget)) widget->hide();
}

void BoardPlayerMediaObject::onBoundingBoxResized() {}

void BoardPlayerMediaObject::onBoundingBoxResizing() {
    prepareGeometryChange();
    // The size is taken straight from the box and, unlike in setSize(), the box is not
    // synchronised back while it is being dragged.
    if (auto* box = qobject_cast<BoardRectangularBoundingBox*>(getBoundingBox())) m_size = box->getRect().size();
    resizeContents();
}

void BoardPlayerMediaObject::onCloseButtonClicked() { close(); }

// The slot is called by name through the meta-object, so renaming it would compile and fail only
// at run time.
void BoardPlayerMediaObject::onReplayButtonClicked() { QMetaObject::invokeMethod(this, "onPlayButtonClicked"); }

void BoardPlayerMediaObject::onEnterMaxButtonClicked() {
    if (!m_max) {
        m_max = true;
        setControlable(false);
        if (BoardPlayerMediaWidget* widget = playerWidget(m_widget)) widget->setMax(true);
    }
    // The geometry is stored before setSize() overwrites it. This also happens when setMax() had
    // already switched the mode.
    m_normalSize = m_size;
    m_normalPos = pos();
    setSize(QSizeF(kMaxWidth, kMaxHeight), true);
    center();
    emit modified();
}

void BoardPlayerMediaObject::onLeaveMaxButtonClicked() {
    if (m_max) {
        m_max = false;
        setControlable(true);
        if (BoardPlayerMediaWidget* widget = playerWidget(m_widget)) widget->setMax(false);
    }
    // No size is stored when the object was maximised through setMax() alone; it then falls back
    // to 1632 x 918, centred.
    if (m_normalSize.width() > 0 && m_normalSize.height() > 0) {
        setSize(m_normalSize, true);
        setPosition(m_normalPos);
    } else {
        setSize(QSizeF(kNormalWidth, kNormalHeight), true);
        center();
    }
    m_normalPos = QPointF();
    // The zero size marks the stored geometry as used, so a later leave without a new enter takes
    // the fallback.
    m_normalSize = QSizeF(0, 0);
    emit modified();
}

}  // namespace Lyn
