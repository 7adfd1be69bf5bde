#include "AudioMixer.h"

#include <algorithm>
#include <cstring>

namespace Parlo {
namespace Voice {

void AudioMixer::Begin(size_t samples) {
    samples_ = std::min(samples, kMaxSamples);
    std::memset(sum_, 0, samples_ * sizeof(int32_t));
    blocks_ = 0;
}

void AudioMixer::Add(const int16_t* block) {
    for (size_t i = 0; i < samples_; ++i) sum_[i] += block[i];
    ++blocks_;
}

int AudioMixer::Finish(int16_t* out) {
    for (size_t i = 0; i < samples_; ++i) out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum_[i], -32768, 32767));
    return blocks_;
}

}  // namespace Voice
}  // namespace Parlo
