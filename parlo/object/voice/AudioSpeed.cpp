#include "AudioSpeed.h"

#include <sonic.h>

#include <algorithm>
#include <mutex>

#include "parlo/SdkLog.h"

namespace Parlo {
namespace Voice {

namespace {
std::mutex g_instance_mutex;
std::atomic<AudioSpeed*> g_instance{nullptr};
}  // namespace

AudioSpeed* AudioSpeed::GetInstance(bool create) {
    AudioSpeed* p = g_instance.load(std::memory_order_acquire);
    if (p || !create) return p;
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    p = g_instance.load(std::memory_order_acquire);
    if (!p) {
        p = new AudioSpeed();
        g_instance.store(p, std::memory_order_release);
    }
    return p;
}

void AudioSpeed::DestroyInstance() {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    delete g_instance.exchange(nullptr);
}

AudioSpeed::AudioSpeed() { stream_ = sonicCreateStream(rate_, channels_); }

AudioSpeed::~AudioSpeed() {
    if (stream_) sonicDestroyStream(stream_);
}

int AudioSpeed::SetSpeed(float speed) {
    if (!stream_) return 1;
    speed_.store(speed, std::memory_order_relaxed);
    return 0;
}

bool AudioSpeed::IsActive() const { return stream_ && speed_.load(std::memory_order_relaxed) > 1.0f; }

int AudioSpeed::Process(int sample_rate, int channels, const int16_t* in, int frames, int16_t* out, int out_capacity) {
    if (sample_rate <= 0 || channels <= 0 || frames < 0 || !in || !out) return 0;
    if (sample_rate != rate_ || channels != channels_ || !stream_) {
        Parlo::Info("audio old rate:%d old channels:%d new rate:%d new channels:%d", rate_, channels_, sample_rate,
                    channels);
        sonicStream fresh = sonicCreateStream(sample_rate, channels);
        if (fresh) {
            if (stream_) sonicDestroyStream(stream_);
            stream_ = fresh;
            rate_ = sample_rate;
            channels_ = channels;
            Parlo::Info("audio rate switch success");
        }
        if (!stream_ || rate_ != sample_rate || channels_ != channels) return 0;
    }
    int capacity = out_capacity / channels;
    sonicSetSpeed(stream_, speed_.load(std::memory_order_relaxed));
    // Sonic copies the input before anything is read back, so `out` may be `in`.
    sonicWriteShortToStream(stream_, const_cast<short*>(in), frames);
    int available = sonicSamplesAvailable(stream_);
    return sonicReadShortFromStream(stream_, out, std::min(capacity, available));
}

}  // namespace Voice
}  // namespace Parlo
