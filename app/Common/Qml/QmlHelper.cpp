/*
 * Tells QML whether software OpenGL is requested and shows native tooltips for the QML item whose
 * signal calls the slot.
 */
#include "Common/Qml/QmlHelper.h"

#include <QCoreApplication>
#include <QQmlProperty>
#include <QQuickItem>
#include <QToolTip>
#include <QWidget>

namespace Lyn {

QmlHelper::QmlHelper(QObject* parent) : QObject(parent) {}

bool QmlHelper::isSoftwareRendering() const {
    return QCoreApplication::testAttribute(Qt::AA_UseSoftwareOpenGL);
}

void QmlHelper::onTooltipAboutToShow() {
    // sender() is null in a direct call, which then shows nothing.
    auto* item = qobject_cast<QQuickItem*>(sender());
    if (!item) return;
    const int width = QQmlProperty::read(item, QStringLiteral("width")).toInt();
    const QString text = QQmlProperty::read(item, QStringLiteral("tooltip")).toString();
    // The scene point is then used as a point of the parent widget, so the parent must be the view
    // that shows the item.
    const QPointF scenePoint = item->mapToScene(QPointF(width, 0));
    if (auto* view = qobject_cast<QWidget*>(parent())) {
        QToolTip::showText(view->mapToGlobal(scenePoint.toPoint()), text);
    }
}

void QmlHelper::onTooltipAboutToHide() {
    // An empty text hides whatever tooltip is shown.
    QToolTip::showText(QPoint(), QString());
}

}  // namespace Lyn
