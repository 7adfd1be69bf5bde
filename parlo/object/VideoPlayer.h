#pragma once
// The receiving half of one remote picture stream (uid, picture index): a decode thread of its own polls
// the video channel for complete encoded pictures, decodes each with the decoder of its codec and hands
// the picture to every receiver under the receivers' lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "object/FilterList.h"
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
    static constexpr unsigned int kCloseWaitMs = 100;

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

private:
    void DecodeLoop();
    void Deliver(const VideoFrame& frame);

    const unsigned int uid_;
    const unsigned char pic_;
    std::atomic<bool> open_{false};
    std::atomic<bool> loop_active_{false};
    FilterList<IRemoteVideoFilter> filters_;
    std::shared_ptr<VideoDecoder> h264_decoder_;
    std::shared_ptr<VideoDecoder> h265_decoder_;
    std::vector<unsigned char> buffer_;
    std::atomic<uint32_t> buffer_size_{0};
    VideoFrame output_{};
};

}  // namespace Parlo
