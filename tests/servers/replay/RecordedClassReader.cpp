#include "RecordedClassReader.h"

#include "RecordedClassWriter.h"

namespace {

uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

RecordedClassReader::~RecordedClassReader() { close(); }

bool RecordedClassReader::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    uint8_t h[19];
    if (std::fread(h, 1, sizeof(h), file_) != sizeof(h)) {
        close();
        return false;
    }
    start_ms_ = int64_t(uint64_t(get32(h + 1)) | uint64_t(get32(h + 5)) << 32);
    duration_ms_ = get32(h + 9);
    block_.resize(get16(h + 17));
    if (!block_.empty() && std::fread(&block_[0], 1, block_.size(), file_) != block_.size()) {
        close();
        return false;
    }
    return true;
}

bool RecordedClassReader::next(Entry& entry) {
    if (!file_) return false;
    uint8_t h[7];
    if (std::fread(h, 1, sizeof(h), file_) != sizeof(h)) return false;
    const uint16_t length = get16(h + 5);
    if (length == 0 || length > RecordedClassWriter::kMaxPayload) return false;
    entry.offset_ms = get32(h);
    entry.kind = h[4];
    entry.data.resize(length);
    return std::fread(entry.data.data(), 1, length, file_) == length;
}

void RecordedClassReader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::vector<RecordedClassReader::Entry> RecordedClassReader::readAll(const std::string& path) {
    std::vector<Entry> all;
    RecordedClassReader reader;
    if (!reader.open(path)) return all;
    Entry e;
    while (reader.next(e)) all.push_back(e);
    return all;
}
