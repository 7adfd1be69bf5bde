#pragma once
// The receiving half of one remote picture stream (uid, picture index): a decode thread of its own polls
// the video channel for complete encoded pictures, decodes each with the decoder of its codec and hands
// the picture to every receiver under the receivers' lock.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "object/FilterList.h"
#include "object/LoopThread.h"
#include "object/VideoDecoder.h"
#include "parlo/IRemoteVideoFilter.h"
#include "parlo/VideoFrame.h"

namespace Parlo {

class VideoPlayer : public IVideoDecodeDataCb {
public:
    // The receive buffer starts at 256 KiB and grows, when the video channel reports a larger picture, up
    // to the largest picture the channel carries (4096 segments of 900 bytes).
    static constexpr uint32_t kInitialBufferBytes = 262144;
    static constexpr uint32_t kMaxBufferBytes = 4096u * 900u;
    static constexpr unsigned int kPollMs = 5;
    // Close waits this long for the decode thread (a get blocked by a caller that waits for this close);
    // a thread still running then is let go, logged, and ends on its own.
    static constexpr std::chrono::milliseconds kCloseBound{3000};

    VideoPlayer(unsigned int uid, unsigned char pic);
    ~VideoPlayer() override;
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Starts decoding; false when already open or a decoder cannot start.
    bool Open();
    void Close();
    bool IsOpen() const { return open_.load(); }
    bool AddFilter(IRemoteVideoFilter* filter);
    bool RemoveFilter(IRemoteVideoFilter* filter);
    void OnVideoDecodeData(const VideoFrame& frame) override;

    unsigned int uid() const { return uid_; }
    unsigned char pic() const { return pic_; }
    uint32_t BufferSize() const { return buffer_size_.load(); }
    // Tests: a shorter bound for Close.
    void SetCloseBound(std::chrono::milliseconds bound) { close_bound_ = bound; }

private:
    // What the decode thread keeps: shared with it, so a thread that outlives Close still has it.
    struct Decoding {
        std::shared_ptr<VideoDecoder> h264;
        std::shared_ptr<VideoDecoder> h265;
        std::vector<unsigned char> buffer;
        VideoFrame output{};
        ~Decoding();
    };
    // The decode thread: the player itself (its receivers, its buffer size) only inside steps.
    static void DecodeLoop(LoopThread::Control& control, VideoPlayer* player, unsigned int uid, unsigned char pic,
                           Decoding& decoding);
    void Deliver(const VideoFrame& frame);

    const unsigned int uid_;
    const unsigned char pic_;
    std::atomic<bool> open_{false};
    FilterList<IRemoteVideoFilter> filters_;
    std::shared_ptr<Decoding> decoding_;
    std::atomic<uint32_t> buffer_size_{0};
    LoopThread thread_;
    std::chrono::milliseconds close_bound_ = kCloseBound;
};

}  // namespace Parlo
