#pragma once
// Loopback peek server for tests and the local service: one TCP listener on 127.0.0.1. A viewer whose
// PK_CONNECT carries the expected access text gets PK_CONNECT_ACK, PK_PONG for each PK_PING and, for
// every subscribed speaker the server knows, one thumbnail per interval as PK_DATA parts with the
// speaker's room and uid in the header. The thumbnails (a pattern of its own per speaker, 320 x 180) are
// encoded with x264 once at start. PK_SUB replaces (flush) or extends the subscription, PK_IGNORE takes a
// speaker out of it. Hooks stop a speaker, silence the server, send a length of choice, split frames into
// parts sent in a chosen order, leave a frame unfinished and send a frame before the acknowledgement.
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Parlo {
struct VideoFrame;
}

namespace peek_test {

class PeekServer {
public:
    // The access text viewers announce unless the setting says otherwise.
    static const char* const kDefaultAccess;

    struct Speaker {
        uint32_t uid;
        uint32_t rid;
    };
    struct Config {
        std::string access = kDefaultAccess;
        std::vector<Speaker> speakers;
        uint32_t interval_ms = 1000;  // one thumbnail per speaker and viewer this often
        uint32_t width = 320;
        uint32_t height = 180;
        // Whether a viewer uid may watch (called on the server thread); empty: every viewer with the access
        // text. A refused viewer is counted and disconnected like a wrong access text.
        std::function<bool(uint32_t viewer)> admit;
    };
    struct SubscribeRecord {
        uint32_t viewer;
        bool flush;
        std::vector<uint32_t> speakers;
    };
    struct ConnectRecord {
        uint32_t viewer;
        std::string access;
        std::vector<uint32_t> speakers;
    };

    explicit PeekServer(Config config);
    ~PeekServer();
    PeekServer(const PeekServer&) = delete;
    PeekServer& operator=(const PeekServer&) = delete;

    // Encodes the thumbnails and starts listening on `port` (0: any free port); false when either fails.
    bool start(uint16_t port = 0);
    void stop();
    uint16_t port() const { return port_; }

    // The encoded thumbnail of a speaker (empty for an unknown one) and the luma its pattern has at a
    // point, for checking a decoded picture.
    std::vector<uint8_t> thumbnail(uint32_t uid) const;
    static uint8_t patternLuma(uint32_t uid, uint32_t x, uint32_t y);
    // One key picture of w x h with its parameter sets, from a fresh H.264 encoder (empty when it fails).
    static std::vector<uint8_t> encodeKeyFrame(const Parlo::VideoFrame& picture, uint32_t w, uint32_t h);

    // Live speakers (a running class's host): the thumbnail of a speaker, added with its room when it is
    // new, replaced when it is known; viewers watching it get the newest one from their next interval.
    void setThumbnail(uint32_t uid, uint32_t rid, std::vector<uint8_t> h264);
    // Takes a speaker away: viewers watching it get PK_STOP.
    void removeSpeaker(uint32_t uid);

    // Hooks. Each applies to every viewer connected now.
    void sendStop(uint32_t uid);
    // Silent: what viewers send is dropped unread and nothing is sent.
    void setSilent(bool silent);
    // A framed length of `length` followed by that many bytes: a PK_PONG padded with zeros.
    void sendLength(uint32_t length);
    // Frames go out in `count` parts (0: parts of at most 900 bytes) in the order given (empty: 0, 1, ...).
    void setParts(uint16_t count, std::vector<uint16_t> order);
    // The next frame of every speaker lacks its last part.
    void leaveNextFrameUnfinished();
    // A viewer's next PK_CONNECT is answered with one frame of its first speaker before PK_CONNECT_ACK.
    void setDataBeforeAck(bool on);

    // What viewers sent and what they were sent.
    std::vector<ConnectRecord> connects() const;
    std::vector<SubscribeRecord> subscribes() const;
    uint64_t refused() const { return refused_.load(); }
    uint64_t pings() const { return pings_.load(); }
    uint64_t framesSent() const { return frames_sent_.load(); }
    uint64_t acceptedConnections() const { return accepted_.load(); }
    std::vector<uint32_t> subscription() const;  // of the last viewer that was acknowledged

private:
    struct Client;
    void run();
    void accept_clients();
    bool read_client(Client& c);
    void handle(Client& c, const uint8_t* msg, uint32_t len);
    void stream(Client& c, uint64_t now_ms);
    void send_frame(Client& c, const Speaker& sp);
    void queue(Client& c, const std::vector<uint8_t>& msg);
    bool flush(Client& c);
    const Speaker* speaker(uint32_t uid) const;

    Config config_;
    std::map<uint32_t, std::vector<uint8_t>> thumbnails_;
    int listen_fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
    mutable std::mutex mutex_;  // hooks and records, against the server thread
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<ConnectRecord> connects_;
    std::vector<SubscribeRecord> subscribes_;
    std::vector<uint32_t> last_subscription_;
    std::vector<uint32_t> pending_stops_;
    // Speakers told stopped: a host that stopped sharing is streamed to nobody, whoever subscribes it again.
    std::set<uint32_t> stopped_;
    std::vector<uint32_t> pending_removals_;
    std::vector<uint32_t> pending_lengths_;
    bool silent_ = false;
    uint16_t part_count_ = 0;
    std::vector<uint16_t> part_order_;
    bool unfinished_next_ = false;
    bool unfinished_sent_ = false;
    bool data_before_ack_ = false;
    std::atomic<uint64_t> refused_{0}, pings_{0}, frames_sent_{0}, accepted_{0};
};

}  // namespace peek_test
