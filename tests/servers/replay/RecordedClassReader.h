#pragma once
// Reads a recorded-class file as RecordedClassWriter lays it out, entry by entry with stdio, for tests and
// benchmarks that look at what a recording holds (the replay library has its own reader).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class RecordedClassReader {
public:
    struct Entry {
        uint32_t offset_ms = 0;
        uint8_t kind = 0;
        std::vector<uint8_t> data;
    };

    RecordedClassReader() = default;
    ~RecordedClassReader();
    RecordedClassReader(const RecordedClassReader&) = delete;
    RecordedClassReader& operator=(const RecordedClassReader&) = delete;

    // Reads the header and skips its block; false when the file is missing or its header short.
    bool open(const std::string& path);
    // The next entry; false at the end of the file or at an entry the writer would not have written.
    bool next(Entry& entry);
    void close();

    int64_t startMs() const { return start_ms_; }
    uint32_t durationMs() const { return duration_ms_; }
    const std::string& block() const { return block_; }

    // Every entry of a file (empty when it cannot be read).
    static std::vector<Entry> readAll(const std::string& path);

private:
    std::FILE* file_ = nullptr;
    int64_t start_ms_ = 0;
    uint32_t duration_ms_ = 0;
    std::string block_;
};
