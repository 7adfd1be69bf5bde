#pragma once
// Loopback room ("zone") server for tests: UDP sockets on 127.0.0.1 (one, or several that serve the same
// rooms, as alternative server addresses do) serving any number of rooms. Clients are keyed by the sid it
// hands out in CONNECT_ACK, never by address, because a client rebinds its socket to a new port when the
// server stays silent, and moves to another server address when its router picks one. It speaks the
// ordered channel both ways, the reliable pen channel both ways, keep-alive pings (its pongs carry the
// audio loss it measured on the client's uplink), route traces, member, state and room notices, the
// control operations, relays messages, chat, key-value operations, pen data, blobs and audio, serves the
// key-value store and the pen history to a joining client as synchronisation pages, and has hooks to
// impair or silence the traffic and to send the notices that end a connection. A connection ends with
// the client's disconnect, a notice that ends it, or its silence; every connect after that is a new one.
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace room_test {

class RoomServer {
public:
    struct Config {
        uint32_t first_sid = 0x00010001;
        uint32_t order_rto_us = 60000;  // ordered retransmission timeout
        uint32_t pen_rto_us = 40000;    // pen window retransmission timeout
        uint32_t ping_interval_us = 1000000;
        uint32_t client_timeout_us = 15000000;  // a client silent this long is removed
        uint32_t page_bytes = 16384;            // unpacked bytes of one synchronisation page
        uint32_t pack_min_bytes = 256;          // pages at least this big are zstd-compressed
        uint32_t pen_history_max = 200000;      // pen packets kept for late joiners
        uint32_t ended_linger_us = 3000000;     // an ended connection still acknowledges this long
        uint8_t route_byte = 0;                 // the route byte of this server's trace answers
        bool kv_echo = false;                   // a writer gets its own key-value writes back
    };
    struct Impairment {
        double drop_pct = 0;   // each datagram in and out
        double delay_pct = 0;  // outgoing datagrams given an extra delay
        uint32_t delay_us = 20000;
        double reorder_pct = 0;  // outgoing datagrams held back behind the following ones
        uint32_t reorder_hold_us = 3000;
        uint32_t seed = 1;
        // Incoming audio frames whose sequence modulo this is this minus 1 are lost (0: none).
        uint32_t audio_drop_every = 0;
    };
    struct Stats {
        std::atomic<uint64_t> received{0}, sent{0}, dropped{0}, connects{0}, refused{0}, pens_relayed{0},
            traces{0};
        // Audio frames taken in from the members (after any impairment).
        std::atomic<uint64_t> audio_frames{0};
        // Of those, the frames that carry a combined packet ('P' 'C' and two engine packets).
        std::atomic<uint64_t> combined_audio_frames{0};
        std::atomic<uint64_t> disconnects{0};  // DISCONNECT messages taken in order from a connected client
    };

    RoomServer();
    explicit RoomServer(const Config& config);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port), and `addresses` - 1 more free ports serving the same rooms,
    // and starts the server thread.
    bool start(uint16_t port = 0, int addresses = 1);
    void stop();
    uint16_t port(int address = 0) const { return address < int(ports_.size()) ? ports_[address] : 0; }

    void setImpairment(const Impairment& impairment);
    // While silent nothing is taken in or sent (on every address, or on one); what comes is only counted
    // (heard) and dropped.
    void setSilent(bool silent);
    void setSilent(int address, bool silent);
    // A non-zero result refuses the following connects with it.
    void setRefuse(uint32_t result);
    // Whether a member gets its own key-value writes back (the room protocol leaves it open).
    void setKvEcho(bool echo) { kvEcho_ = echo; }
    // While blocked, the pen datagrams clients send are lost on the way in.
    void setPenInputBlocked(bool blocked);
    // The next `count` datagrams of this message id that the server sends are lost.
    void dropNextSent(uint16_t msg_id, uint32_t count);

    // Notices to one member (uid) of a room, or to every member when uid is 0.
    bool sendKickout(uint32_t zid, uint32_t uid);
    bool sendClassOver(uint32_t zid, uint32_t uid);
    bool sendRebalance(uint32_t zid, uint32_t uid);
    bool sendError(uint32_t zid, uint32_t uid, uint32_t code);
    bool sendWarn(uint32_t zid, uint32_t uid, uint32_t code);
    bool sendLock(uint32_t zid, uint32_t uid);
    // A pen acknowledgement to one member that this connection never earned (as a late one of the member's
    // previous connection arrives after its re-enter); true when the member is in the room.
    bool sendPenAck(uint32_t zid, uint32_t uid, uint32_t base, uint32_t bitmap);

    // A room token for uid in room zid: a CONNECT that carries it (the connect parameters carry it in
    // Base64; this is the raw text) gets `identity` (3 observer, 6 student, 9 teacher, 12 admin). One
    // issued for another room or uid is refused with result 101; a connect without a token, or with one
    // this server never issued, is a student as before.
    std::string issueToken(uint32_t zid, uint32_t uid, uint8_t identity);

    std::vector<uint32_t> members(uint32_t zid);
    // The address (index) a member was last heard through; -1 when it is not a member.
    int addressOf(uint32_t zid, uint32_t uid);
    // Datagrams of a message id that reached the server so far, also while silent and those an impairment
    // then drops.
    uint64_t heard(uint16_t msg_id);
    size_t kvCount(uint32_t zid);
    size_t penHistory(uint32_t zid);
    // How often `bytes` occur in the room's pen history (a packet may carry several strokes).
    size_t penHistoryCount(uint32_t zid, const std::string& bytes);
    const Stats& stats() const { return stats_; }
    // The recording tap: called on the server thread once per message the server sends into a room
    // (a message fanned out to every member counts once, retransmissions not at all), with the datagram
    // as the first member was sent it. Set it before start.
    using Tap = std::function<void(uint32_t zid, const uint8_t* datagram, size_t len)>;
    void setTap(Tap tap);

    struct Impl;

private:
    void run();
    bool notice(uint32_t zid, uint32_t uid, uint16_t msg_id, const void* body, bool ends);

    Config config_;
    std::vector<int> fds_;
    std::vector<uint16_t> ports_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> kvEcho_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace room_test
