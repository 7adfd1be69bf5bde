#pragma once
// The player of one replayed picture stream: its own thread pulls the stream's due frames from the replay
// reader, decodes them and hands each picture to the replay's receivers.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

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
    static constexpr unsigned int kCloseWaitMs = 10;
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

private:
    void loop_event();

    ReplayerFrame* owner_ = nullptr;
    const uint32_t uid_;
    const uint8_t pic_id_;
    std::atomic<uint32_t> state_{kNew};
    std::vector<uint8_t> buffer_;
    std::shared_ptr<VideoDecoder> h264_;
    std::shared_ptr<VideoDecoder> h265_;
    VideoFrame frame_{};
};

}  // namespace Parlo
