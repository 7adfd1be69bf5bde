/*
 * Binds the text box to its QML page and relays the page's choices as signals of its own.
 */
#include "ClassroomWindow/Canvas/Main/TextBoxView.h"

namespace Lyn {

TextBoxView::TextBoxView(QWidget* button, QWidget* parent) : BoxView(QStringLiteral("Box/TextBoxView.qml"), button, parent) {
    connectRoot(SIGNAL(sizeChosen(int)), SIGNAL(sizeChosen(int)));
    connectRoot(SIGNAL(colorChosen(QColor)), SIGNAL(colorChosen(QColor)));
}

}  // namespace Lyn
