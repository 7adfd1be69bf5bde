/*
 * Holds what the display kinds share: checking incoming frames, choosing the size to paint at and
 * requesting repaints. A derived DisplayOneFrame calls acceptFrame, stores the picture and then
 * calls the base version, whose signal leads to Refresh on the GUI thread.
 */
#include "Common/ui/VideoDisplayWidget.h"

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

VideoDisplayWidget::VideoDisplayWidget(QWidget* parent) : QFrame(parent) {
    // Whichever thread delivers the frame, the repaint runs later on the GUI thread.
    connect(this, &VideoDisplayWidget::displayFrame, this, &VideoDisplayWidget::Refresh, Qt::QueuedConnection);
}

VideoDisplayWidget::~VideoDisplayWidget() = default;

bool VideoDisplayWidget::isValidFrame(const unsigned char** planes, const int* strides, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
    if (!planes || !strides) return false;
    if (!planes[0] || !planes[1] || !planes[2]) return false;
    const int chroma_width = (width + 1) / 2;
    // Negative strides fail here as well. A width of 641 needs chroma strides of at least 321.
    // Buffer lengths cannot be checked, so the caller must supply all the rows.
    return strides[0] >= width && strides[1] >= chroma_width && strides[2] >= chroma_width;
}

bool VideoDisplayWidget::acceptFrame(const unsigned char** planes, const int* strides, int width, int height) {
    if (isValidFrame(planes, strides, width, height)) return true;
    // fetch_add returns the count before adding, so rejections 1, 301 and 601 are logged. Relaxed
    // order is enough, as the counter protects no other data.
    const int rejected = m_rejectedFrames.fetch_add(1, std::memory_order_relaxed);
    if (rejected % kRejectLogInterval == 0) {
        RUV_LOG_WARNING(QStringLiteral("bad video frame refused:width=%1,height=%2,planes=%3,rejected=%4")
                            .arg(RuvDebugString(width), RuvDebugString(height),
                                 RuvDebugString(planes != nullptr), RuvDebugString(rejected + 1)));
    }
    return false;
}

QSize VideoDisplayWidget::paintTargetSize() const {
    const QSize& m = m_paintMinimumSize;
    const QSize s = size();
    if (m.width() < 0 || m.height() < 0) return s;
    // The minimum applies only when both sides are smaller. With a minimum of 320x180, a 200x100
    // widget gets 320x180, but a 200x400 one keeps its own size.
    if (s.width() < m.width() && s.height() < m.height()) return m;
    return s;
}

void VideoDisplayWidget::DisplayOneFrame(const unsigned char** planes, const int* strides, int width, int height) {
    emit displayFrame();
}

void VideoDisplayWidget::SetPaintMinimumSize(const QSize& size) { m_paintMinimumSize = size; }

}  // namespace Lyn
