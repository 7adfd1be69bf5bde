/*
 * Grabs a screen region through libavdevice and hands it on as I420 pictures. A start opens the
 * input, sizes the picture buffer from what the input reports and launches the thread, which
 * reads, converts and delivers packets until the run flag drops or a read fails. run_mutex_
 * serialises start and stop, cb_mutex_ guards the callback pointer. The thread uses the input,
 * packet and buffer without a lock, which holds because they are set up before it starts and freed
 * after it is joined.
 */
#include "screen_recorder/ScreenRecorderX11.h"

#include <libyuv.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/pixfmt.h>
}

#include "parlo/SdkLog.h"

ScreenRecorderX11::ScreenRecorderX11() = default;

ScreenRecorderX11::~ScreenRecorderX11() { stopCapture(); }

void ScreenRecorderX11::setDataCb(ScreenRecorder::IScreenDataCallback* cb) {
    // deliver holds this lock during a callback, so once this returns the old callback is out of
    // use and its owner may destroy it. Calling this from inside the callback would lock the same
    // mutex twice.
    std::lock_guard<std::mutex> lock(cb_mutex_);
    cb_ = cb;
}

namespace {

// The screen's height in pixels, from x11grab opened without a size (it then takes the whole screen);
// 0 when the display cannot be opened.
int screenHeight(const AVInputFormat* x11grab, const char* display) {
    AVFormatContext* probe = nullptr;
    if (avformat_open_input(&probe, display, x11grab, nullptr) < 0) return 0;
    int height = 0;
    if (probe->nb_streams > 0 && probe->streams[0]->codecpar != nullptr) height = probe->streams[0]->codecpar->height;
    avformat_close_input(&probe);
    return height;
}

}  // namespace

bool ScreenRecorderX11::configureInput(const ScreenRecorder::CaptureConfig& config) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        Parlo::Warning("ScreenRecorderX11: no DISPLAY, nothing to capture");
        return false;
    }
    avdevice_register_all();
    const AVInputFormat* x11grab = av_find_input_format("x11grab");
    if (x11grab == nullptr) {
        Parlo::Error("ScreenRecorderX11: libavdevice has no x11grab input");
        return false;
    }
    // The region comes with its origin at the screen's bottom-left corner (y up); x11grab counts from
    // the top-left corner.
    const int screen_height = screenHeight(x11grab, display);
    // On a screen 1080 high, a region with y 100 and height 200 starts at row 1080 - 100 - 200 =
    // 780. A negative result means the region reaches above the top edge; 64 bits keep a huge y or
    // height from overflowing.
    const int64_t top = static_cast<int64_t>(screen_height) - config.y - config.height;
    if (screen_height <= 0 || top < 0) {
        Parlo::Warning("ScreenRecorderX11: region x=%d y=%d %dx%d is not on the screen of height %d", config.x,
                       config.y, config.width, config.height, screen_height);
        return false;
    }
    char url[256], size[32], rate[16];
    // x11grab takes the origin as a suffix of the display name, such as ":0+40,780".
    std::snprintf(url, sizeof(url), "%s+%d,%d", display, config.x, static_cast<int>(top));
    std::snprintf(size, sizeof(size), "%dx%d", config.width, config.height);
    std::snprintf(rate, sizeof(rate), "%d", config.frame_rate);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "video_size", size, 0);
    av_dict_set(&options, "framerate", rate, 0);
    av_dict_set(&options, "draw_mouse", "0", 0);
    const int ret = avformat_open_input(&input_, url, x11grab, &options);
    // The open leaves the options it did not consume in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (ret < 0) {
        Parlo::Warning("ScreenRecorderX11: cannot capture %s at %s, ret: %d", url, size, ret);
        input_ = nullptr;
        return false;
    }
    return true;
}

bool ScreenRecorderX11::configureOutput() {
    if (input_->nb_streams < 1 || input_->streams[0]->codecpar == nullptr) return false;
    const AVCodecParameters* par = input_->streams[0]->codecpar;
    pixel_format_ = par->format;
    width_ = par->width;
    height_ = par->height;
    if (pixel_format_ != AV_PIX_FMT_BGR0 && pixel_format_ != AV_PIX_FMT_BGRA) {
        Parlo::Warning("ScreenRecorderX11: the display gives pixel format %d, not 32-bit BGRX", pixel_format_);
        return false;
    }
    if (width_ <= 0 || height_ <= 0) return false;
    const size_t w = static_cast<size_t>(width_), h = static_cast<size_t>(height_);
    // One luma byte per pixel plus two chroma planes with halved sides, rounded up: 5x3 takes 15 +
    // 2 * 3 * 2 = 27 bytes.
    i420_.assign(w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2), 0);
    packet_ = av_packet_alloc();
    return packet_ != nullptr;
}

void ScreenRecorderX11::directOutputToSelf() {
    // Set before the thread exists, or its loop could see false and end at once.
    running_ = true;
    thread_ = std::thread([this] { captureLoop(); });
}

void ScreenRecorderX11::directOutputToNil() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

bool ScreenRecorderX11::startCapture(const ScreenRecorder::CaptureConfig& config) {
    std::lock_guard<std::mutex> lock(run_mutex_);
    // A thread whose loop has ended stays joinable, so stopCapture must come before the next
    // start.
    if (running_ || thread_.joinable()) return false;
    if (!configureInput(config)) return false;
    if (!configureOutput()) {
        if (packet_ != nullptr) av_packet_free(&packet_);
        avformat_close_input(&input_);
        return false;
    }
    directOutputToSelf();
    return true;
}

void ScreenRecorderX11::stopCapture() {
    std::lock_guard<std::mutex> lock(run_mutex_);
    // The join comes before the frees because the thread uses what they release. Repeated calls do
    // no harm: each step is guarded, and FFmpeg's free functions null the pointers.
    directOutputToNil();
    if (packet_ != nullptr) av_packet_free(&packet_);
    if (input_ != nullptr) avformat_close_input(&input_);
    i420_.clear();
}

bool ScreenRecorderX11::deliver(const uint8_t* data, int size) {
    // Rows of at least four bytes per pixel, the whole picture present.
    if (data == nullptr || size <= 0 || size % height_ != 0) return false;
    // The row length is derived from the packet size: 8294400 bytes for 1920x1080 give 7680 per
    // row, exactly 1920 * 4.
    const int stride = size / height_;
    if (stride < width_ * 4) return false;
    const int w = width_, h = height_;
    const int cw = (w + 1) / 2;
    unsigned char* planes[3] = {i420_.data(), i420_.data() + static_cast<size_t>(w) * h,
                                i420_.data() + static_cast<size_t>(w) * h + static_cast<size_t>(cw) * ((h + 1) / 2)};
    int strides[3] = {w, cw, cw};
    // libyuv's ARGB is blue, green, red, alpha in memory: X11's 32-bit little-endian pixels.
    if (libyuv::ARGBToI420(data, stride, planes[0], strides[0], planes[1], strides[1], planes[2], strides[2], w, h) !=
        0)
        return false;
    // Taken after the conversion, so setDataCb waits for a running callback but not for libyuv.
    std::lock_guard<std::mutex> lock(cb_mutex_);
    if (cb_ != nullptr) cb_->OnScreenCaptureData(planes, strides, w, h);
    return true;
}

void ScreenRecorderX11::captureLoop() {
    while (running_) {
        const int ret = av_read_frame(input_, packet_);
        if (ret == AVERROR(EAGAIN)) continue;
        if (ret < 0) {
            Parlo::Warning("ScreenRecorderX11: capture ended, ret: %d", ret);
            break;
        }
        deliver(packet_->data, packet_->size);
        // Drops the picture's data and keeps the packet for the next read. A picture that deliver
        // refused is skipped without ending the capture.
        av_packet_unref(packet_);
    }
}
