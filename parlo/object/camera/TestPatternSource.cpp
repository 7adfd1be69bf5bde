/*
 * Draws a moving test picture with a small libavfilter graph, testsrc linked straight to
 * buffersink, and converts each picture to I420 with libyuv. Open builds the graph and sizes the
 * planes, Next fills those same planes for each picture, and Close returns the object to its empty
 * state. The planes handed out belong to this object and hold a picture only until the following
 * Next, Open or Close.
 */
#include "object/camera/TestPatternSource.h"

#include <cstdio>

#include <libyuv.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "object/camera/Trace.h"

namespace ParloCapture {

TestPatternSource::~TestPatternSource() { Close(); }

void TestPatternSource::Close() {
    if (frame_ != nullptr) av_frame_free(&frame_);
    if (graph_ != nullptr) avfilter_graph_free(&graph_);
    // The graph owns the sink and has freed it, so the pointer is just cleared; Next takes a null
    // sink to mean closed.
    sink_ = nullptr;
    width_ = height_ = 0;
    y_.clear();
    u_.clear();
    v_.clear();
}

bool TestPatternSource::Open(int width, int height, int rate) {
    // Closing first lets an open source be reopened at another size, and a refused size or rate
    // also leaves it closed.
    Close();
    if (width <= 0 || height <= 0 || rate <= 0) return false;
    graph_ = avfilter_graph_alloc();
    frame_ = av_frame_alloc();
    if (graph_ == nullptr || frame_ == nullptr) {
        Close();
        return false;
    }
    char args[96];
    std::snprintf(args, sizeof(args), "size=%dx%d:rate=%d", width, height, rate);
    AVFilterContext* source = nullptr;
    int ret = avfilter_graph_create_filter(&source, avfilter_get_by_name("testsrc"), "camera", args, nullptr, graph_);
    if (ret >= 0)
        ret = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_);
    if (ret >= 0) ret = avfilter_link(source, 0, sink_, 0);
    if (ret >= 0) ret = avfilter_graph_config(graph_, nullptr);
    if (ret < 0) {
        Trace::Add(kTraceError, "TestPatternSource: filter graph failed, ret: %d", ret);
        Close();
        return false;
    }
    // Rounded up so that an odd last column or row still has chroma: 641 x 481 gives 321 x 241.
    const int chroma_width = (width + 1) / 2;
    const int chroma_height = (height + 1) / 2;
    y_.assign(static_cast<size_t>(width) * height, 0);
    u_.assign(static_cast<size_t>(chroma_width) * chroma_height, 0);
    v_.assign(u_.size(), 0);
    width_ = width;
    height_ = height;
    return true;
}

bool TestPatternSource::Next(const uint8_t** planes, int* strides) {
    if (sink_ == nullptr) return false;
    av_frame_unref(frame_);
    if (av_buffersink_get_frame(sink_, frame_) < 0) return false;
    // The planes were sized in Open, so a picture of another size or format must not reach the
    // conversion.
    if (frame_->format != AV_PIX_FMT_RGB24 || frame_->width != width_ || frame_->height != height_) return false;
    // The pattern is drawn in RGB (R, G, B bytes: libyuv's "RAW"); libyuv's conversion costs a fraction of the
    // format filter's, which took half of a synthetic camera's time.
    const int chroma_width = (width_ + 1) / 2;
    if (libyuv::RAWToI420(frame_->data[0], frame_->linesize[0], y_.data(), width_, u_.data(), chroma_width, v_.data(),
                          chroma_width, width_, height_) != 0)
        return false;
    planes[0] = y_.data();
    planes[1] = u_.data();
    planes[2] = v_.data();
    strides[0] = width_;
    strides[1] = strides[2] = chroma_width;
    return true;
}

}  // namespace ParloCapture
