/*
 * Converts between 16-bit PCM WAV files and interleaved samples in memory. Read loads the whole
 * file and leaves all format checks to Parse, which walks the RIFF chunks until it meets the first
 * data chunk. Parse fills the samples only just before it succeeds, so a failed parse leaves them
 * empty. Write builds the complete file in memory with a fixed 44-byte header and then stores it
 * in one call.
 */
#include "WavFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Parlo {
namespace Voice {

namespace {
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Bytes 44 AC 00 00 (hex) give 44100. The casts come before the shifts because a top byte of 0x80
// or more, shifted by 24 as an int, would not fit.
uint32_t le32(const uint8_t* p) {
    return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// Always returns false, so a check can set its reason and leave in one statement; `error` may be
// null.
bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xfffe;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;
constexpr int kMaxChannels = 8;

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
}  // namespace

bool WavFile::Read(const std::string& path, std::string* error) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return fail(error, "cannot open the file");
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return fail(error, "cannot read the file");
    long size = std::ftell(f.get());
    // Tested before the cast below, which would turn -1 into a huge size and report the wrong
    // reason.
    if (size < 0) return fail(error, "cannot read the file");
    if (static_cast<unsigned long>(size) > kMaxFileBytes) return fail(error, "file too large");
    std::rewind(f.get());
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        return fail(error, "cannot read the file");
    // An empty file gets here too and is turned down by Parse's length check.
    return Parse(bytes.data(), bytes.size(), error);
}

bool WavFile::Parse(const uint8_t* data, size_t len, std::string* error) {
    samples.clear();
    sample_rate_hz = channels = 0;
    if (!data || len < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF/WAVE file");
    bool have_fmt = false;
    size_t pos = 12;
    // pos never exceeds len here, which keeps this unsigned subtraction from wrapping: it starts
    // at 12 with len at least 12, and the end of the loop stops before a larger value is used.
    while (len - pos >= 8) {
        const uint8_t* chunk = data + pos;
        size_t size = le32(chunk + 4);
        size_t body = pos + 8;
        size_t avail = len - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) return fail(error, "bad format chunk");
            uint16_t format = le16(chunk + 8);
            int ch = le16(chunk + 10);
            uint32_t rate = le32(chunk + 12);
            uint16_t bits = le16(chunk + 22);
            // The extensible format keeps the real format code in the first two bytes of its
            // subformat GUID, 24 bytes into the chunk body. A shorter chunk keeps 0xfffe and fails
            // as not PCM.
            if (format == kFormatExtensible && size >= 40) format = le16(chunk + 8 + 24);
            if (format != kFormatPcm) return fail(error, "not PCM");
            if (bits != 16) return fail(error, "not 16-bit");
            if (ch < 1 || ch > kMaxChannels) return fail(error, "unusable channel count");
            if (rate < static_cast<uint32_t>(kMinRate) || rate > static_cast<uint32_t>(kMaxRate))
                return fail(error, "unusable sample rate");
            channels = ch;
            sample_rate_hz = static_cast<int>(rate);
            have_fmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The channel count is needed to cut the data into frames; having seen a format chunk
            // also guarantees that the divisor below isn't zero.
            if (!have_fmt) return fail(error, "data before format");
            // A writer that never patched the size (streaming) leaves it too large: take what is there.
            size_t bytes = size > avail ? avail : size;
            size_t frame = static_cast<size_t>(channels) * 2;
            // Drops an incomplete last frame: in stereo a frame is 4 bytes, so 10 bytes become 8,
            // which is 4 samples.
            bytes -= bytes % frame;
            samples.resize(bytes / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(le16(data + body + 2 * i));
            return true;
        }
        if (size > avail) break;
        // Chunks are padded to an even length, so a 5-byte body advances by 6. If the pad byte of
        // the last chunk is absent, pos ends up one past len and the next check leaves the loop.
        pos = body + size + (size & 1);
        if (pos > len) break;
    }
    channels = sample_rate_hz = 0;
    return fail(error, have_fmt ? "no data chunk" : "no format chunk");
}

bool WavFile::Write(const std::string& path) const {
    // Checked before the file is opened, since opening with "wb" would already have emptied an
    // existing one.
    if (channels < 1 || sample_rate_hz <= 0) return false;
    std::vector<uint8_t> out;
    uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    put32(out, 36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, kFormatPcm);
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(sample_rate_hz));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    put32(out, static_cast<uint32_t>(sample_rate_hz * channels * 2));
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, data_bytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    return std::fwrite(out.data(), 1, out.size(), f.get()) == out.size();
}

}  // namespace Voice
}  // namespace Parlo
