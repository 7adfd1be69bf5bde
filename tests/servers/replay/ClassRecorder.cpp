#include "ClassRecorder.h"

#include <cstdio>

ClassRecorder::ClassRecorder(std::string dir, Clock clock) : dir_(std::move(dir)), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
        };
}

ClassRecorder::~ClassRecorder() { close(); }

void ClassRecorder::record(uint32_t room, uint8_t kind, const uint8_t* data, size_t len) {
    if (len == 0 || len > RecordedClassWriter::kMaxPayload) return;
    const int64_t now = clock_();
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = classes_.find(room);
    if (it == classes_.end()) {
        Class c;
        c.start_ms = now;
        c.writer = std::make_unique<RecordedClassWriter>();
        std::string path = dir_ + "/" + std::to_string(room) + "-" + std::to_string(now) + ".rec";
        if (!c.writer->open(path, now, "skyvane-tap/1 room=" + std::to_string(room))) {
            std::fprintf(stderr, "recording tap: cannot write %s\n", path.c_str());
            return;
        }
        c.writer->setLive(true);
        c.path = path;
        files_.push_back(path);
        it = classes_.emplace(room, std::move(c)).first;
    }
    int64_t offset = now - it->second.start_ms;
    if (offset < 0) offset = 0;
    it->second.writer->write(static_cast<uint32_t>(offset), kind, data, static_cast<uint32_t>(len));
}

void ClassRecorder::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [room, c] : classes_) c.writer->close();
    classes_.clear();
}

std::optional<ClassRecorder::Recording> ClassRecorder::closeRoom(uint32_t room) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = classes_.find(room);
    if (it == classes_.end()) return std::nullopt;
    Recording done;
    done.path = it->second.path;
    done.duration_ms = it->second.writer->lastOffset();
    it->second.writer->close();
    classes_.erase(it);
    return done;
}

std::vector<std::string> ClassRecorder::files() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return files_;
}
