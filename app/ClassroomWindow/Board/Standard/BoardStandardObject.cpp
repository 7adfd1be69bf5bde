/*
 * Gives board objects their editing behaviour: edit rights, a bounding box and a floating tool
 * bar. The creator id decides whether the object can be moved, focused and selected. Focus, hover
 * and mouse events get through just while the scene's action is selection, and are otherwise
 * ignored. Qt's item change notices arrive in itemChange, which passes position, visibility and
 * selection on to the bounding box.
 */
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

#include <QFocusEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/BoardView.h"
#include "ClassroomWindow/Board/Bounding/BoardBoundingBox.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Layer/BoardLayer.h"
#include "ClassroomWindow/Board/Standard/BoardToolBar.h"

namespace Lyn {

namespace {
// Stacks a new object above those with smaller order values until setZ assigns its own.
constexpr double kUnorderedZ = 1000000;
}  // namespace

BoardStandardObject::BoardStandardObject(bool squeezable, BoardLayer* layer) : BoardLayerObject(squeezable, layer) {
    setZValue(kUnorderedZ);
}

// Both are guarded pointers that turn null when their target is destroyed, so one that has already
// gone is not deleted twice.
BoardStandardObject::~BoardStandardObject() {
    delete m_toolBar.data();
    delete m_boundingBox.data();
}

void BoardStandardObject::setZ(int z) {
    if (z == m_z) return;
    m_z = z;
    setZValue(z);
}

// Edit rights are settled here from the creator id, and the item flags follow them. Without rights
// the box stays in place but is made fully transparent.
void BoardStandardObject::setCreatorId(quint32 id) {
    m_creatorId = id;
    m_editable = BoardGlobalData::getInstance()->isEditable(static_cast<int>(id));
    setEnabled(m_editable);
    setFlag(ItemIsMovable, m_editable);
    setFlag(ItemIsFocusable, m_editable);
    if (m_boundingBox) m_boundingBox->setOpacity(m_editable ? 1.0 : 0.0);
    setAcceptHoverEvents(m_editable);
    setFlag(ItemIsSelectable, m_editable);
    // Qt reports position changes to itemChange just while this flag is set, so the box and tool
    // bar follow moves through it for editable objects.
    setFlag(ItemSendsGeometryChanges, m_editable);
    // Comes last so that an override can call addToolButton, which drops buttons unless m_editable
    // is set.
    createEvent(m_editable);
}

bool BoardStandardObject::isMine() const {
    return BoardGlobalData::getInstance()->isMe(static_cast<int>(m_creatorId));
}

// Changes movement, focus and box opacity, while m_editable and selectability keep the values from
// setCreatorId.
void BoardStandardObject::setControlable(bool controlable) {
    setFlag(ItemIsMovable, controlable);
    setFlag(ItemIsFocusable, controlable);
    if (m_boundingBox) m_boundingBox->setOpacity(controlable ? 1.0 : 0.0);
}

BoardBoundingBox* BoardStandardObject::getBoundingBox() const { return m_boundingBox; }

BoardToolBar* BoardStandardObject::getToolBar() const { return m_toolBar; }

bool BoardStandardObject::isEditing() const { return m_boundingBox && m_boundingBox->isAdjusting(); }

QPointF BoardStandardObject::getPosition() const { return pos(); }

void BoardStandardObject::setPosition(const QPointF& position) { setPos(position); }

void BoardStandardObject::buildBoundingBox() {
    if (m_boundingBox) return;
    m_boundingBox = createBoundingBox();
    // Runs after the member is assigned, so getBoundingBox already returns the box during
    // create().
    if (m_boundingBox) m_boundingBox->create();
}

void BoardStandardObject::center() {
    BoardView* view = getBoardView();
    if (!view) return;
    const QRect viewport = view->getViewportRect();
    // QRect::right() is left plus width minus 1, so the 1 is added back: a viewport 800 wide
    // starting at 0 has right() 799.
    const QRectF visible(viewport.left(), viewport.top(), viewport.right() - viewport.left() + 1,
                         viewport.bottom() - viewport.top() + 1);
    const QRectF scaled = transformToScaled(visible);
    const QSizeF own = rect().size();
    // A visible width of 800 and an object width of 200 leave a left offset of 300.
    setPos(scaled.topLeft() + QPointF((scaled.width() - own.width()) / 2, (scaled.height() - own.height()) / 2));
}

void BoardStandardObject::deleteBoundingBox() {
    if (!m_boundingBox) return;
    BoardBoundingBox* box = m_boundingBox;
    // Cleared before the box is disabled and hidden, so a callback into this object during
    // teardown finds no box.
    m_boundingBox = nullptr;
    box->setEnabled(false);
    box->hide();
    delete box;
}

// Takes the object away without the editing check or the elementRemoved signal of processRemoving.
void BoardStandardObject::remove() {
    destroy();
    deleteBoundingBox();
}

void BoardStandardObject::processRemoving() {
    if (isEditing()) return;
    // Taken before destroy() takes the item out of its scene.
    BoardScene* board = getLayer() ? getLayer()->getBoardScene() : nullptr;
    // The object must outlive this call, since its box is deleted and its pointer is sent with the
    // signal afterwards.
    destroy();
    deleteBoundingBox();
    if (board) emit board->elementRemoved(this);
}

// Converts a scene point to an offset from this object: a scaled point (120,80) with pos() at
// (100,50) gives (20,30).
QPointF BoardStandardObject::transformToActualScaled(const QPointF& scenePoint) const {
    return transformToScaled(scenePoint) - pos();
}

void BoardStandardObject::showToolBar() {
    if (m_toolBar || m_toolButtons.isEmpty()) return;
    m_toolBar = new BoardToolBar(this, m_toolButtons);
}

void BoardStandardObject::adjustToolBar() {
    if (m_toolBar) m_toolBar->adjust();
}

void BoardStandardObject::addToolButton(const BoardToolButton& button) {
    if (m_editable) m_toolButtons.append(button);
}

// Goes through the normal leave handler, so outside selection mode the event is just ignored.
void BoardStandardObject::clearHover(QGraphicsSceneHoverEvent* event) { hoverLeaveEvent(event); }

void BoardStandardObject::createEvent(bool) {}

BoardBoundingBox* BoardStandardObject::createBoundingBox() { return nullptr; }

// Showing the object again does not bring the box back; this hook handles hiding alone.
void BoardStandardObject::objectVisibleChanged(bool visible) {
    if (!visible && m_boundingBox) m_boundingBox->hide();
}

void BoardStandardObject::objectSelectedChanged(bool selected) {
    if (m_boundingBox) m_boundingBox->setSelected(selected);
}

void BoardStandardObject::objectPositionChanged(const QPointF& position) {
    // The box receives the object's own pos(), so both have to use the same parent coordinates.
    if (m_boundingBox) m_boundingBox->setPos(position);
}

void BoardStandardObject::focusInEvent(QFocusEvent* event) {
    if (!isSelectionMode()) {
        event->ignore();
        return;
    }
    BoardLayerObject::focusInEvent(event);
    // While focused, hover events are taken by the box instead of the object; focusOutEvent swaps
    // them back.
    setAcceptHoverEvents(false);
    if (m_boundingBox) m_boundingBox->setAcceptHoverEvents(true);
}

void BoardStandardObject::focusOutEvent(QFocusEvent* event) {
    if (!isSelectionMode()) {
        event->ignore();
        return;
    }
    BoardLayerObject::focusOutEvent(event);
    // Deletion waits for the event loop, in case the focus change began inside the tool bar's own
    // handler. Clearing the pointer at once lets the next release create a fresh bar.
    if (m_toolBar) m_toolBar->deleteLater();
    m_toolBar = nullptr;
    setAcceptHoverEvents(true);
    if (m_boundingBox) m_boundingBox->setAcceptHoverEvents(false);
}

void BoardStandardObject::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    if (!isSelectionMode()) {
        event->ignore();
        return;
    }
    BoardLayerObject::hoverMoveEvent(event);
    if (m_boundingBox) m_boundingBox->handleHoverMove(event);
}

void BoardStandardObject::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    if (!isSelectionMode()) {
        event->ignore();
        return;
    }
    BoardLayerObject::hoverEnterEvent(event);
    if (m_boundingBox) m_boundingBox->handleHoverEnter(event);
}

void BoardStandardObject::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    if (!isSelectionMode()) {
        event->ignore();
        return;
    }
    BoardLayerObject::hoverLeaveEvent(event);
    if (m_boundingBox) m_boundingBox->handleHoverLeave(event);
}

void BoardStandardObject::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (!isSelectionMode()) {
        // An ignored press is offered to the items beneath, and this item does not become the
        // mouse grabber.
        event->ignore();
        return;
    }
    BoardLayerObject::mousePressEvent(event);
}

void BoardStandardObject::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!isSelectionMode()) {
        event->ignore();
        return;
    }
    BoardLayerObject::mouseMoveEvent(event);
}

void BoardStandardObject::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!isSelectionMode()) {
        event->ignore();
        return;
    }
    // The base handler finishes the click or move first, so the tool bar is placed against the
    // final position.
    BoardLayerObject::mouseReleaseEvent(event);
    if (!m_boundingBox || !m_boundingBox->isAdjustable()) return;
    if (m_toolBar) {
        m_toolBar->adjust();
    } else if (!m_toolButtons.isEmpty()) {
        // Creates the bar for certain here, since the branch has already ruled out both cases in
        // which showToolBar returns early.
        showToolBar();
        m_toolBar->adjust();
    }
}

// An object outside a scene counts as not in selection mode.
bool BoardStandardObject::isSelectionMode() const {
    const BoardScene* board = getBoardScene();
    return board && board->getAction() == ActionSelect;
}

QVariant BoardStandardObject::itemChange(GraphicsItemChange change, const QVariant& value) {
    switch (change) {
    case ItemPositionChange:
        if (m_toolBar) m_toolBar->adjust();
        break;
    case ItemPositionHasChanged:
        objectPositionChanged(value.toPointF());
        break;
    case ItemVisibleHasChanged:
        objectVisibleChanged(value.toBool());
        break;
    case ItemSelectedHasChanged:
        objectSelectedChanged(value.toBool());
        break;
    default:
        break;
    }
    return BoardLayerObject::itemChange(change, value);
}

}  // namespace Lyn
