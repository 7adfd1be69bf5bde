#include "object/camera/TestPatternSource.h"

#include <cstdio>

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
    sink_ = nullptr;
    width_ = height_ = 0;
}

bool TestPatternSource::Open(int width, int height, int rate) {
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
    AVFilterContext* format = nullptr;
    int ret = avfilter_graph_create_filter(&source, avfilter_get_by_name("testsrc"), "camera", args, nullptr, graph_);
    if (ret >= 0)
        ret = avfilter_graph_create_filter(&format, avfilter_get_by_name("format"), "i420", "pix_fmts=yuv420p", nullptr,
                                           graph_);
    if (ret >= 0)
        ret = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_);
    if (ret >= 0) ret = avfilter_link(source, 0, format, 0);
    if (ret >= 0) ret = avfilter_link(format, 0, sink_, 0);
    if (ret >= 0) ret = avfilter_graph_config(graph_, nullptr);
    if (ret < 0) {
        Trace::Add(kTraceError, "TestPatternSource: filter graph failed, ret: %d", ret);
        Close();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool TestPatternSource::Next(const uint8_t** planes, int* strides) {
    if (sink_ == nullptr) return false;
    av_frame_unref(frame_);
    if (av_buffersink_get_frame(sink_, frame_) < 0) return false;
    if (frame_->format != AV_PIX_FMT_YUV420P || frame_->width != width_ || frame_->height != height_) return false;
    for (int i = 0; i < 3; ++i) {
        planes[i] = frame_->data[i];
        strides[i] = frame_->linesize[i];
    }
    return true;
}

}  // namespace ParloCapture
