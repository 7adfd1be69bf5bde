#pragma once
// The desktop backend over PulseAudio (libpulse): a threaded main loop for the device lists, volumes and
// change events; one blocking stream each for capture and playout, on threads of their own that reopen a
// stream that broke (the device went away) and report each such failure once.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioDevice.h"

struct pa_threaded_mainloop;
struct pa_context;

namespace Parlo {
namespace Voice {

class PulseAudioDevice : public AudioDevice {
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kReopenIntervalMs = 200;
    static constexpr int kPlayoutBufferMs = 40;

    PulseAudioDevice();
    ~PulseAudioDevice() override;

    int Init(AudioDeviceSink* sink, AudioDeviceObserver* observer) override;
    void Terminate() override;
    std::vector<Entry> Devices(DeviceFlow flow, std::string* default_id) override;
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
    int DelayMs() const override;
    // Tests: the tries of a flow's stream that failed so far (the first of a run of them is reported).
    uint64_t FailedTries(DeviceFlow flow) const {
        return (flow == kFlowCapture ? capture_ : playout_).failed_tries.load();
    }

private:
    struct Snapshot {
        std::vector<Entry> sinks, sources;
        std::string default_sink, default_source;
    };
    struct Flow {
        std::atomic<bool> wanted{false};
        std::atomic<bool> reopen{false};
        std::string device;  // PulseAudio name; empty: the default (under mutex_)
        std::thread thread;
        std::atomic<int64_t> latency_us{0};
        std::atomic<uint64_t> failed_tries{0};
    };

    bool Refresh(Snapshot* out);
    void CaptureLoop();
    void PlayoutLoop();
    void NotifyLoop();
    void OnServerEvent();
    bool Sleep(int ms);
    std::string DeviceFor(DeviceFlow flow);
    int GetVolume(DeviceFlow flow, unsigned& volume);
    int SetVolume(DeviceFlow flow, unsigned volume);

    static void ContextState(pa_context* c, void* self);
    static void ContextEvent(pa_context* c, int type, uint32_t index, void* self);

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    AudioDeviceSink* sink_ = nullptr;
    AudioDeviceObserver* observer_ = nullptr;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool events_pending_ = false;
    // The device tables as of the last server event the notifier has read (the pop-ups ask for each
    // device name apart; a round trip per name made them slow). Valid while the engine runs.
    Snapshot known_;
    bool known_valid_ = false;
    uint64_t events_seen_ = 0;   // server events received
    uint64_t known_events_ = 0;  // events_seen_ when known_ was read
    std::atomic<bool> recording_{false};
    std::atomic<bool> playing_{false};
    Flow capture_;
    Flow playout_;
    std::thread notifier_;
    bool running_ = false;
};

}  // namespace Voice
}  // namespace Parlo
