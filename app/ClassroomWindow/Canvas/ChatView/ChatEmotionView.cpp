#include "ClassroomWindow/Canvas/ChatView/ChatEmotionView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

namespace Lyn {

namespace {

// QML signals have no C++ member to name, so they are matched by signature on the root item.
void connectQmlSignal(QObject* source, const char* signal, QObject* receiver, const char* slot) {
    if (!source) return;
    const int signalIndex = source->metaObject()->indexOfSignal(signal);
    const int slotIndex = receiver->metaObject()->indexOfSlot(slot);
    if (signalIndex < 0 || slotIndex < 0) {
        qWarning("ChatEmotionView: QML signal %s missing", signal);
        return;
    }
    QObject::connect(source, source->metaObject()->method(signalIndex), receiver,
                     receiver->metaObject()->method(slotIndex));
}

}  // namespace

ChatEmotionView::ChatEmotionView(QWidget* parent)
    : QmlWidget(QStringLiteral("ChatView/ChatEmotionView/ChatEmotionView.qml"), parent) {
    QQuickItem* root = rootObject();
    connectQmlSignal(root, "emotionChosen(int)", this, "onQmlEmotionChosen(int)");
    connectQmlSignal(root, "showAnimationBegun()", this, "onShowAnimationBegun()");
    connectQmlSignal(root, "hideAnimationFinished()", this, "onHideAnimationFinished()");
}

void ChatEmotionView::show() { invokeQmlMethod(QStringLiteral("show")); }

void ChatEmotionView::hide() { invokeQmlMethod(QStringLiteral("hide")); }

void ChatEmotionView::onQmlEmotionChosen(int id) { emit emotionChosen(id); }

void ChatEmotionView::onShowAnimationBegun() { QWidget::show(); }

void ChatEmotionView::onHideAnimationFinished() { QWidget::hide(); }

void ChatEmotionView::showEvent(QShowEvent* event) {
    QmlWidget::showEvent(event);
    grabMouse();
    invokeQmlMethod(QStringLiteral("reset"));
}

void ChatEmotionView::hideEvent(QHideEvent* event) {
    releaseMouse();
    if (QQuickWindow* window = quickWindow()) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window, &leave);
    }
    QmlWidget::hideEvent(event);
}

void ChatEmotionView::mousePressEvent(QMouseEvent* event) {
    // With the mouse grabbed, a press anywhere in the program arrives here.
    if (!rect().contains(event->pos())) emit emotionChosen(-1);
    QmlWidget::mousePressEvent(event);
}

void ChatEmotionView::wheelEvent(QWheelEvent* event) {
    QmlWidget::wheelEvent(event);
    // Never let the list behind the picker scroll.
    event->accept();
}

}  // namespace Lyn
