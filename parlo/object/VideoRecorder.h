#pragma once
// The sending half of one local picture stream: takes the pictures of an input device, keeps only the
// newest, paces them to the configured frame rate on an encode thread of its own (woken by each picture,
// on a frame schedule of slots one interval apart), shows each picture it is about to send to a preview
// receiver, encodes it and queues the bytes on the video channel.
//
// Locks: the pending mutex guards the pending picture and its index; the encoder mutex every call on the
// encoder; the bandwidth mutex the stored suggestion. The encode thread never holds the pending and the
// encoder mutex together, and sends to the video channel outside its steps, holding none of them.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "object/FrameSchedule.h"
#include "object/LoopThread.h"
#include "object/VideoCodecConfig.h"
#include "object/VideoEncoder.h"
#include "parlo/ILocalVideoFilter.h"
#include "parlo/VideoFrame.h"

namespace Parlo {

class CVideoInputDevice;

class VideoRecorder : public ILocalVideoFilter, public IVideoEncodeDataCb {
public:
    // The encode thread's clock (milliseconds) and sleep; the library's monotonic clock and a wait that
    // a picture's arrival ends early, unless a test replaces them before Open.
    using NowFn = std::function<uint64_t()>;
    using SleepFn = std::function<void(unsigned int ms)>;

    // The longest wait of the encode thread (for a picture or for its slot) and the wait of a device
    // close, in milliseconds.
    static constexpr unsigned int kPollMs = 5;
    static constexpr unsigned int kCloseWaitMs = 10;
    // Close waits this long for the encode thread (a device that does not open); a thread still running
    // then is let go, logged, and ends on its own without touching the recorder again.
    static constexpr std::chrono::milliseconds kCloseBound{3000};
    // A new bandwidth suggestion changes the encoder's bitrate at most this often.
    static constexpr uint64_t kRateCheckIntervalMs = 1000;

    // `picture_index` is the stream this recorder feeds (0 camera, 1 screen); it names the stream in the
    // rate announcements before any picture has arrived.
    explicit VideoRecorder(unsigned char picture_index = 0);
    ~VideoRecorder() override;
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // (Re)creates the encoder for `config`; may be called while running.
    void SetVideoCodecConfig(const VideoCodecConfig& config);
    VideoCodecConfig GetVideoCodecConfig() const;
    // Starts the encode thread, which opens `device`; false without a device, without an encoder or while
    // running. The caller has registered the recorder as a filter of `device`.
    bool Open(ILocalVideoFilter* preview, CVideoInputDevice* device);
    // Stops the encode thread, closes the device (here, or on a short-lived thread of its own), drops the
    // encoder and both pictures and forgets preview and device.
    void Close(bool close_device_here);
    bool IsOpened() const { return running_.load(); }
    // Returns once a device this recorder is closing on a thread of its own is closed, so whoever opens
    // that device next is not closed behind its back.
    void WaitForDeviceClose() const;
    // Tests: callers inside WaitForDeviceClose now.
    int DeviceCloseWaiters() const { return close_waiters_.load(); }

    void on_local_video(unsigned char pic, const VideoFrame& frame) override;
    void OnVideoEncodeData(unsigned char* data, int length, int is_key) override;

    // The next sent picture is a key picture.
    void OnFir();
    // Stores a bandwidth suggestion (bytes per second) and its adjust value.
    void AdjustBandwidth(unsigned int bytes_per_second, int value);
    // Sets the encoder's bitrate from the stored suggestion; nothing when none was stored.
    void CheckEncodeRate();

    void SetClock(NowFn now, SleepFn sleep);
    // A key-frame request is waiting for the next sent picture.
    bool KeyFrameRequested() const { return key_frame_request_.load() == 1; }
    unsigned int CurrentBitrateKbps() const;
    unsigned char PictureIndex() const { return picture_index_; }
    // Tests: a shorter bound for Close.
    void SetCloseBound(std::chrono::milliseconds bound) { close_bound_ = bound; }

private:
    // Wakes the encode thread when a picture arrives; shared with the thread, which may outlive Close.
    struct PictureSignal {
        std::mutex mutex;
        std::condition_variable cv;
        bool arrived = false;
        void Notify();
        void WaitFor(unsigned int ms);
    };
    // What the encode thread keeps: shared with it, so a thread that outlives Close still has it.
    struct Encoding {
        VideoFrame working{};
        unsigned char working_pic = 0;
        // The last encoded picture of working_pic, sent after its step with no lock of the recorder held.
        std::vector<unsigned char> encoded;
        uint8_t encoded_key = 0;
        uint8_t encoded_codec = 0;
        NowFn now;
        SleepFn sleep;  // empty: wait on the signal
        std::shared_ptr<PictureSignal> signal;
        ~Encoding();
    };
    // The encode thread: the recorder and the device's state only inside steps.
    static void EncodeLoop(LoopThread::Control& control, VideoRecorder* recorder, CVideoInputDevice* device,
                           int frame_rate, Encoding& encoding);
    // One picture through the preview and the encoder into the encoding (inside a step); false when the
    // encoder gave nothing.
    bool EncodePicture(Encoding& encoding);
    // The picture EncodePicture kept, to the video channel (after the step).
    static void SendEncoded(const Encoding& encoding);
    void ClosePictures();

    const unsigned char picture_index_;
    std::atomic<unsigned char> last_pic_{0};
    mutable std::mutex config_mutex_;
    VideoCodecConfig config_{kCodecH264, 0, 0, 0};

    std::atomic<bool> running_{false};
    LoopThread thread_;
    std::chrono::milliseconds close_bound_ = kCloseBound;
    std::atomic<int> device_closers_{0};
    mutable std::atomic<int> close_waiters_{0};

    mutable std::mutex encoder_mutex_;
    std::shared_ptr<VideoEncoder> video_encoder_;

    const std::shared_ptr<PictureSignal> signal_ = std::make_shared<PictureSignal>();
    std::mutex pending_mutex_;
    VideoFrame pending_{};
    unsigned char pending_pic_ = 0;

    ILocalVideoFilter* preview_ = nullptr;
    CVideoInputDevice* device_ = nullptr;

    std::mutex bandwidth_mutex_;
    uint64_t bandwidth_bps_ = 0;
    int adjust_value_ = 0;
    bool bandwidth_new_ = false;

    std::atomic<int> key_frame_request_{0};

    NowFn now_;
    SleepFn sleep_;
};

}  // namespace Parlo
