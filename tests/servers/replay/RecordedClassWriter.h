#pragma once
// Writes a recorded-class file: the header, then one entry per datagram stamped with its offset from the
// start of the class. The loopback servers' recording tap and the replay tests write their files with it.
//
// Layout written (little-endian framing):
//   u8 version (1) | i64 start ms | u32 duration ms | u32 reserved (0) | u16 block length | block
//   entries: u32 offset ms | u8 kind | u16 length | datagram
// The header block of these recordings is the text "skyvane-tap/1 room=<room id>" (any text the writer
// is given); readers skip it. Kinds: 6 a room datagram, 7 a video-channel datagram. The duration is
// written when the file is closed: the offset of the last entry, or what the caller gives.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

class RecordedClassWriter {
public:
    static constexpr uint8_t kZone = 6;
    static constexpr uint8_t kVch = 7;
    static constexpr uint32_t kMaxPayload = 1471;

    RecordedClassWriter() = default;
    ~RecordedClassWriter();
    RecordedClassWriter(const RecordedClassWriter&) = delete;
    RecordedClassWriter& operator=(const RecordedClassWriter&) = delete;

    bool open(const std::string& path, int64_t startMs, const std::string& block);
    // Entries longer than a datagram the reader accepts are not written (false).
    bool write(uint32_t offsetMs, uint8_t kind, const void* data, uint32_t length);
    // Raw bytes, for tests that write damaged files.
    bool writeRaw(const void* data, size_t length);
    // Writes the duration (the last entry's offset when durationMs is negative) and closes.
    void close(int64_t durationMs = -1);
    bool isOpen() const;
    // While live, every entry also writes the duration so far, so the file can be read while it grows.
    void setLive(bool live);
    uint32_t lastOffset() const;

private:
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    uint32_t last_ = 0;
    bool live_ = false;
};
