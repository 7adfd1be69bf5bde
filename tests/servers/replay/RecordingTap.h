#pragma once
// The loopback servers' recording tap into a ClassRecorder, for as long as it lives or until stop(): the
// room server's datagrams and, when given, the video-channel server's.
#include <memory>
#include <string>
#include <vector>

#include "ClassRecorder.h"
#include "RoomServer.h"
#include "VchServer.h"

class RecordingTap {
public:
    RecordingTap(room_test::RoomServer& room, vch_test::VchServer* vch, const std::string& dir)
        : room_(room), vch_(vch), recorder_(std::make_shared<ClassRecorder>(dir)) {
        std::shared_ptr<ClassRecorder> recorder = recorder_;
        room_.setTap([recorder](uint32_t zid, const uint8_t* d, size_t n) { recorder->onZone(zid, d, n); });
        if (vch_) vch_->setTap([recorder](uint32_t rid, const uint8_t* d, size_t n) { recorder->onVch(rid, d, n); });
    }
    ~RecordingTap() { stop(); }
    RecordingTap(const RecordingTap&) = delete;
    RecordingTap& operator=(const RecordingTap&) = delete;

    // Takes the tap off the servers and closes the files.
    void stop() {
        if (stopped_) return;
        stopped_ = true;
        room_.setTap(nullptr);
        if (vch_) vch_->setTap(nullptr);
        recorder_->close();
    }
    std::vector<std::string> files() const { return recorder_->files(); }

private:
    room_test::RoomServer& room_;
    vch_test::VchServer* vch_;
    std::shared_ptr<ClassRecorder> recorder_;
    bool stopped_ = false;
};
