#include "TimestampedPcmFile.h"

#include <cstring>

namespace Parlo {
namespace Voice {

namespace {
constexpr char kMagic[8] = {'S', 'K', 'Y', 'P', 'C', 'M', '0', '1'};
constexpr uint32_t kMaxFramesPerBlock = 48000;
}  // namespace

TimestampedPcmFile::~TimestampedPcmFile() { Close(); }

bool TimestampedPcmFile::Create(const std::string& path, int sample_rate_hz, int channels) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    channels_ = channels;
    uint8_t header[16];
    std::memcpy(header, kMagic, 8);
    uint32_t rate = static_cast<uint32_t>(sample_rate_hz);
    uint16_t ch = static_cast<uint16_t>(channels), zero = 0;
    std::memcpy(header + 8, &rate, 4);
    std::memcpy(header + 12, &ch, 2);
    std::memcpy(header + 14, &zero, 2);
    if (std::fwrite(header, 1, sizeof(header), file_) != sizeof(header)) {
        Close();
        return false;
    }
    return true;
}

bool TimestampedPcmFile::Append(int64_t time_us, const int16_t* samples, uint32_t frames) {
    if (!file_) return false;
    size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
    return std::fwrite(&time_us, sizeof(time_us), 1, file_) == 1 && std::fwrite(&frames, sizeof(frames), 1, file_) == 1 &&
           std::fwrite(samples, sizeof(int16_t), n, file_) == n;
}

bool TimestampedPcmFile::Flush() { return file_ && std::fflush(file_) == 0; }

void TimestampedPcmFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool TimestampedPcmFile::Read(const std::string& path, int* sample_rate_hz, int* channels, std::vector<Block>* blocks) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t header[16];
    bool ok = std::fread(header, 1, sizeof(header), f) == sizeof(header) && std::memcmp(header, kMagic, 8) == 0;
    uint32_t rate = 0;
    uint16_t ch = 0;
    if (ok) {
        std::memcpy(&rate, header + 8, 4);
        std::memcpy(&ch, header + 12, 2);
        ok = ch >= 1 && ch <= 8;
    }
    if (ok) {
        if (sample_rate_hz) *sample_rate_hz = static_cast<int>(rate);
        if (channels) *channels = ch;
        blocks->clear();
        for (;;) {
            Block b;
            uint32_t frames = 0;
            if (std::fread(&b.time_us, sizeof(b.time_us), 1, f) != 1 || std::fread(&frames, sizeof(frames), 1, f) != 1)
                break;
            if (frames > kMaxFramesPerBlock) break;
            b.samples.resize(static_cast<size_t>(frames) * ch);
            if (std::fread(b.samples.data(), sizeof(int16_t), b.samples.size(), f) != b.samples.size()) break;
            blocks->push_back(std::move(b));
        }
    }
    std::fclose(f);
    return ok;
}

}  // namespace Voice
}  // namespace Parlo
