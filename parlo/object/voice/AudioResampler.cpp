#include "AudioResampler.h"

#include <speex/speex_resampler.h>

#include <cstring>

namespace Parlo {
namespace Voice {

namespace {
// Quality 3 of 10: the VoIP setting of speexdsp, well below a millisecond per second of audio.
constexpr int kQuality = 3;
}  // namespace

AudioResampler::~AudioResampler() { Reset(); }

void AudioResampler::Reset() {
    if (state_) speex_resampler_destroy(state_);
    state_ = nullptr;
    in_rate_ = out_rate_ = 0;
}

int AudioResampler::Process(int in_rate, int out_rate, const int16_t* in, size_t in_len, int16_t* out,
                            size_t capacity) {
    if (in_rate <= 0 || out_rate <= 0 || !in || !out) return -1;
    if (in_rate == out_rate) {
        if (in_len > capacity) return -1;
        std::memcpy(out, in, in_len * sizeof(int16_t));
        return static_cast<int>(in_len);
    }
    if (!state_ || in_rate != in_rate_ || out_rate != out_rate_) {
        Reset();
        int err = 0;
        state_ = speex_resampler_init(1, static_cast<spx_uint32_t>(in_rate), static_cast<spx_uint32_t>(out_rate),
                                      kQuality, &err);
        if (!state_ || err != RESAMPLER_ERR_SUCCESS) {
            state_ = nullptr;
            return -1;
        }
        // Without its start-up delay skipped, the first block would come out short.
        speex_resampler_skip_zeros(state_);
        in_rate_ = in_rate;
        out_rate_ = out_rate;
    }
    spx_uint32_t in_count = static_cast<spx_uint32_t>(in_len);
    spx_uint32_t out_count = static_cast<spx_uint32_t>(capacity);
    if (speex_resampler_process_int(state_, 0, in, &in_count, out, &out_count) != RESAMPLER_ERR_SUCCESS) return -1;
    return static_cast<int>(out_count);
}

}  // namespace Voice
}  // namespace Parlo
