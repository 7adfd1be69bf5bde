#pragma once

#include <QSize>

#include "Common/ui/ScalableWidget.h"

namespace Lyn {

// The video tile of one room member. So far: the size rules the strip, its layout, the canvas and the
// canvas cell allocator share.
class PeerView : public ScalableWidget {
public:
    // The canvas everyone's positions are exchanged in is this wide.
    static constexpr int kStandardCanvasWidth = 1487;

    // A tile on the canvas: canvas width x 320 / 1487, three quarters high; 320 by 240 with no class open.
    static QSize realPeerViewBigSizeForCanvas();
    // A tile in the strip: screen width x 180 / 1920 of widget's screen, three quarters high; 180 by 135
    // without a widget.
    static QSize realPeerViewNormalSize(QWidget* widget);
    static QSize peerViewMaxSize(QWidget* widget);
    // Canvas size <-> the standard-canvas size other clients are sent.
    static QSize transToStandardSize(const QSize& size);
    static QSize adjustPeerViewSizeForCanvas(const QSize& size);

    // The open class's canvas width; 0 when no class is open or it has no canvas yet.
    static int currentCanvasWidth();
};

}  // namespace Lyn
