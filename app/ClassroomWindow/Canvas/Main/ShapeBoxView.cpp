/*
 * Binds the shape box to its QML page and relays each choice twice, first as a bare chosen(), then
 * with its value.
 */
#include "ClassroomWindow/Canvas/Main/ShapeBoxView.h"

namespace Lyn {

ShapeBoxView::ShapeBoxView(QWidget* button, QWidget* parent) : BoxView(QStringLiteral("Box/ShapeBoxView.qml"), button, parent) {
    initEvents();
}

void ShapeBoxView::initEvents() {
    // Connected first, so chosen() comes before the specific signal of the same choice.
    connectRoot(SIGNAL(shapeChosen(int)), SIGNAL(chosen()));
    connectRoot(SIGNAL(widthChosen(int)), SIGNAL(chosen()));
    connectRoot(SIGNAL(styleChosen(int)), SIGNAL(chosen()));
    connectRoot(SIGNAL(colorChosen(QColor)), SIGNAL(chosen()));
    // Qt calls the connections of a signal in the order they were made, so these four must stay
    // below.
    connectRoot(SIGNAL(shapeChosen(int)), SIGNAL(shapeChosen(int)));
    connectRoot(SIGNAL(widthChosen(int)), SIGNAL(widthChosen(int)));
    connectRoot(SIGNAL(styleChosen(int)), SIGNAL(styleChosen(int)));
    connectRoot(SIGNAL(colorChosen(QColor)), SIGNAL(colorChosen(QColor)));
}

}  // namespace Lyn
