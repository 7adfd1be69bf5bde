#pragma once

#include <QColor>
#include <QMutex>
#include <QSize>

#include <cstdint>
#include <vector>

#include "Common/ui/VideoDisplayWidget.h"

namespace Lyn {

// The processor kind of display: converts each frame to 32-bit ARGB with libyuv on the delivery
// thread, box-scales it to the paint target size and blits it with a QPainter.
class VideoDisplayGDIWidget : public VideoDisplayWidget {
    Q_OBJECT

public:
    explicit VideoDisplayGDIWidget(QWidget* parent = nullptr);
    ~VideoDisplayGDIWidget() override;

    // Size of the picture the next paint stretches into the widget: the frame itself, or its
    // scaled copy; empty without a frame.
    QSize paintedPictureSize();

public slots:
    void SetClearColor(const QColor& color) override;
    void DisplayOneFrame(const unsigned char** planes, const int* strides, int width, int height) override;
    void Clear() override;
    void Refresh() override;
    void SetPaintMinimumSize(const QSize& size) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The delivery thread must not read widget geometry, so the GUI thread hands the target size
    // over under the frame lock whenever the widget size or the paint minimum size changes.
    void publishTargetSize();

    QColor m_clearColor{Qt::black};

    QMutex m_frameLock;  // guards everything below
    std::vector<uint8_t> m_frame;
    QSize m_frameSize{0, 0};
    std::vector<uint8_t> m_scaled;
    QSize m_scaledSize{0, 0};
    QSize m_targetSize{0, 0};
};

}  // namespace Lyn
