#include "ClassroomWindow/Canvas/Main/ScreenshotBoxView.h"

namespace Lyn {

ScreenshotBoxView::ScreenshotBoxView(QWidget* button, QWidget* parent)
    : BoxView(QStringLiteral("Box/ScreenshotBoxView.qml"), button, parent) {
    initEvents();
}

void ScreenshotBoxView::initEvents() {
    // The box goes before the choice reaches the toolbar (a screenshot must not show it).
    connectRoot(SIGNAL(screenshotShowWindowButtonClicked()), SLOT(hide()));
    connectRoot(SIGNAL(screenshotShowWindowButtonClicked()), SIGNAL(screenshotShowWindowButtonClicked()));
    connectRoot(SIGNAL(screenshotHideWindowButtonClicked()), SLOT(hide()));
    connectRoot(SIGNAL(screenshotHideWindowButtonClicked()), SIGNAL(screenshotHideWindowButtonClicked()));
}

}  // namespace Lyn
