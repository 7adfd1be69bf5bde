/*
 * Buffers one recording through stdio, with mutex_ held in every public call so that a server
 * thread and a test can share the writer. A successful open() puts down the header with a zero
 * duration; write() then appends entries and tracks the highest offset; close() goes back and
 * fills in the duration. In live mode write() does that patch itself after each entry.
 */
#include "RecordedClassWriter.h"

namespace {

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Least significant byte first, whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// One version byte and the eight of the start time come before the duration: 1 + 8 = 9.
constexpr long kDurationOffset = 9;

}  // namespace

RecordedClassWriter::~RecordedClassWriter() { close(); }

bool RecordedClassWriter::open(const std::string& path, int64_t startMs, const std::string& block) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The block length travels in 16 bits, hence the upper limit; a writer that is already open
    // keeps its file.
    if (file_ || block.empty() || block.size() > 0xFFFF) return false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    uint8_t h[19];
    h[0] = 1;
    put32(h + 1, static_cast<uint32_t>(static_cast<uint64_t>(startMs)));
    put32(h + 5, static_cast<uint32_t>(static_cast<uint64_t>(startMs) >> 32));
    put32(h + 9, 0);
    put32(h + 13, 0);
    put16(h + 17, static_cast<uint16_t>(block.size()));
    last_ = 0;
    return std::fwrite(h, 1, sizeof(h), file_) == sizeof(h) &&
           std::fwrite(block.data(), 1, block.size(), file_) == block.size();
}

bool RecordedClassWriter::write(uint32_t offsetMs, uint8_t kind, const void* data, uint32_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_ || length == 0 || length > kMaxPayload) return false;
    uint8_t h[7];
    put32(h, offsetMs);
    h[4] = kind;
    put16(h + 5, static_cast<uint16_t>(length));
    // Keeps the maximum, so an entry stamped earlier than its predecessor does not shorten the
    // duration.
    if (offsetMs > last_) last_ = offsetMs;
    bool ok = std::fwrite(h, 1, sizeof(h), file_) == sizeof(h) && std::fwrite(data, 1, length, file_) == length;
    if (ok && live_) {
        uint8_t d[4];
        put32(d, last_);
        // The position must return to the end, or the next entry would overwrite the header after
        // the duration.
        ok = std::fseek(file_, kDurationOffset, SEEK_SET) == 0 && std::fwrite(d, 1, sizeof(d), file_) == sizeof(d) &&
             std::fseek(file_, 0, SEEK_END) == 0 && std::fflush(file_) == 0;
    }
    return ok;
}

void RecordedClassWriter::setLive(bool live) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_ = live;
}

bool RecordedClassWriter::writeRaw(const void* data, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_ && std::fwrite(data, 1, length, file_) == length;
}

void RecordedClassWriter::close(int64_t durationMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    uint8_t d[4];
    // A negative argument selects the tracked maximum, which is 0 when no entry was written.
    put32(d, static_cast<uint32_t>(durationMs < 0 ? last_ : static_cast<uint64_t>(durationMs)));
    if (std::fseek(file_, kDurationOffset, SEEK_SET) == 0) std::fwrite(d, 1, sizeof(d), file_);
    std::fclose(file_);
    file_ = nullptr;
}

bool RecordedClassWriter::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_ != nullptr;
}

uint32_t RecordedClassWriter::lastOffset() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
}
