#pragma once
// 16-bit PCM WAV files: read whole (chunks walked with every size checked against the file), written for
// tools and tests.
#include <cstdint>
#include <string>
#include <vector>

namespace Parlo {
namespace Voice {

class WavFile {
public:
    static constexpr size_t kMaxFileBytes = 64u << 20;

    int sample_rate_hz = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }

    // False with a reason in `error` for a file that is missing, too large, not RIFF/WAVE, not 16-bit PCM,
    // of an unusable rate or channel count, or without a data chunk.
    bool Read(const std::string& path, std::string* error = nullptr);
    bool Parse(const uint8_t* data, size_t len, std::string* error = nullptr);
    bool Write(const std::string& path) const;
};

}  // namespace Voice
}  // namespace Parlo
