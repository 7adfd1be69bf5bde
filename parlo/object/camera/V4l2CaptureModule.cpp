/*
 * Captures from one V4L2 node through libavformat and converts each packet to I420. StartCapture
 * calls OpenSource, which opens the input and sizes the picture buffer; CaptureLoop then reads,
 * converts and delivers on the capture thread until stopped or a read fails. CloseSource releases
 * what the loop uses, so it must run only after that thread has been joined.
 */
#include "object/camera/V4l2CaptureModule.h"

#include <libyuv.h>

#include <cstdio>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include "object/camera/Trace.h"
#include "object/camera/V4l2Cameras.h"

namespace ParloCapture {

namespace {

// The libyuv code that ConvertToI420 needs to read the packet; 0 marks a type that OpenSource
// refuses.
uint32_t FourccOf(RawVideoType type) {
    switch (type) {
        case kVideoI420:
            return libyuv::FOURCC_I420;
        case kVideoYUY2:
            return libyuv::FOURCC_YUY2;
        case kVideoUYVY:
            return libyuv::FOURCC_UYVY;
        case kVideoNV12:
            return libyuv::FOURCC_NV12;
        case kVideoMJPEG:
            return libyuv::FOURCC_MJPG;
        case kVideoRGB24:
            return libyuv::FOURCC_RAW;  // V4L2's RGB24 is red, green, blue in memory
        default:
            return 0;
    }
}

// Bytes of one uncompressed picture of the raw type; 0 for compressed ones, whose size varies.
size_t RawPictureBytes(RawVideoType type, int w, int h) {
    const size_t pixels = static_cast<size_t>(w) * h;
    // Each chroma side is rounded up so that odd sizes keep their last column and row: 5x3 has 3x2
    // chroma samples per plane, 15 + 2 * 6 = 27 bytes in all.
    const size_t chroma = static_cast<size_t>((w + 1) / 2) * ((h + 1) / 2);
    switch (type) {
        case kVideoI420:
        case kVideoNV12:
            return pixels + 2 * chroma;
        case kVideoYUY2:
        case kVideoUYVY:
            // Two pixels share four bytes, so an odd width still takes a full group: 5 pixels need
            // 12 bytes a row.
            return static_cast<size_t>((w + 1) / 2) * 4 * h;
        case kVideoRGB24:
            return pixels * 3;
        default:
            return 0;
    }
}

}  // namespace

V4l2CaptureModule::V4l2CaptureModule(std::string unique_id) : VideoCaptureModule(std::move(unique_id)) {}

// Stopping has to happen here: once the base destructor runs, this class's members and its
// CaptureLoop and CloseSource overrides are gone.
V4l2CaptureModule::~V4l2CaptureModule() { StopCapture(); }

bool V4l2CaptureModule::OpenSource(const VideoCaptureCapability& capability) {
    const char* format_name = V4l2Cameras::InputFormatOf(capability.rawType);
    if (FourccOf(capability.rawType) == 0 || format_name[0] == '\0') {
        Trace::Add(kTraceError, "V4l2CaptureModule: raw type %d cannot be captured", capability.rawType);
        return false;
    }
    // Registration makes the "v4l2" input findable by the lookup that follows.
    avdevice_register_all();
    const AVInputFormat* v4l2 = av_find_input_format("v4l2");
    if (v4l2 == nullptr) {
        Trace::Add(kTraceError, "V4l2CaptureModule: libavdevice has no v4l2 input");
        return false;
    }
    char size[32], rate[16];
    std::snprintf(size, sizeof(size), "%dx%d", capability.width, capability.height);
    std::snprintf(rate, sizeof(rate), "%d", capability.maxFPS);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "video_size", size, 0);
    av_dict_set(&options, "framerate", rate, 0);
    av_dict_set(&options, "input_format", format_name, 0);
    const int ret = avformat_open_input(&input_, CurrentDeviceName(), v4l2, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and on failure alike.
    av_dict_free(&options);
    if (ret < 0) {
        Trace::Add(kTraceError, "V4l2CaptureModule: cannot open %s, ret: %d", CurrentDeviceName(), ret);
        input_ = nullptr;
        return false;
    }
    packet_ = av_packet_alloc();
    const size_t w = static_cast<size_t>(capability.width), h = static_cast<size_t>(capability.height);
    // Y, U and V lie in one block: 640x480 takes 307200 + 2 * 76800 = 460800 bytes. CaptureLoop
    // computes the same layout and must stay in step with it.
    i420_.assign(w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2), 0);
    return packet_ != nullptr;
}

void V4l2CaptureModule::CloseSource() {
    if (packet_ != nullptr) av_packet_free(&packet_);
    if (input_ != nullptr) avformat_close_input(&input_);
    i420_.clear();
}

void V4l2CaptureModule::CaptureLoop() {
    const int w = capability().width, h = capability().height;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    // These pointers hold for the whole loop because the buffer is not resized while the thread
    // runs.
    uint8_t* y = i420_.data();
    uint8_t* u = y + static_cast<size_t>(w) * h;
    uint8_t* v = u + static_cast<size_t>(cw) * ch;
    const uint32_t fourcc = FourccOf(capability().rawType);
    // The least a packet must hold, such as 614400 bytes for 640x480 YUY2. It is 0 for MJPEG,
    // where only empty packets are dropped.
    const size_t raw_bytes = RawPictureBytes(capability().rawType, w, h);
    while (running()) {
        const int ret = av_read_frame(input_, packet_);
        // No picture is ready yet; going round again also checks whether a stop was requested.
        if (ret == AVERROR(EAGAIN)) continue;
        if (ret < 0) {
            Trace::Add(kTraceError, "V4l2CaptureModule: read failed on %s, ret: %d", CurrentDeviceName(), ret);
            break;
        }
        // A short picture of a packed format would make the conversion read past the packet.
        if (packet_->size <= 0 || static_cast<size_t>(packet_->size) < raw_bytes) {
            av_packet_unref(packet_);
            continue;
        }
        const int converted = libyuv::ConvertToI420(packet_->data, static_cast<size_t>(packet_->size), y, w, u, cw, v,
                                                    cw, 0, 0, w, h, w, h, libyuv::kRotate0, fourcc);
        // The conversion reads the packet's data, so the reference is dropped only after it, and
        // before a failed conversion skips to the next read.
        av_packet_unref(packet_);
        if (converted != 0) {
            Trace::Add(kTraceWarning, "V4l2CaptureModule: a picture could not be converted, ret: %d", converted);
            continue;
        }
        // Deliver returns after the callback has, so the next picture does not overwrite the
        // planes while the callback is reading them.
        Deliver(VideoFrame(y, u, v, w, cw, cw, w, h));
    }
}

}  // namespace ParloCapture
