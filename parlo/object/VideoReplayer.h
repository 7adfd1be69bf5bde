#pragma once
// The player of one replayed picture stream: its own thread pulls the stream's due frames from the replay
// reader, decodes them and hands each picture to the replay's receivers.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "object/LoopThread.h"
#include "object/VideoDecoder.h"
#include "parlo/VideoFrame.h"

namespace Parlo {

class ReplayerFrame;

class VideoReplayer : public IVideoDecodeDataCb {
public:
    static constexpr uint32_t kInitialBufferBytes = 262144;
    // The largest picture a recorded stream can hold (4096 segments of 900 bytes).
    static constexpr uint32_t kMaxBufferBytes = 4096u * 900u;
    static constexpr unsigned int kPollMs = 5;
    // close waits this long for the thread (a get blocked by a replay callback that waits for this close
    // while the reader is held for it); a thread still running then is let go, logged, and ends on its own.
    static constexpr std::chrono::milliseconds kCloseBound{3000};
    enum State : uint32_t { kNew = 0, kRunning = 1, kStopping = 2, kStopped = 3 };

    VideoReplayer(uint32_t uid, uint8_t pic_id);
    ~VideoReplayer() override;
    VideoReplayer(const VideoReplayer&) = delete;
    VideoReplayer& operator=(const VideoReplayer&) = delete;

    bool open(ReplayerFrame* owner);
    // Whether it was running.
    bool close();
    void OnVideoDecodeData(const VideoFrame& frame) override;
    uint32_t state() const { return state_.load(); }
    // Tests: a shorter bound for close.
    void set_close_bound(std::chrono::milliseconds bound) { close_bound_ = bound; }

private:
    // What the thread keeps: shared with it, so a thread that outlives close still has it.
    struct Decoding {
        std::vector<uint8_t> buffer;
        std::shared_ptr<VideoDecoder> h264;
        std::shared_ptr<VideoDecoder> h265;
        VideoFrame frame{};
        ~Decoding();
    };
    // The thread: the owner only inside steps.
    static void loop_event(LoopThread::Control& control, ReplayerFrame* owner, uint32_t uid, uint8_t pic_id,
                           Decoding& decoding);

    ReplayerFrame* owner_ = nullptr;
    const uint32_t uid_;
    const uint8_t pic_id_;
    std::atomic<uint32_t> state_{kNew};
    std::shared_ptr<Decoding> decoding_;
    LoopThread thread_;
    std::chrono::milliseconds close_bound_ = kCloseBound;
};

}  // namespace Parlo
