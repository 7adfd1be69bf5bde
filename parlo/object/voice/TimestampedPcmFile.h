#pragma once
// The file backend's record of what it played (or captured): a header ("SKYPCM01", u32 rate, u16
// channels, u16 zero), then blocks of an i64 monotonic time in microseconds, a u32 frame count and the
// interleaved 16-bit samples, all little-endian.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Parlo {
namespace Voice {

class TimestampedPcmFile {
public:
    struct Block {
        int64_t time_us = 0;
        std::vector<int16_t> samples;
    };

    TimestampedPcmFile() = default;
    ~TimestampedPcmFile();
    TimestampedPcmFile(const TimestampedPcmFile&) = delete;
    TimestampedPcmFile& operator=(const TimestampedPcmFile&) = delete;

    bool Create(const std::string& path, int sample_rate_hz, int channels);
    bool Append(int64_t time_us, const int16_t* samples, uint32_t frames);
    bool Flush();
    void Close();
    bool is_open() const { return file_ != nullptr; }

    // Reads a whole record; false for a file that is missing or whose header is wrong. A block cut short
    // at the end (the writer still writing) is left out.
    static bool Read(const std::string& path, int* sample_rate_hz, int* channels, std::vector<Block>* blocks);

private:
    FILE* file_ = nullptr;
    int channels_ = 0;
};

}  // namespace Voice
}  // namespace Parlo
