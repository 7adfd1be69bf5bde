#pragma once

#include <QFrame>
#include <QSize>

#include <atomic>

class QColor;

namespace Lyn {

// The picture area of a video tile: I420 frames are handed in from any thread, copied under the
// display's own lock before the call returns, and a queued signal asks the GUI thread to repaint.
// The picture always fills the whole widget; keeping the aspect ratio is the owner's business.
class VideoDisplayWidget : public QFrame {
    Q_OBJECT

public:
    // Frames larger than this on either side are refused: the copy buffers are sized from the
    // frame, and no camera or screen the program shows comes near it.
    static constexpr int kMaxFrameSide = 8192;
    // A stream of bad frames logs its first rejection and then every this many.
    static constexpr int kRejectLogInterval = 300;

    ~VideoDisplayWidget() override;

    // What DisplayOneFrame accepts: positive sizes within kMaxFrameSide, three planes, and row
    // strides at least as wide as the rows they carry.
    static bool isValidFrame(const unsigned char** planes, const int* strides, int width, int height);

    QSize paintTargetSize() const;

public slots:
    virtual void SetClearColor(const QColor& color) = 0;
    // Any thread. Implementations copy or convert the planes first and call this base version last.
    virtual void DisplayOneFrame(const unsigned char** planes, const int* strides, int width, int height);
    virtual void Clear() = 0;
    virtual void Refresh() = 0;
    virtual void SetPaintMinimumSize(const QSize& size);

signals:
    void displayFrame();

protected:
    explicit VideoDisplayWidget(QWidget* parent = nullptr);

    // Validates a frame for DisplayOneFrame and logs rate-limited when it is refused.
    bool acceptFrame(const unsigned char** planes, const int* strides, int width, int height);

private:
    QSize m_paintMinimumSize{-1, -1};
    std::atomic<int> m_rejectedFrames{0};
};

}  // namespace Lyn
