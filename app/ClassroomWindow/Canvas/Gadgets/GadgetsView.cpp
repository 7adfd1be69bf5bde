/*
 * Runs a gadget window as a dialogue between the widget and its QML frame. show() and close() only
 * invoke the QML methods; the frame answers with signals that the constructor wired to the
 * onAbout... slots, and there the widget is really shown or scheduled for deletion. Dragging comes
 * from the QML drag area, or from the widget's own mouse events in observer mode, and both routes
 * end in onDragging(), which keeps the window inside its parent. Owner and observer mode live as
 * properties of the QML root and have to be set before the first show, because placement depends
 * on them.
 */
#include "ClassroomWindow/Canvas/Gadgets/GadgetsView.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QQuickItem>
#include <QShowEvent>
#include <QtDebug>

namespace Lyn {

namespace {

const QString kDragArea = QStringLiteral("drag");

}  // namespace

GadgetsView::GadgetsView(GadgetsId id, GadgetsPosition position, const QString& qmlPath, QWidget* parent)
    : QmlWidget(qmlPath, parent), m_id(id), m_position(position) {
    // Created hidden: the manager shows it with its animation.
    setVisible(false);
    // Needs the QML root to exist already when the base constructor returns; without it each of
    // these connections fails with a warning and the window would not react to its frame.
    connectQmlSignal(RootObject, "aboutToShow()", this, "onAboutToShow()");
    connectQmlSignal(RootObject, "aboutToClose()", this, "onAboutToClose()");
    connectQmlSignal(RootObject, "aboutToDestroy()", this, "onAboutToDestroy()");
    connectQmlSignal(kDragArea, "dragging(int,int)", this, "onDragging(int,int)");
    connectQmlSignal(kDragArea, "dragBegun(int,int)", this, "onDragBegun(int,int)");
    connectQmlSignal(kDragArea, "dragFinished(int,int)", this, "onDragFinished(int,int)");
}

GadgetsView::~GadgetsView() = default;

// Works by name through the meta-objects, since signals declared in QML have no C++ member to
// point to. The slot is looked up with indexOfMethod(), which also finds signals, so a subclass
// can relay a QML signal straight to one of its own.
bool GadgetsView::connectQmlSignal(const QString& objectName, const char* signal, QObject* receiver, const char* slot) {
    QQuickItem* root = rootObject();
    // The root is handled apart because findChild() searches the descendants, not the object
    // itself.
    QObject* source = !root ? nullptr : (objectName == RootObject ? root : root->findChild<QObject*>(objectName));
    if (!source || !receiver) {
        qWarning().noquote() << "gadget QML has no" << objectName << "for" << signal;
        return false;
    }
    const int signalIndex = source->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal).constData());
    const int slotIndex = receiver->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot).constData());
    if (signalIndex < 0 || slotIndex < 0) {
        qWarning().noquote() << "gadget QML" << objectName << "cannot connect" << signal << "to" << slot;
        return false;
    }
    return static_cast<bool>(QObject::connect(source, source->metaObject()->method(signalIndex), receiver,
                                              receiver->metaObject()->method(slotIndex)));
}

// QWidget::show() is not virtual: a call through a QWidget pointer bypasses this method and its
// animation. The same goes for close().
void GadgetsView::show() { invokeQmlMethod(QStringLiteral("show")); }

void GadgetsView::close() { invokeQmlMethod(QStringLiteral("close")); }

void GadgetsView::shake() { invokeQmlMethod(QStringLiteral("shake")); }

bool GadgetsView::isOwner() const { return qmlProperty(RootObject, QStringLiteral("$owner")).toBool(); }

bool GadgetsView::isObserver() const { return qmlProperty(RootObject, QStringLiteral("$observer")).toBool(); }

void GadgetsView::setOwner(bool owner) { setQmlProperty(QStringLiteral("$owner"), owner); }

void GadgetsView::setObserver(bool observer) {
    // Disabling the root stops input to the items below it, while the widget still receives mouse
    // events; mouseMoveEvent() relies on that to let an observer drag.
    if (QQuickItem* root = rootObject()) root->setEnabled(!observer);
    setQmlProperty(QStringLiteral("$observer"), observer);
}

// Measures how far the window moved, not the pointer. A shift of (6, 3) adds up to 9 and is a
// click; (6, 4) reaches 10 and is a drag.
bool GadgetsView::isValidClicking() const {
    const QPoint moved = m_dragFinish - m_dragBegin;
    return qAbs(moved.x()) + qAbs(moved.y()) < kClickSlopPx;
}

void GadgetsView::onAboutToShow() {
    emit shown();
    // Calls the base explicitly, since show() would start the animation again. Receivers of
    // shown() run before the widget becomes visible.
    QmlWidget::show();
}

void GadgetsView::onAboutToClose() { emit closed(); }

// Deferred because this runs inside a signal of the QML root, which goes down with the window.
void GadgetsView::onAboutToDestroy() { deleteLater(); }

void GadgetsView::onDragging(int dx, int dy) {
    QWidget* parent = parentWidget();
    if (!parent) return;
    // Each axis on its own: a drag along an edge still follows the other way.
    int x = this->x();
    int y = this->y();
    // A step that would cross the edge is dropped, not shortened: with a parent 800 wide and a
    // window 200 wide at x 595, dx 5 lands on 600 but dx 10 leaves it at 595.
    if (x + dx >= 0 && x + dx + width() <= parent->width()) x += dx;
    if (y + dy >= 0 && y + dy + height() <= parent->height()) y += dy;
    move(x, y);
}

void GadgetsView::onDragBegun(int, int) { m_dragBegin = pos(); }

void GadgetsView::onDragFinished(int, int) { m_dragFinish = pos(); }

void GadgetsView::mousePressEvent(QMouseEvent* event) {
    raise();
    QmlWidget::mousePressEvent(event);
}

void GadgetsView::mouseMoveEvent(QMouseEvent* event) {
    // An observer's QML takes no input, so its window follows the pointer itself.
    if (isObserver() && (event->buttons() & Qt::LeftButton)) {
        const QPoint global = event->globalPos();
        // The first move only records the grip. With the window at (100, 50) and the pointer at
        // (400, 300) the offset is (-300, -250); a pointer at (410, 300) then asks for (110, 50),
        // a step of (10, 0).
        if (!m_observerDragOffset) {
            m_observerDragOffset = std::make_unique<QPoint>(pos() - global);
        } else {
            const QPoint target = global + *m_observerDragOffset;
            onDragging(target.x() - x(), target.y() - y());
        }
    }
    QmlWidget::mouseMoveEvent(event);
}

void GadgetsView::mouseReleaseEvent(QMouseEvent* event) {
    // Without this the next drag would reuse the old grip and the window would jump.
    m_observerDragOffset.reset();
    QmlWidget::mouseReleaseEvent(event);
}

void GadgetsView::enterEvent(QEvent* event) {
    QmlWidget::enterEvent(event);
    if (isOwner() && !isObserver()) setQmlProperty(QStringLiteral("$hovered"), true);
}

void GadgetsView::leaveEvent(QEvent* event) {
    QmlWidget::leaveEvent(event);
    if (isOwner() && !isObserver()) setQmlProperty(QStringLiteral("$hovered"), false);
}

void GadgetsView::showEvent(QShowEvent* event) {
    QmlWidget::showEvent(event);
    // Later shows keep the place the user dragged the window to.
    if (!m_firstShow) return;
    m_firstShow = false;
    placeFirst();
}

// Waits for the first show because size and owner mode may still change after construction. A
// centred window without a parent ends at (0, 0).
void GadgetsView::placeFirst() {
    QWidget* parent = parentWidget();
    switch (m_position) {
        case GadgetsPosition::Center:
            if (parent) {
                move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
                return;
            }
            break;
        case GadgetsPosition::TopLeft:
            move(kTopLeftMarginX, isOwner() && !isObserver() ? kTopLeftOwnerY : kTopLeftOtherY);
            return;
    }
    move(0, 0);
}

}  // namespace Lyn
