#pragma once

#include <QColor>

#include "ClassroomWindow/Canvas/Main/BoxView.h"

namespace Lyn {

// The shape box: shape kind, line style, width and colour. Every choice first reports chosen(), so the
// toolbar selects the shape tool before the setting changes.
class ShapeBoxView : public BoxView {
    Q_OBJECT
public:
    ShapeBoxView(QWidget* button, QWidget* parent);
    void initEvents();

signals:
    void chosen();
    void shapeChosen(int shape);
    void widthChosen(int width);
    void styleChosen(int style);
    void colorChosen(QColor color);
};

}  // namespace Lyn
