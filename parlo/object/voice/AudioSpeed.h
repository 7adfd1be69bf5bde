#pragma once
// The playout speed changer: a Sonic stream that plays the mixed playout audio faster while the speed is
// above 1.0 (a replay played quickly). One instance per process, created on the first speed call.
#include <atomic>
#include <cstdint>

struct sonicStreamStruct;

namespace Parlo {
namespace Voice {

class AudioSpeed {
public:
    static constexpr int kInitialRateHz = 48000;
    static constexpr int kInitialChannels = 2;

    // The instance; with `create`, made under a process-wide mutex when none exists (48 kHz, 2 channels,
    // speed 1.0). Without, null while none exists.
    static AudioSpeed* GetInstance(bool create);
    static void DestroyInstance();

    // 0, or 1 when the instance has no stream.
    int SetSpeed(float speed);
    float speed() const { return speed_.load(std::memory_order_relaxed); }
    bool IsActive() const;
    // Writes `frames` frames of `in` into the stream at the current speed and reads what it gives, at most
    // `out_capacity` samples, into `out` (which may be `in`). A new rate or channel count re-creates the
    // stream first. Returns the frames written per channel.
    int Process(int sample_rate, int channels, const int16_t* in, int frames, int16_t* out, int out_capacity);

private:
    AudioSpeed();
    ~AudioSpeed();

    sonicStreamStruct* stream_ = nullptr;
    int rate_ = kInitialRateHz;
    int channels_ = kInitialChannels;
    // Set from the replay's thread, read once per playout callback.
    std::atomic<float> speed_{1.0f};
};

}  // namespace Voice
}  // namespace Parlo
