/*
 * Runs a capture loop that pulls pictures from the pattern source, hands each to Deliver and then
 * waits for the next deadline, until running() turns false or the source fails.
 */
#include "object/camera/TestPatternCaptureModule.h"

#include <chrono>
#include <thread>

namespace ParloCapture {

TestPatternCaptureModule::TestPatternCaptureModule(std::string unique_id) : VideoCaptureModule(std::move(unique_id)) {}

// Stopped here because a base destructor could no longer reach this class's overrides, and source_
// would already be gone.
TestPatternCaptureModule::~TestPatternCaptureModule() { StopCapture(); }

bool TestPatternCaptureModule::OpenSource(const VideoCaptureCapability& capability) {
    return source_.Open(capability.width, capability.height, capability.maxFPS);
}

void TestPatternCaptureModule::CloseSource() { source_.Close(); }

void TestPatternCaptureModule::CaptureLoop() {
    using clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(1000000 / capability().maxFPS);
    auto next = clock::now();
    while (running()) {
        const uint8_t* planes[3];
        int strides[3];
        if (!source_.Next(planes, strides)) break;
        Deliver(VideoFrame(planes[0], planes[1], planes[2], strides[0], strides[1], strides[2], source_.width(),
                           source_.height()));
        // A real camera does not catch up after a stall: the next picture is an interval after this one.
        next += interval;
        const auto now = clock::now();
        // A deadline already missed moves to now, so lost intervals are dropped instead of being
        // delivered in a burst.
        if (next < now) next = now;
        // Sleeping at most 5 ms at a time lets a stop be noticed soon, even at low rates.
        while (running() && clock::now() < next)
            std::this_thread::sleep_for(std::min<clock::duration>(next - clock::now(), std::chrono::milliseconds(5)));
    }
}

}  // namespace ParloCapture
