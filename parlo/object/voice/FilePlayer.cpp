/*
 * Decodes a chosen part of a WAV file into memory and mixes it block by block into audio the
 * caller already has. Open does the costly work (range, downmix, resampling, volume), so MixInto
 * only adds and clamps. No lock guards the state, so calls must not overlap.
 */
#include "FilePlayer.h"

#include <algorithm>

#include "AudioResampler.h"
#include "VoiceTrace.h"
#include "VoiceTypes.h"
#include "WavFile.h"

namespace Parlo {
namespace Voice {

bool FilePlayer::Open(const std::string& path, bool loop, float volume_scaling, int start_ms, int stop_ms) {
    // Closing first means that any failure below leaves the player stopped.
    Close();
    WavFile wav;
    std::string error;
    if (!wav.Read(path, &error)) {
        VoiceTrace::Add(kTraceError, "StartPlayingFileLocally: cannot read %s: %s", path.c_str(), error.c_str());
        return false;
    }
    size_t frames = wav.frames();
    // At 44100 Hz a start_ms of 500 gives frame 22050; a negative start counts as 0.
    size_t first = static_cast<size_t>(std::max(0, start_ms)) * static_cast<size_t>(wav.sample_rate_hz) / 1000;
    size_t last = stop_ms > 0 ? static_cast<size_t>(stop_ms) * static_cast<size_t>(wav.sample_rate_hz) / 1000 : frames;
    last = std::min(last, frames);
    if (first >= last) {
        VoiceTrace::Add(kTraceError, "StartPlayingFileLocally: empty range in %s", path.c_str());
        return false;
    }
    std::vector<int16_t> mono(last - first);
    for (size_t i = first; i < last; ++i) {
        int sum = 0;
        for (int c = 0; c < wav.channels; ++c) sum += wav.samples[i * static_cast<size_t>(wav.channels) + static_cast<size_t>(c)];
        // Averaging the channels keeps the sum within 16 bits.
        mono[i - first] = static_cast<int16_t>(sum / wav.channels);
    }
    size_t capacity = mono.size() * static_cast<size_t>(kDeviceRateHz) / static_cast<size_t>(wav.sample_rate_hz) + 1024;
    audio_.assign(capacity, 0);
    AudioResampler resampler;
    int n = resampler.Process(wav.sample_rate_hz, kDeviceRateHz, mono.data(), mono.size(), audio_.data(), audio_.size());
    if (n <= 0) {
        audio_.clear();
        return false;
    }
    audio_.resize(static_cast<size_t>(n));
    // 20000 at a scaling of 2.0 becomes 40000 and is held at 32767 instead of wrapping.
    for (int16_t& s : audio_) s = static_cast<int16_t>(std::clamp(static_cast<int>(s * volume_scaling), -32768, 32767));
    position_ = 0;
    loop_ = loop;
    playing_ = true;
    return true;
}

void FilePlayer::Close() {
    audio_.clear();
    position_ = 0;
    playing_ = false;
}

// False can still mean that samples were mixed: with 1000 samples, two calls add 480 each, the
// third adds the last 40 and returns false.
bool FilePlayer::MixInto(int16_t* block) {
    if (!playing_) return false;
    for (int i = 0; i < kDeviceFramesPer10Ms; ++i) {
        if (position_ >= audio_.size()) {
            if (!loop_) {
                playing_ = false;
                return false;
            }
            position_ = 0;
        }
        block[i] = static_cast<int16_t>(std::clamp(block[i] + audio_[position_++], -32768, 32767));
    }
    return true;
}

}  // namespace Voice
}  // namespace Parlo
