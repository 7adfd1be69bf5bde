#pragma once

#include "Common/ui/VideoDisplayWidget.h"

namespace Lyn {

class VideoDisplayOpenGLWidgetImpl;

// The graphics-card kind of display, the one every tile uses: a plain frame filled by its OpenGL
// child, which copies the planes on the delivery thread and converts colours in a shader.
class VideoDisplayOpenGLWidget : public VideoDisplayWidget {
    Q_OBJECT

public:
    explicit VideoDisplayOpenGLWidget(QWidget* parent = nullptr);
    ~VideoDisplayOpenGLWidget() override;

public slots:
    void SetClearColor(const QColor& color) override;
    void DisplayOneFrame(const unsigned char** planes, const int* strides, int width, int height) override;
    void Clear() override;
    void Refresh() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VideoDisplayOpenGLWidgetImpl* m_impl;  // child widget, owned through the Qt parent
};

}  // namespace Lyn
