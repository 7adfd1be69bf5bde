#pragma once

#include <QColor>

#include "ClassroomWindow/Canvas/Main/BoxView.h"

namespace Lyn {

// The pen box: the writing width (2, 4, 8, 14) and colour.
class PenBoxView : public BoxView {
    Q_OBJECT
public:
    PenBoxView(QWidget* button, QWidget* parent);

signals:
    void widthChosen(int width);
    void colorChosen(QColor color);
};

}  // namespace Lyn
