#pragma once

#include <QFrame>
#include <QImage>
#include <QRect>
#include <atomic>
#include <cstdint>
#include <mutex>

class QLabel;

namespace Lyn {

class VideoDisplayOpenGLWidget;

// The viewers' display of another member's shared screen: a frame over the canvas showing the picture
// at its own size, or smaller to fit, centred in the display rectangle. Frames arrive on a session
// library thread (the canvas holds its screen-share lock meanwhile); everything else is GUI thread.
class ScreenShareView : public QFrame {
    Q_OBJECT
public:
    // The small copy of the last frame kept for whoever checks what the view shows.
    static constexpr int kThumbWidth = 32;
    static constexpr int kThumbHeight = 18;

    explicit ScreenShareView(QWidget* parent);
    ~ScreenShareView() override;

    void SetDisplayRect(const QRect& rect);
    QRect displayRect() const { return m_displayRect; }
    // Any thread: one I420 frame (three planes and strides).
    void OnScreenShareData(const unsigned char** planes, const int* strides, int width, int height);
    void AdjustSizeAndPos();

    QSize frameSize() const;
    uint64_t frameCount() const { return m_frames.load(); }
    // The last frame scaled down to kThumbWidth x kThumbHeight, RGB; null before the first frame.
    QImage thumbnail() const;

signals:
    void signal_adjustPos();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VideoDisplayOpenGLWidget* m_display = nullptr;
    QLabel* m_tipLabel = nullptr;
    QRect m_displayRect;
    // Width in the high half, height in the low half: written by the library thread, read by the GUI.
    std::atomic<uint64_t> m_frameSize{0};
    std::atomic<uint64_t> m_frames{0};
    mutable std::mutex m_thumbLock;
    QImage m_thumb;
};

}  // namespace Lyn
