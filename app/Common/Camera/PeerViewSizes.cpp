/*
 * Computes tile sizes from the screen or canvas width, in whole pixels and with the height at
 * three quarters of the width. When the window or canvas width is not available, the methods fall
 * back to fixed sizes or return the input unchanged.
 */
#include "Common/Camera/PeerView.h"

#include <QApplication>
#include <QDesktopWidget>

#include "Http/Global/HttpUiHooks.h"

namespace Lyn {

namespace {
constexpr int kBigWidth = 320;
constexpr int kStripWidth = 180;
constexpr int kStandardScreenWidth = 1920;

// Rounds down: 320 gives 240, 90 gives 67.
int threeQuarters(int width) { return width * 3 / 4; }
}  // namespace

int PeerView::currentCanvasWidth() {
    QWidget* classroom = HttpUiHooks::currentClassroom();
    if (!classroom) return 0;
    // A window that has not laid out its canvas reports 0 wide; every rule below divides by it.
    return qMax(0, HttpUiHooks::canvasViewSize(classroom).width());
}

QSize PeerView::realPeerViewBigSizeForCanvas() {
    const int canvas = currentCanvasWidth();
    if (canvas <= 0) return QSize(kBigWidth, threeQuarters(kBigWidth));
    const int width = canvas * kBigWidth / kStandardCanvasWidth;
    return QSize(width, threeQuarters(width));
}

QSize PeerView::realPeerViewNormalSize(QWidget* widget) {
    if (!widget) return QSize(kStripWidth, threeQuarters(kStripWidth));
    const int screen = QApplication::desktop()->screenGeometry(widget).width();
    // A 1920 px screen gives 180x135, a 1366 px one 128x96.
    const int width = screen * kStripWidth / kStandardScreenWidth;
    return QSize(width, threeQuarters(width));
}

QSize PeerView::peerViewMaxSize(QWidget* widget) { return realPeerViewNormalSize(widget); }

QSize PeerView::transToStandardSize(const QSize& size) {
    const int canvas = currentCanvasWidth();
    if (canvas <= 0) return size;
    // The reverse of the scaling in realPeerViewBigSizeForCanvas; the height passed in is ignored
    // and derived again from the width.
    const int width = size.width() * kStandardCanvasWidth / canvas;
    return QSize(width, threeQuarters(width));
}

QSize PeerView::adjustPeerViewSizeForCanvas(const QSize& size) {
    const bool degenerate = size.width() < 1 || size.height() < 1;
    const int canvas = currentCanvasWidth();
    if (canvas <= 0) return degenerate ? QSize(kBigWidth, threeQuarters(kBigWidth)) : size;
    // The given width is read as one on the standard canvas, and an empty size counts as the
    // default big tile.
    const int standard = degenerate ? kBigWidth : size.width();
    const int width = canvas * standard / kStandardCanvasWidth;
    return QSize(width, threeQuarters(width));
}

}  // namespace Lyn
