/*
 * Keeps a CanvasView at 16:9 in the middle of a resizable frame and colours the margins left
 * around it. A resize computes the fitting size, applies it to the canvas, centres it and then
 * announces the resulting geometry by signal. The margin colour follows the current course's board
 * setting, which is read at construction and on entering or leaving full screen, so a change in
 * between shows at the next of those calls.
 */
#include "ClassroomWindow/Canvas/CanvasBGView.h"

#include <QResizeEvent>

#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "Common/ui/RORirode.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {
constexpr int kStandardWidth = 19200;
constexpr int kStandardHeight = 10800;

// Built once: the skin's mapping of the two names.
const QColor& lightColor() {
    static const QColor color(RORirode::getStyleColor(QStringLiteral("#EEEEEE")));
    return color;
}
const QColor& darkColor() {
    static const QColor color(RORirode::getStyleColor(QStringLiteral("#333333")));
    return color;
}
}  // namespace

CanvasBGView::CanvasBGView(ClassMode mode, QWidget* parent) : QFrame(parent), m_canvasView(new CanvasView(mode, this)) {
    setObjectName(QStringLiteral("CavasBGView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(true);
    applyBackground();
}

QColor CanvasBGView::backgroundColor() {
    const QSharedPointer<PCourse> course = PCourseManager::getInstance()->getCurrentCourse();
    // Without a current course the board value falls back to 0, which selects the light colour.
    const int board = course ? course->getInfo().board : 0;
    return board == 0 ? lightColor() : darkColor();
}

void CanvasBGView::applyBackground() {
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, backgroundColor());
    setPalette(pal);
}

void CanvasBGView::OnEnterFullScreen() { applyBackground(); }

void CanvasBGView::OnLeaveFullScreen() { applyBackground(); }

// Tries the full width first and falls back to the full height when that is too tall. For a
// 1000x500 frame, h = 562 exceeds 500, so the canvas becomes 888x500 and moves to (56, 0); integer
// division rounds down, so it never exceeds the frame.
void CanvasBGView::resizeEvent(QResizeEvent* event) {
    const int W = event->size().width();
    const int H = event->size().height();
    int w = W;
    int h = W * kStandardHeight / kStandardWidth;
    if (h > H) {
        w = H * kStandardWidth / kStandardHeight;
        h = H;
    }
    // Set before the resize, because that call can run CanvasView::resizeEvent at once.
    SetLocalViewSize(w, h);
    m_canvasView->resize(w, h);
    m_canvasView->move((W - w) / 2, (H - h) / 2);
    emit signal_canvasPosChanged(m_canvasView->geometry());
}

}  // namespace Lyn
