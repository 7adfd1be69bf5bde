#pragma once
// The peek server's live input for the local service: for each watched class host it takes the host's
// camera stream from the loopback video-channel server (a video-channel session of its own per room, as
// a silent member), decodes it, and once an interval encodes the newest picture as one 320 x 180 H.264
// key frame, which becomes the host's thumbnail on the peek server. A host that is no longer watched is
// taken away from the peek server (its viewers get PK_STOP).
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace peek_test {

class PeekServer;

class LiveThumbnails {
public:
    struct Config {
        std::string vch_ip = "127.0.0.1";
        uint16_t vch_port = 0;
        // The member uid each room's session enters with (below the account uids of the service).
        uint32_t viewer_uid = 9000;
        uint32_t interval_ms = 1000;
        uint32_t width = 320;
        uint32_t height = 180;
    };

    LiveThumbnails(PeekServer& peek, Config config);
    ~LiveThumbnails();
    LiveThumbnails(const LiveThumbnails&) = delete;
    LiveThumbnails& operator=(const LiveThumbnails&) = delete;

    // Any thread.
    void watch(uint32_t host_uid, uint32_t rid);
    void unwatch(uint32_t host_uid);
    // Thumbnails made so far (all hosts).
    uint64_t thumbnailsMade() const { return made_.load(); }

private:
    struct Host;
    void run();
    void pull(Host& host, uint64_t now_ms);

    PeekServer& peek_;
    Config config_;
    std::mutex mutex_;
    std::map<uint32_t, std::unique_ptr<Host>> hosts_;
    std::atomic<bool> running_{true};
    std::atomic<uint64_t> made_{0};
    std::thread thread_;
};

}  // namespace peek_test
