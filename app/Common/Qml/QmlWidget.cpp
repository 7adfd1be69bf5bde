#include "Common/Qml/QmlWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWindow>

namespace Lyn {

QmlWidget::QmlWidget(const QString& name, QWidget* parent) : QmlView<QQuickWidget, QWidget>(parent) {
    setSource(name);
    if (parent) {
        setClearColor(Qt::transparent);
        setAttribute(Qt::WA_AlwaysStackOnTop);
        setResizeMode(QQuickWidget::SizeViewToRootObject);
    }
}

bool QmlWidget::event(QEvent* e) {
    // enterEvent and leaveEvent (through the virtual table, so derived panels see them) hand the event to
    // the Quick scene; the Quick widget would send it there a second time, so it does not get these two.
    if (e->type() == QEvent::Leave) {
        leaveEvent(e);
        return true;
    }
    if (e->type() == QEvent::Enter) {
        enterEvent(e);
        return true;
    }
    return QmlView<QQuickWidget, QWidget>::event(e);
}

void QmlWidget::enterEvent(QEvent* e) {
    if (QQuickWindow* window = quickWindow()) QCoreApplication::sendEvent(window, e);
}

void QmlWidget::leaveEvent(QEvent* e) {
    if (QQuickWindow* window = quickWindow()) QCoreApplication::sendEvent(window, e);
}

}  // namespace Lyn
