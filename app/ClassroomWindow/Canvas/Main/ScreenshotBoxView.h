#pragma once

#include <QColor>

#include "ClassroomWindow/Canvas/Main/BoxView.h"

namespace Lyn {

// The screenshot box: a screenshot with the class window shown or hidden. A choice closes the box.
class ScreenshotBoxView : public BoxView {
    Q_OBJECT
public:
    ScreenshotBoxView(QWidget* button, QWidget* parent);
    void initEvents();

signals:
    void screenshotShowWindowButtonClicked();
    void screenshotHideWindowButtonClicked();
};

}  // namespace Lyn
