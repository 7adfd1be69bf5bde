/*
 * Takes I420 frames on whichever thread delivers them, passes them to a child display widget and
 * keeps a small RGB copy, a frame count and the packed frame size. A change of size is the one
 * thing sent on to the GUI thread, as a queued signal that refits the widget inside the display
 * rectangle. Size and count are atomics and the copy sits behind a mutex, so they can be read
 * while frames arrive.
 */
#include "ClassroomWindow/ScreenShareView.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "Base/Locale.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"

namespace Lyn {

namespace {
constexpr int kTipWidth = 88;
constexpr int kTipHeight = 28;

int clampByte(int v) { return std::min(255, std::max(0, v)); }

// BT.601 limited range, as the display's shader converts.
QRgb yuvToRgb(int y, int u, int v) {
    // Fixed point with 8 fraction bits; adding 128 rounds before the shift. White, y = 235 with u
    // = v = 128, gives c = 219 and (298 * 219 + 128) >> 8 = 255.
    const int c = y - 16, d = u - 128, e = v - 128;
    return qRgb(clampByte((298 * c + 409 * e + 128) >> 8), clampByte((298 * c - 100 * d - 208 * e + 128) >> 8),
                clampByte((298 * c + 516 * d + 128) >> 8));
}
}  // namespace

ScreenShareView::ScreenShareView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ScreenShareView"));
    m_display = new VideoDisplayOpenGLWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_display);
    m_tipLabel = new QLabel(Locale::Text("IDS_SHARING_SCREEN"), this);
    m_tipLabel->setObjectName(QStringLiteral("ScreenShareViewTipLabel"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setFixedSize(kTipWidth, kTipHeight);
    m_tipLabel->raise();
    // Queued, because the signal is emitted on the frame thread while resize() and move() belong
    // to the GUI thread.
    connect(this, &ScreenShareView::signal_adjustPos, this, &ScreenShareView::AdjustSizeAndPos, Qt::QueuedConnection);
}

ScreenShareView::~ScreenShareView() = default;

// Only stores the rectangle; the widget moves at the next AdjustSizeAndPos().
void ScreenShareView::SetDisplayRect(const QRect& rect) { m_displayRect = rect; }

QSize ScreenShareView::frameSize() const {
    // One load for both halves, so width and height come from the same frame.
    const uint64_t packed = m_frameSize.load();
    return QSize(static_cast<int>(packed >> 32), static_cast<int>(packed & 0xFFFFFFFFu));
}

QImage ScreenShareView::thumbnail() const {
    std::lock_guard<std::mutex> guard(m_thumbLock);
    return m_thumb;
}

void ScreenShareView::OnScreenShareData(const unsigned char** planes, const int* strides, int width, int height) {
    // A frame the display would refuse is not counted or sampled either.
    if (!VideoDisplayWidget::isValidFrame(planes, strides, width, height)) {
        m_display->DisplayOneFrame(planes, strides, width, height);
        return;
    }
    const uint64_t packed = (static_cast<uint64_t>(width) << 32) | static_cast<uint32_t>(height);
    if (m_frameSize.exchange(packed) != packed) emit signal_adjustPos();
    QImage thumb(kThumbWidth, kThumbHeight, QImage::Format_RGB32);
    for (int ty = 0; ty < kThumbHeight; ++ty) {
        // Samples the middle of each cell, which stays inside the picture: for height 1080 the
        // rows run from 30 to 1050.
        const int y = (2 * ty + 1) * height / (2 * kThumbHeight);
        auto* row = reinterpret_cast<QRgb*>(thumb.scanLine(ty));
        for (int tx = 0; tx < kThumbWidth; ++tx) {
            const int x = (2 * tx + 1) * width / (2 * kThumbWidth);
            row[tx] = yuvToRgb(planes[0][y * strides[0] + x], planes[1][(y / 2) * strides[1] + x / 2],
                               planes[2][(y / 2) * strides[2] + x / 2]);
        }
    }
    {
        // The copy is built before locking, so a reader waits for an assignment, not for the
        // sampling.
        std::lock_guard<std::mutex> guard(m_thumbLock);
        m_thumb = thumb;
    }
    m_frames.fetch_add(1);
    m_display->DisplayOneFrame(planes, strides, width, height);
}

void ScreenShareView::AdjustSizeAndPos() {
    const QSize frame = frameSize();
    const int fw = frame.width(), fh = frame.height();
    if (fw == 0 || fh == 0) return;
    QRect area = m_displayRect;
    if (!area.isValid() && parentWidget()) area = QRect(0, 0, parentWidget()->width(), parentWidget()->height());
    const int aw = area.width(), ah = area.height();
    if (aw <= 0 || ah <= 0) return;
    int w = 0, h = 0;
    // A picture that fits is not enlarged. Otherwise the tighter side decides: 1920x1080 in
    // 1000x800 takes the full width and becomes 1000x562.
    if (fw <= aw && fh <= ah) {
        w = fw;
        h = fh;
    } else if (fw <= aw || static_cast<double>(aw) / fw > static_cast<double>(ah) / fh) {
        h = ah;
        w = static_cast<int>(static_cast<int64_t>(fw) * ah / fh);
    } else {
        w = aw;
        h = static_cast<int>(static_cast<int64_t>(fh) * aw / fw);
    }
    resize(w, h);
    // QRect::right() is left + width - 1, hence the + 1: 800 wide in 0..999 lands at 100.
    move(area.left() + (area.right() - (area.left() + w) + 1) / 2,
         area.top() + (area.bottom() - (area.top() + h) + 1) / 2);
}

void ScreenShareView::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The label is outside the layout, so it is placed by hand and kept above the display.
    m_tipLabel->move(3, 3);
    m_tipLabel->raise();
}

}  // namespace Lyn
