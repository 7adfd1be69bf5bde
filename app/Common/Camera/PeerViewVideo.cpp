#include "Common/Camera/PeerView.h"

#include <QFrame>

#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "parlo/VideoFrame.h"

namespace Lyn {

void PeerView::OnVideoData(const Parlo::VideoFrame& frame) { deliverFrame(m_frameSink, frame); }

void PeerView::deliverFrame(const std::shared_ptr<FrameSink>& sink, const Parlo::VideoFrame& frame) {
    // Media thread: only the sink's flags and the display's own locked copy are touched here. The sink's
    // lock keeps the display from going while the frame is handed over.
    if (!sink) return;
    std::lock_guard<std::mutex> guard(sink->lock);
    if (!sink->display || !sink->tile) return;
    if (sink->onStage.load() && sink->displayHidden.load()) emit sink->tile->signal_showVideo();
    if (!frame.data_y || !frame.data_u || !frame.data_v || frame.width == 0 || frame.height == 0) return;
    const unsigned char* planes[3] = {frame.data_y, frame.data_u, frame.data_v};
    const int strides[3] = {frame.stride_y, frame.stride_u, frame.stride_v};
    sink->display->DisplayOneFrame(planes, strides, static_cast<int>(frame.width), static_cast<int>(frame.height));
    sink->lastLuma.store(frame.data_y[0]);
    sink->frames.fetch_add(1);
}

void PeerView::setDisplayVisible(bool visible) {
    if (!m_videoDisplay) return;
    m_videoDisplay->setVisible(visible);
    m_frameSink->displayHidden.store(!visible);
}

void PeerView::onShowVideo() {
    // Posted by a frame that came while the member was on stage: an off-stage handled since then wins, and
    // the avatar stays.
    if (!m_frameSink->onStage.load()) return;
    setDisplayVisible(true);
    if (m_defaultAvatar) m_defaultAvatar->hide();
    if (m_teacherLeave) m_teacherLeave->hide();
}

}  // namespace Lyn
