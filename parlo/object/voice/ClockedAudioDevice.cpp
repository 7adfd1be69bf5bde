#include "ClockedAudioDevice.h"

#include <chrono>

namespace Parlo {
namespace Voice {

namespace {
constexpr auto kPeriod = std::chrono::milliseconds(10);
constexpr unsigned kMaxVolume = 255;

int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

ClockedAudioDevice::~ClockedAudioDevice() { Terminate(); }

int ClockedAudioDevice::Init(AudioDeviceSink* sink, AudioDeviceObserver* /*observer: no change events here*/) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thread_.joinable()) return 0;
    sink_ = sink;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return 0;
}

void ClockedAudioDevice::Terminate() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (recording_.exchange(false)) CloseRecording();
    if (playing_.exchange(false)) ClosePlayout();
}

int ClockedAudioDevice::SetDevice(DeviceFlow flow, int index) {
    if (index < 0 || index >= static_cast<int>(DeviceList(flow).size())) return -1;
    (flow == kFlowCapture ? recording_index_ : playout_index_).store(index);
    return 0;
}

int ClockedAudioDevice::StartRecording() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return -1;
    if (recording_) return 0;
    {
        std::lock_guard<std::mutex> io(io_mutex_);
        if (!OpenRecording()) return -1;
    }
    capture_failed_ = false;
    recording_ = true;
    wake_.notify_all();
    return 0;
}

int ClockedAudioDevice::StopRecording() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (recording_.exchange(false)) {
        std::lock_guard<std::mutex> io(io_mutex_);
        CloseRecording();
    }
    return 0;
}

int ClockedAudioDevice::StartPlayout() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) return -1;
    if (playing_) return 0;
    {
        std::lock_guard<std::mutex> io(io_mutex_);
        if (!OpenPlayout()) return -1;
    }
    playout_failed_ = false;
    playing_ = true;
    wake_.notify_all();
    return 0;
}

int ClockedAudioDevice::StopPlayout() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (playing_.exchange(false)) {
        std::lock_guard<std::mutex> io(io_mutex_);
        ClosePlayout();
    }
    return 0;
}

int ClockedAudioDevice::MicVolume(unsigned& volume) {
    volume = mic_volume_.load();
    return 0;
}

int ClockedAudioDevice::SetMicVolume(unsigned volume) {
    if (volume > kMaxVolume) return -1;
    mic_volume_ = volume;
    return 0;
}

int ClockedAudioDevice::SpeakerVolume(unsigned& volume) {
    volume = speaker_volume_.load();
    return 0;
}

int ClockedAudioDevice::SetSpeakerVolume(unsigned volume) {
    if (volume > kMaxVolume) return -1;
    speaker_volume_ = volume;
    return 0;
}

void ClockedAudioDevice::Run() {
    int16_t capture[kDeviceFramesPer10Ms];
    int16_t playout[kDeviceFramesPer10Ms * kPlayoutChannels];
    auto next = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (!recording_ && !playing_) {
            wake_.wait(lock, [this] { return stop_ || recording_ || playing_; });
            next = std::chrono::steady_clock::now();
            continue;
        }
        bool record = recording_, play = playing_;
        // The engine is called without this thread's locks: its callbacks may reach code that stops
        // this device from another thread while this one waits for it.
        lock.unlock();
        int64_t t = nowUs();
        if (record) {
            bool ok;
            {
                std::lock_guard<std::mutex> io(io_mutex_);
                ok = recording_ && Capture(capture, t);
            }
            if (ok) {
                capture_failed_ = false;
                sink_->OnCapturedAudio(capture, t);
            } else if (recording_ && !capture_failed_) {
                capture_failed_ = true;
                sink_->OnDeviceError(kVoiceRecordingError);
            }
        }
        if (play) {
            sink_->OnPlayoutNeeded(playout);
            bool ok;
            {
                std::lock_guard<std::mutex> io(io_mutex_);
                ok = !playing_ || Play(playout, t);
            }
            if (ok) {
                playout_failed_ = false;
            } else if (!playout_failed_) {
                playout_failed_ = true;
                sink_->OnDeviceError(kVoicePlayoutError);
            }
        }
        lock.lock();
        next += kPeriod;
        auto now = std::chrono::steady_clock::now();
        // After a stall (a stopped debugger, a loaded machine) time restarts instead of racing to catch up.
        if (next + 10 * kPeriod < now) next = now;
        wake_.wait_until(lock, next, [this] { return stop_; });
    }
}

}  // namespace Voice
}  // namespace Parlo
