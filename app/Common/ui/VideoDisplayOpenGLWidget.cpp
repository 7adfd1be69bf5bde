/*
 * Forwards the display interface to an OpenGL child widget, which holds the frame and does the
 * drawing.
 */
#include "Common/ui/VideoDisplayOpenGLWidget.h"

#include <QResizeEvent>

#include "Common/ui/VideoDisplayOpenGLWidgetImpl.h"

namespace Lyn {

VideoDisplayOpenGLWidget::VideoDisplayOpenGLWidget(QWidget* parent)
    : VideoDisplayWidget(parent), m_impl(new VideoDisplayOpenGLWidgetImpl(this)) {}

VideoDisplayOpenGLWidget::~VideoDisplayOpenGLWidget() = default;

void VideoDisplayOpenGLWidget::SetClearColor(const QColor& color) { m_impl->SetClearColor(color); }

void VideoDisplayOpenGLWidget::DisplayOneFrame(const unsigned char** planes, const int* strides, int width,
                                               int height) {
    if (!acceptFrame(planes, strides, width, height)) return;
    // The child must have its copy before the base call announces the frame, because the planes
    // are not kept after the return.
    m_impl->DisplayOneFrame(planes, strides, width, height);
    VideoDisplayWidget::DisplayOneFrame(planes, strides, width, height);
}

void VideoDisplayOpenGLWidget::Clear() { m_impl->Clear(); }

void VideoDisplayOpenGLWidget::Refresh() { m_impl->update(); }

void VideoDisplayOpenGLWidget::resizeEvent(QResizeEvent* event) {
    // No layout manages the child, so it is sized by hand to fill this widget.
    m_impl->resize(event->size());
    VideoDisplayWidget::resizeEvent(event);
}

}  // namespace Lyn
