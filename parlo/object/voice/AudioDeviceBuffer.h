#pragma once
// Between a backend and the engine: captured blocks go on to the engine; for playout it fetches the mixed
// audio one 10 ms callback at a time, hands it to the playout speed changer while that is active, and
// gives the backend whole blocks from what the fetches produced.
#include <atomic>
#include <cstdint>
#include <vector>

#include "AudioDevice.h"

namespace Parlo {
namespace Voice {

class AudioDeviceBuffer : public AudioDeviceSink {
public:
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual void ProcessCaptured(const int16_t* block, int64_t capture_time_us) = 0;
        // One 10 ms block of the mix, stereo.
        virtual void MixPlayout(int16_t* block) = 0;
        virtual void DeviceError(int code) = 0;
    };

    static constexpr int kPlayoutBufferSamples = kDeviceFramesPer10Ms * kPlayoutChannels;  // 3840 bytes
    static constexpr int kMaxFetchesPerBlock = 8;

    explicit AudioDeviceBuffer(Engine* engine) : engine_(engine) {}

    void OnCapturedAudio(const int16_t* samples, int64_t capture_time_us) override;
    void OnPlayoutNeeded(int16_t* samples) override;
    void OnDeviceError(int code) override;

    // One 10 ms callback's fetch; returns the frames it gave (fewer than fetched while sped up).
    int FetchPlayout();
    // Drops the fetched frames not yet handed on, before the next playout callback uses them. Called from
    // a control thread while a playout callback that a stop did not wait for may still run: the playout
    // thread drops them itself.
    void ClearPlayout();

private:
    void DropPendingIfCleared();

    Engine* engine_;
    int16_t playout_buffer_[kPlayoutBufferSamples] = {};
    std::vector<int16_t> pending_;  // fetched frames not yet handed to the backend; the playout thread's
    std::atomic<bool> clear_pending_{false};
};

}  // namespace Voice
}  // namespace Parlo
