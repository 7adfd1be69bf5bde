#pragma once

#include <QQuickWidget>
#include <QString>
#include <QWidget>

#include "Common/Qml/QmlView.h"

namespace Lyn {

// Base of the program's QML panels. With a parent it is a transparent child drawn over its siblings
// that takes the size of its QML root item; without one it is a plain top-level view.
class QmlWidget : public QmlView<QQuickWidget, QWidget> {
    Q_OBJECT
public:
    // name is relative to ":/Qml/", for example "ChatView/ChatDisplayView/ChatDisplayView.qml".
    explicit QmlWidget(const QString& name, QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    // Hand the pointer's enter and leave to the Quick scene.
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

}  // namespace Lyn
