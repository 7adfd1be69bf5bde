#pragma once
// Mixes the 10 ms blocks of the playing channels into one block, saturating at full scale.
#include <cstddef>
#include <cstdint>

namespace Parlo {
namespace Voice {

class AudioMixer {
public:
    static constexpr size_t kMaxSamples = 960;

    void Begin(size_t samples);
    void Add(const int16_t* block);
    // The mix, clamped to 16 bits; returns the number of blocks mixed.
    int Finish(int16_t* out);

private:
    int32_t sum_[kMaxSamples] = {};
    size_t samples_ = 0;
    int blocks_ = 0;
};

}  // namespace Voice
}  // namespace Parlo
