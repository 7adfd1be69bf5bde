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
    if (e->type() == QEvent::Leave) {
        leaveEvent(e);
    } else if (e->type() == QEvent::Enter) {
        enterEvent(e);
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
