/*
 * Binds the pen box to its QML page and relays the page's choices as signals of its own.
 */
#include "ClassroomWindow/Canvas/Main/PenBoxView.h"

namespace Lyn {

PenBoxView::PenBoxView(QWidget* button, QWidget* parent) : BoxView(QStringLiteral("Box/PenBoxView.qml"), button, parent) {
    connectRoot(SIGNAL(widthChosen(int)), SIGNAL(widthChosen(int)));
    connectRoot(SIGNAL(colorChosen(QColor)), SIGNAL(colorChosen(QColor)));
}

}  // namespace Lyn
