#include "object/VideoRecorder.h"

#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "api_vch.h"
#include "object/CVideoInputDevice.h"
#include "object/VideoFramePlanes.h"
#include "parlo/SdkLog.h"
#include "su_platform.h"

namespace Parlo {

namespace {

uint64_t MonotonicMs() { return su_monotonic_time() / 1000; }
void RealSleep(unsigned int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A wait of `wait_us` in whole milliseconds, rounded up, at most `most_ms`.
unsigned int WaitMs(uint64_t wait_us, unsigned int most_ms) {
    const uint64_t ms = (wait_us + 999) / 1000;
    return ms < most_ms ? static_cast<unsigned int>(ms) : most_ms;
}

}  // namespace

VideoRecorder::VideoRecorder(unsigned char picture_index)
    : picture_index_(picture_index), last_pic_(picture_index), now_(MonotonicMs) {}

VideoRecorder::~VideoRecorder() {
    Close(false);
    // A device closing on its own thread still reaches this recorder's counter as its last step.
    WaitForDeviceClose();
}

void VideoRecorder::SetClock(NowFn now, SleepFn sleep) {
    now_ = now ? std::move(now) : NowFn(MonotonicMs);
    sleep_ = std::move(sleep);
}

VideoCodecConfig VideoRecorder::GetVideoCodecConfig() const {
    std::lock_guard<std::mutex> lock(config_mutex_);
    return config_;
}

unsigned int VideoRecorder::CurrentBitrateKbps() const {
    std::lock_guard<std::mutex> lock(encoder_mutex_);
    return video_encoder_ ? video_encoder_->GetCurrBitrate() : 0;
}

void VideoRecorder::SetVideoCodecConfig(const VideoCodecConfig& config) {
    VideoCodecConfig stored = config;
    if (stored.codec_type != kCodecH265) stored.codec_type = kCodecH264;
    std::lock_guard<std::mutex> lock(encoder_mutex_);
    if (video_encoder_) {
        video_encoder_->UnInit();
        video_encoder_.reset();
    }
    video_encoder_ = stored.codec_type == kCodecH265 ? CreateX265Encoder() : CreateX264Encoder();
    VideoEncoderInfo info{stored.frame_rate, stored.width, stored.height};
    video_encoder_->SetCodecInfo(info);
    stored.width = info.dst_width;
    stored.height = info.dst_height;
    {
        std::lock_guard<std::mutex> config_lock(config_mutex_);
        config_ = stored;
    }
    if (!video_encoder_->Init()) {
        Warning("VideoRecorder::SetVideoCodecConfig encoder init failed, codec=%u, %dx%d at %d fps", stored.codec_type,
                stored.width, stored.height, stored.frame_rate);
        video_encoder_.reset();
        return;
    }
    const uint32_t b = video_encoder_->GetCurrBitrate();
    api_vch_reset_bitrate(picture_index_, b * 125, b * 2000 / 24, b * 125);
}

VideoRecorder::Encoding::~Encoding() { FreeVideoFramePlanes(working); }

void VideoRecorder::PictureSignal::Notify() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        arrived = true;
    }
    cv.notify_one();
}

void VideoRecorder::PictureSignal::WaitFor(unsigned int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return arrived; });
    arrived = false;
}

bool VideoRecorder::Open(ILocalVideoFilter* preview, CVideoInputDevice* device) {
    if (device == nullptr || running_) return false;
    WaitForDeviceClose();
    {
        std::lock_guard<std::mutex> lock(encoder_mutex_);
        if (!video_encoder_) return false;
    }
    preview_ = preview;
    {
        std::lock_guard<std::mutex> lock(pending_mutex_);
        FreeVideoFramePlanes(pending_);
    }
    device_ = device;
    running_ = true;
    auto encoding = std::make_shared<Encoding>();
    encoding->now = now_;
    encoding->sleep = sleep_;
    encoding->signal = signal_;
    const int frame_rate = GetVideoCodecConfig().frame_rate;
    if (!thread_.Start([this, device, frame_rate, encoding](LoopThread::Control& control) {
            EncodeLoop(control, this, device, frame_rate, *encoding);
        })) {
        Error("VideoRecorder::Open encode thread failed, pic=%u", static_cast<unsigned>(picture_index_));
        running_ = false;
        device_ = nullptr;
        preview_ = nullptr;
        return false;
    }
    return true;
}

void VideoRecorder::EncodeLoop(LoopThread::Control& control, VideoRecorder* r, CVideoInputDevice* device,
                               int frame_rate, Encoding& e) {
    // A recorder closed before its thread got here does not open the device behind that close (one left
    // to an open in progress would be kept open for it).
    if (!control.Running()) return;
    // Outside a step: a device that does not open must not hold up Close.
    const bool opened = device->Open();
    const bool go_on = control.Step([&] {
        if (!opened && !device->IsOpen())
            Info("VideoRecorder::LoopEvent device open failed, pic=%u", static_cast<unsigned>(r->picture_index_));
    });
    if (!go_on) return;
    // Slots on a schedule of their own, and a thread woken by each picture: a picture that came a little
    // late, or waited for a poll, does not push the later ones back, so a camera at the configured rate
    // keeps all its pictures, each sent as soon as it comes.
    FrameSchedule schedule(frame_rate);
    auto wait = [&e](unsigned int ms) {
        if (e.sleep)
            e.sleep(ms);
        else
            e.signal->WaitFor(ms);
    };
    uint64_t last_rate_check = 0;
    bool rate_checked = false;
    while (control.Running()) {
        uint64_t waited_until = 0;
        bool ready = false;
        while (control.Running()) {
            waited_until = e.now();
            const uint64_t slot_wait_us = schedule.WaitUs(waited_until * 1000);
            if (slot_wait_us > 0) {
                wait(WaitMs(slot_wait_us, kPollMs));
                continue;
            }
            control.Step([&] {
                std::lock_guard<std::mutex> lock(r->pending_mutex_);
                ready = IsCompleteVideoFrame(r->pending_);
            });
            if (ready) break;
            wait(kPollMs);
        }
        if (!ready) break;
        bool encoded = false;
        const bool stepped = control.Step([&] {
            encoded = r->EncodePicture(e);
            if (!encoded) {
                Info("VideoRecorder::LoopEvent video_encoder_ encode failed");
                std::unique_lock<std::mutex> lock(r->pending_mutex_, std::try_to_lock);
                if (lock.owns_lock()) FreeVideoFramePlanes(r->pending_);
            }
            bool check = false;
            {
                std::lock_guard<std::mutex> lock(r->bandwidth_mutex_);
                check = r->bandwidth_new_ && (!rate_checked || waited_until >= last_rate_check + kRateCheckIntervalMs);
            }
            if (check) {
                r->CheckEncodeRate();
                last_rate_check = waited_until;
                rate_checked = true;
            }
        });
        if (!stepped) break;
        // Outside the step, holding no lock of the recorder: the video channel calls its owner back
        // (bandwidth, key-picture requests) under its own mutex, and that owner may hold its lock while it
        // closes or reconfigures this recorder. The bytes are the encoding's own.
        if (encoded) SendEncoded(e);
        schedule.Sent(waited_until * 1000);
    }
}

bool VideoRecorder::EncodePicture(Encoding& e) {
    {
        // The two pictures trade planes, so a steady stream copies into planes it already has.
        std::lock_guard<std::mutex> lock(pending_mutex_);
        std::swap(e.working, pending_);
        e.working_pic = pending_pic_;
        pending_.width = 0;  // the slot is empty until the next picture; its planes stay for reuse
    }
    if (preview_ != nullptr && running_) preview_->on_local_video(e.working_pic, e.working);

    std::lock_guard<std::mutex> lock(encoder_mutex_);
    unsigned char* data = nullptr;
    int length = 0;
    int is_key = 0;
    const bool force_key = key_frame_request_.load() == 1;
    if (!video_encoder_ || !video_encoder_->EncodeVideoData(e.working, &data, &length, &is_key, force_key) ||
        length <= 0)
        return false;
    // A request that came in during a plain picture is still owed; one that came in during a key picture is
    // answered by it.
    if (force_key || is_key == 1) {
        int requested = 1;
        key_frame_request_.compare_exchange_strong(requested, 0);
    }
    // The encoder's output lives until its next call: the send takes a copy.
    e.encoded.assign(data, data + length);
    e.encoded_key = static_cast<uint8_t>(is_key);
    e.encoded_codec = static_cast<uint8_t>(GetVideoCodecConfig().codec_type);
    return true;
}

void VideoRecorder::SendEncoded(const Encoding& e) {
    api_vch_send(e.working_pic, e.encoded_key, e.encoded_codec, e.encoded.data(),
                 static_cast<uint32_t>(e.encoded.size()));
}

void VideoRecorder::on_local_video(unsigned char pic, const VideoFrame& frame) {
    if (!running_) return;
    std::lock_guard<std::mutex> lock(pending_mutex_);
    pending_pic_ = pic;
    last_pic_ = pic;
    // The planes a picture left behind are reused when the layout is the same.
    if (pending_.width == 0 && pending_.data_y != nullptr) {
        if (frame.height == pending_.height && frame.stride_y == pending_.stride_y &&
            frame.stride_u == pending_.stride_u && frame.stride_v == pending_.stride_v)
            pending_.width = frame.width;
        else
            FreeVideoFramePlanes(pending_);
    }
    if (!CopyVideoFrame(pending_, frame)) FreeVideoFramePlanes(pending_);
    signal_->Notify();
}

void VideoRecorder::OnVideoEncodeData(unsigned char* data, int length, int is_key) {
    if (data == nullptr || length <= 0) return;
    api_vch_send(picture_index_, static_cast<uint8_t>(is_key), static_cast<uint8_t>(GetVideoCodecConfig().codec_type),
                 data, static_cast<uint32_t>(length));
}

void VideoRecorder::Close(bool close_device_here) {
    if (running_) {
        running_ = false;
        if (thread_.Stop(close_bound_) == LoopThread::Stopped::kLetGo)
            Warning("VideoRecorder::Close encode thread did not end within %u ms, pic=%u: let go, it ends on its own",
                    static_cast<unsigned>(close_bound_.count()), static_cast<unsigned>(picture_index_));
    }
    if (device_ != nullptr) {
        CVideoInputDevice* device = device_;
        if (close_device_here) {
            device->Close();
        } else {
            device_closers_.fetch_add(1);
            try {
                std::thread([this, device] {
                    device->Close();
                    Info("CloseVideoDevice: close device pic");
                    device_closers_.fetch_sub(1);
                }).detach();
            } catch (const std::system_error&) {
                device->Close();
                device_closers_.fetch_sub(1);
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(encoder_mutex_);
        if (video_encoder_) video_encoder_->UnInit();
        video_encoder_.reset();
    }
    preview_ = nullptr;
    ClosePictures();
    device_ = nullptr;
}

void VideoRecorder::WaitForDeviceClose() const {
    close_waiters_++;
    while (device_closers_.load() > 0) RealSleep(kCloseWaitMs);
    close_waiters_--;
}

void VideoRecorder::ClosePictures() {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    FreeVideoFramePlanes(pending_);
}

void VideoRecorder::OnFir() { key_frame_request_ = 1; }

void VideoRecorder::AdjustBandwidth(unsigned int bytes_per_second, int value) {
    std::lock_guard<std::mutex> lock(bandwidth_mutex_);
    adjust_value_ = value;
    bandwidth_bps_ = static_cast<uint64_t>(bytes_per_second) * 8;
    bandwidth_new_ = true;
}

void VideoRecorder::CheckEncodeRate() {
    uint64_t bps = 0;
    {
        std::lock_guard<std::mutex> lock(bandwidth_mutex_);
        bps = bandwidth_bps_;
        bandwidth_new_ = false;
    }
    if (bps == 0) return;
    std::lock_guard<std::mutex> lock(encoder_mutex_);
    if (video_encoder_) video_encoder_->SetBitrate(static_cast<unsigned int>(bps / 1000));
}

}  // namespace Parlo
