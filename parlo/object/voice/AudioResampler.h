#pragma once
// Mono sample-rate conversion over speexdsp's resampler, for blocks of 10 ms (or any block whose length
// scales exactly between the two rates).
#include <cstddef>
#include <cstdint>

struct SpeexResamplerState_;

namespace Parlo {
namespace Voice {

class AudioResampler {
public:
    AudioResampler() = default;
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    // Converts `in_len` samples at `in_rate` into `out` (room for `capacity`); re-creates the state when the
    // rates change. Returns the samples written, or -1. Equal rates copy.
    int Process(int in_rate, int out_rate, const int16_t* in, size_t in_len, int16_t* out, size_t capacity);
    void Reset();

private:
    SpeexResamplerState_* state_ = nullptr;
    int in_rate_ = 0;
    int out_rate_ = 0;
};

}  // namespace Voice
}  // namespace Parlo
