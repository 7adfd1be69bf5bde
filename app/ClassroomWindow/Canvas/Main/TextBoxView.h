#pragma once

#include <QColor>

#include "ClassroomWindow/Canvas/Main/BoxView.h"

namespace Lyn {

// The text box: the text size (40, 50, 60, 70) and colour.
class TextBoxView : public BoxView {
    Q_OBJECT
public:
    TextBoxView(QWidget* button, QWidget* parent);

signals:
    void sizeChosen(int size);
    void colorChosen(QColor color);
};

}  // namespace Lyn
