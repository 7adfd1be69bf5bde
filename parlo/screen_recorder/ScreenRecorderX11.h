#pragma once
// The X11 capture object behind the screen recorder: libavdevice's "x11grab" input reads the region of the
// display named by DISPLAY at the asked rate on a capture thread of its own; each 32-bit BGRX picture is
// turned into I420 with libyuv and handed to the callback.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "screen_recorder/IScreenRecorder.h"

struct AVFormatContext;
struct AVPacket;

class ScreenRecorderX11 {
public:
    ScreenRecorderX11();
    ~ScreenRecorderX11();
    ScreenRecorderX11(const ScreenRecorderX11&) = delete;
    ScreenRecorderX11& operator=(const ScreenRecorderX11&) = delete;

    void setDataCb(ScreenRecorder::IScreenDataCallback* cb);
    // False when the display cannot be reached or cannot give the region in 32-bit pictures.
    bool startCapture(const ScreenRecorder::CaptureConfig& config);
    void stopCapture();
    bool capturing() const { return running_.load(); }

private:
    bool configureInput(const ScreenRecorder::CaptureConfig& config);
    bool configureOutput();
    void directOutputToSelf();
    void directOutputToNil();
    void captureLoop();
    // Converts one picture and hands it on; false (dropped) for a picture of unexpected size.
    bool deliver(const uint8_t* data, int size);

    std::mutex cb_mutex_;
    ScreenRecorder::IScreenDataCallback* cb_ = nullptr;
    std::mutex run_mutex_;
    AVFormatContext* input_ = nullptr;
    AVPacket* packet_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int pixel_format_ = -1;
    std::vector<uint8_t> i420_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};
