#pragma once
// The recording tap of the loopback servers: one recorded-class file per room in a folder, written from
// the room server's and the video-channel server's taps. A room's class starts with its first datagram;
// each datagram is stamped with its offset from then (room datagrams as kind 6, video-channel ones as
// kind 7). The files are "<room id>-<start ms>.rec"; their duration follows each entry, so a recording
// can be replayed while its class goes on.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RecordedClassWriter.h"

class ClassRecorder {
public:
    using Clock = std::function<int64_t()>;  // wall-clock milliseconds

    explicit ClassRecorder(std::string dir, Clock clock = nullptr);
    ~ClassRecorder();
    ClassRecorder(const ClassRecorder&) = delete;
    ClassRecorder& operator=(const ClassRecorder&) = delete;

    void onZone(uint32_t room, const uint8_t* data, size_t len) { record(room, RecordedClassWriter::kZone, data, len); }
    void onVch(uint32_t room, const uint8_t* data, size_t len) { record(room, RecordedClassWriter::kVch, data, len); }
    // Closes every file; later datagrams start new ones.
    void close();
    // A room's finished recording: its file and its length.
    struct Recording {
        std::string path;
        uint32_t duration_ms = 0;
    };
    // Closes the room's file when its class ends; nothing when the room sent nothing since the last
    // close. Later datagrams of the room start a new file.
    std::optional<Recording> closeRoom(uint32_t room);
    // The files written so far (full paths), oldest first.
    std::vector<std::string> files() const;

private:
    void record(uint32_t room, uint8_t kind, const uint8_t* data, size_t len);
    struct Class {
        int64_t start_ms = 0;
        std::string path;
        std::unique_ptr<RecordedClassWriter> writer;
    };
    const std::string dir_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::map<uint32_t, Class> classes_;
    std::vector<std::string> files_;
};
