#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "ReliableSdk/ReliableProtocol.h"
#include "ReliableSdk/ReliableTiming.h"

namespace ReliableSdk {

class CMessageParser;
class IMessageRecver;
class IReliableWindowStatusCallBack;
class ISocketHandler;

// The push channel's protocol above the socket: connect, reconnect and heartbeat requests,
// acknowledgements, duplicate suppression on the reliable channel and in-order delivery on the sequence
// channel. Runs on the transport thread (and on the caller of reliable_init for the first connect
// request); it never holds a lock itself, its sends go through the socket handler it is given.
class CReliableWindow {
public:
    enum Status : int {
        STATUS_NEW = 0,
        STATUS_CONNECT_SENT = 1,
        STATUS_CONNECT_ACCEPTED = 2,
        STATUS_RECONNECT_SENT = 3,
        STATUS_RECONNECT_ANSWERED = 4,
        STATUS_LOGGED_IN = 5,
    };
    // What on_recv_message asks of the frame.
    enum RecvResult : int { RECV_OK = 0, RECV_STOP_NOTICE = 1, RECV_CONNECT_REFUSED = 2 };

    // Reliable-channel sequence numbers remembered behind the newest one.
    static constexpr uint32_t kSeenWindow = 300;
    // Connect requests are resent after this long without a response, at most this many in all.
    static constexpr int kConnectResendMs = 2000;
    static constexpr int kConnectRequestLimit = 6;
    // check_send_login's result when the last connect request went unanswered.
    static constexpr int kConnectGaveUp = -2;
    // Bytes of one packed request or acknowledgement (a heartbeat with the longest token and status).
    static constexpr uint32_t kPackAreaBytes = 2048;
    // Sequence-channel frames held above a gap at most (each up to a body of kMaxBodyBytes). A frame that
    // finds the list full is dropped unacknowledged, so the server sends it again once the gap is filled.
    static constexpr size_t kHeldFramesMax = 256;

    CReliableWindow(ISocketHandler* socket, IMessageRecver* receiver, IReliableWindowStatusCallBack* callback,
                    CMessageParser* parser);
    virtual ~CReliableWindow();
    CReliableWindow(const CReliableWindow&) = delete;
    CReliableWindow& operator=(const CReliableWindow&) = delete;

    void send_connect_req(uint32_t first, uint32_t second);
    int check_send_login(uint32_t first, uint32_t second);
    void send_reconnect_req(const unsigned char* token, uint32_t len);
    void send_heartbeat(const unsigned char* token, uint32_t len, const unsigned char* status, uint16_t status_len);
    uint32_t get_seq(uint32_t channel);
    void reset_startseq(uint32_t start);
    int on_recv_message(const unsigned char* frame, uint32_t len);
    void update() {}

    int status() const { return m_status; }
    uint32_t uid() const { return m_uid; }
    uint32_t expected_seq() const { return m_expected_seq; }
    size_t held_count() const { return m_held.size(); }
    // Sequence-channel frames dropped because the held list was full, since the window was made.
    uint64_t held_drops() const { return m_held_drops; }
    size_t seen_count() const { return m_seen.size(); }
    bool seen_contains(uint32_t seq) const;
    // Monotonic milliseconds of the last heartbeat response, or of the login when none came since.
    uint64_t last_heartbeat_response_ms() const { return m_last_heartbeat_ms; }

    void set_connect_resend_ms(int ms) { m_connect_resend_ms = ms; }
    void set_connect_request_limit(int count) { m_connect_request_limit = count; }
    // Null: the system's monotonic clock.
    void set_clock(MonotonicClock clock) { m_clock = clock; }
    uint64_t nowMs() const;

private:
    struct HeldFrame {
        MessageHeader header;
        std::vector<unsigned char> body;  // the body and a NUL byte
        uint32_t body_len = 0;
    };

    void setStatus(int status, bool report);
    void sendPacked(uint32_t length);
    void sendAck(const MessageHeader& header);
    void handleReliable(const MessageHeader& header, uint32_t body_len);
    void handleSequence(const MessageHeader& header, uint32_t body_len);
    void deliverHeld();
    void logHeld();

    ISocketHandler* m_socket;
    IMessageRecver* m_receiver;
    IReliableWindowStatusCallBack* m_callback;
    uint32_t m_expected_seq = 1;
    uint32_t m_uid = 0;
    int m_status = STATUS_NEW;
    uint32_t m_normal_seq = 1;
    uint32_t m_sequence_seq = 1;
    uint64_t m_last_connect_ms = 0;
    int m_connect_count = 0;
    std::deque<uint32_t> m_seen;
    std::list<HeldFrame> m_held;
    uint64_t m_held_drops = 0;
    // Set at the first drop while the list is full, cleared once it has room again: one log line a spell.
    bool m_held_full_logged = false;
    CMessageParser* m_parser;
    uint64_t m_last_heartbeat_ms = 0;
    int m_connect_resend_ms = kConnectResendMs;
    int m_connect_request_limit = kConnectRequestLimit;
    MonotonicClock m_clock = nullptr;
    unsigned char m_pack_area[kPackAreaBytes];
    // The body of the frame being handled, with room for the NUL after the largest one.
    unsigned char m_body[kMaxBodyBytes + 1];
};

}  // namespace ReliableSdk
