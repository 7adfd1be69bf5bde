#pragma once
// Backends without a sound card: one thread keeps 10 ms time on the monotonic clock and, each period,
// captures one block and plays one block through the subclass.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AudioDevice.h"

namespace Parlo {
namespace Voice {

class ClockedAudioDevice : public AudioDevice {
public:
    ClockedAudioDevice() = default;
    ~ClockedAudioDevice() override;

    int Init(AudioDeviceSink* sink, AudioDeviceObserver* observer) override;
    void Terminate() override;
    int SetDevice(DeviceFlow flow, int index) override;
    int StartRecording() override;
    int StopRecording() override;
    bool Recording() const override { return recording_.load(); }
    int StartPlayout() override;
    int StopPlayout() override;
    bool Playing() const override { return playing_.load(); }
    int MicVolume(unsigned& volume) override;
    int SetMicVolume(unsigned volume) override;
    int SpeakerVolume(unsigned& volume) override;
    int SetSpeakerVolume(unsigned volume) override;
    int DelayMs() const override { return 20; }

protected:
    // Called with the device's file lock held. One mono block from the "microphone"; false when it failed.
    virtual bool Capture(int16_t* block, int64_t time_us) = 0;
    // One stereo block to the "speaker"; false when it failed.
    virtual bool Play(const int16_t* block, int64_t time_us) = 0;
    virtual bool OpenRecording() { return true; }
    virtual bool OpenPlayout() { return true; }
    virtual void CloseRecording() {}
    virtual void ClosePlayout() {}
    int recording_index() const { return recording_index_.load(); }
    int playout_index() const { return playout_index_.load(); }

private:
    void Run();

    AudioDeviceSink* sink_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;     // start, stop and the thread's sleep
    std::mutex io_mutex_;  // the subclass' files, never held while the engine is called
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<bool> recording_{false};
    std::atomic<bool> playing_{false};
    std::atomic<int> recording_index_{0};
    std::atomic<int> playout_index_{0};
    std::atomic<unsigned> mic_volume_{255};
    std::atomic<unsigned> speaker_volume_{255};
    // Only the thread and the start calls (before the thread sees the flow) touch these.
    std::atomic<bool> capture_failed_{false};
    std::atomic<bool> playout_failed_{false};
};

}  // namespace Voice
}  // namespace Parlo
