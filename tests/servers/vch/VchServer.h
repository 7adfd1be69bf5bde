#pragma once
// Loopback video-channel server for tests: one UDP socket on 127.0.0.1 serving any number of rooms
// (by rid), clients keyed by the session id it hands out in VCH_CONNECT_ACK. It acknowledges connects,
// publishes, releases, scopes and disconnects, announces every stream to the other members of its room
// (late joiners included) until they acknowledge, asks the publisher for a key frame when a subscriber
// is ready, forwards segments to the room and acknowledgements (losses, receive rate) to the publisher,
// answers pings and drops parity packets. It refuses what the message layouts and the stream states rule
// out: a publish of a picture outside 0-3 (answered with a refusal), segments of a picture its sender
// does not publish (never published, or released), segments whose payload length runs past the datagram
// or past its field, and acknowledgements whose list is longer than its limit or than the datagram. Hooks
// impair or silence the traffic, refuse publishes and leave chosen message types unanswered.
#include <netinet/in.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vch_test {

class VchServer {
public:
    struct Config {
        uint32_t first_sid = 0x00200001;
        uint32_t announce_interval_us = 200000;  // VCH_PUBLISH / VCH_RELEASE to members until acknowledged
        uint32_t announce_attempts = 50;
        uint32_t client_timeout_us = 15000000;  // a client silent this long is removed
    };
    struct Impairment {
        double drop_pct = 0;   // each datagram in and out
        double delay_pct = 0;  // outgoing datagrams given an extra delay
        uint32_t delay_us = 20000;
        double reorder_pct = 0;  // outgoing datagrams held back behind the following ones
        uint32_t reorder_hold_us = 3000;
        uint32_t seed = 1;
    };
    struct Stats {
        std::atomic<uint64_t> received{0}, sent{0}, dropped{0}, connects{0}, segments_forwarded{0}, firs{0};
        // Datagrams refused as malformed or out of place (see above), each counted once.
        std::atomic<uint64_t> refused{0};
    };
    struct ScopeRecord {
        uint32_t uid = 0;
        uint32_t seq = 0;
        uint32_t scope = 0;
    };

    VchServer();
    explicit VchServer(const Config& config);
    ~VchServer();
    VchServer(const VchServer&) = delete;
    VchServer& operator=(const VchServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and starts the server thread.
    bool start(uint16_t port = 0);
    // The recording tap: called on the server thread once per stream start, stream release and segment
    // the server passes into a room (not per member, not per retransmission), with a datagram as a member
    // gets it. Set it before start.
    using Tap = std::function<void(uint32_t rid, const uint8_t* datagram, size_t len)>;
    void setTap(Tap tap);
    void stop();
    uint16_t port() const { return port_; }

    void setImpairment(const Impairment& impairment);
    // While silent, datagrams are read and counted but nothing is answered or sent.
    void setSilent(bool silent);
    // The result a publish of a picture outside 0-3 is refused with.
    static constexpr uint32_t kResultNoSuchPicture = 2;
    // A non-zero result refuses the following publishes with it.
    void setRefuse(uint32_t result);
    // Datagrams of this type are counted and otherwise left unanswered.
    void setIgnore(uint8_t type, bool ignore);
    // Forgets a member without telling it, as a server that lost it does: its streams are released to the
    // others, and what it sends later under its old session id goes unanswered (its pings too). A new
    // connect of it is a new member. False when it is not a member.
    bool dropClient(uint32_t rid, uint32_t uid);

    // Datagrams of a type heard so far (also while silent or ignoring it).
    uint64_t heard(uint8_t type) const;
    std::vector<ScopeRecord> scopes(uint32_t rid);
    std::vector<uint32_t> members(uint32_t rid);
    // Announcements of the room not yet acknowledged by their member.
    size_t pendingAnnouncements(uint32_t rid);
    const Stats& stats() const { return stats_; }

    struct Impl;

private:
    void run();

    Config config_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
    std::array<std::atomic<uint64_t>, 256> heard_{};
};

}  // namespace vch_test
