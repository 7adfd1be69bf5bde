#pragma once
// Loopback push server for tests and the local service: one TCP listener on 127.0.0.1 speaking the push
// channel's frames (u32 length, u16 message id, u16 channel, u32 uid, u32 sequence number, body, all
// big-endian). Its codec is written from the channel's byte examples, independently of the client's.
//
// It answers connect requests (16 → 17: accept, refuse or withhold), logins (100 → 101 with a JSON
// payload and the trailing start sequence, header uid = the user's), reconnects (11 → 12) and
// heartbeats (13 → 14, or nothing); a login or reconnect whose token the validator refuses gets the
// stop notice (15). It records every frame it receives, and on demand sends frames on any channel with
// any sequence number (duplicates, reordered, late), raw bytes (broken length fields, frames split over
// several writes), stop notices; it drops links, stops reading, or goes silent.
//
// Thread-safe: every operation may be called from any thread; the server runs on its own thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace push_test {

// One frame as the server received it, with the fields of the request bodies it knows.
struct PushFrame {
    uint64_t connection = 0;
    uint32_t length = 0;
    uint16_t msgid = 0;
    uint16_t channel = 0;
    uint32_t uid = 0;
    uint32_t seq = 0;
    std::string body;
    // 11 and 13: the uid word and the token; 13: the status text.
    uint32_t body_uid = 0;
    std::string token;
    std::string status;
    // 10: the acknowledged sequence number and channel.
    uint32_t ack_seq = 0;
    uint16_t ack_channel = 0;
};

class PushServer {
public:
    enum class ConnectAnswer { Accept, Refuse, Withhold };
    // uid and token of a login (100) or reconnect (11); false answers the stop notice.
    using TokenValidator = std::function<bool(uint32_t uid, const std::string& token)>;
    // One line per login or reconnect, accepted or refused (never a token).
    using Logger = std::function<void(const std::string& line)>;

    // Message ids the server knows.
    static constexpr uint16_t kAck = 10, kReconnect = 11, kReconnectResponse = 12, kHeartbeat = 13,
                              kHeartbeatResponse = 14, kStopNotice = 15, kConnect = 16, kConnectResponse = 17,
                              kLogin = 100, kLoginResponse = 101, kLogout = 103, kUserStatus = 105;

    PushServer();
    ~PushServer();
    PushServer(const PushServer&) = delete;
    PushServer& operator=(const PushServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port) and starts the server thread.
    bool start(uint16_t port = 0);
    // Closes every connection and the listener; start may be called again (same port too).
    void stop();
    uint16_t port() const { return port_; }

    // Behaviour.
    void setConnectAnswer(ConnectAnswer answer);
    void setAnswerHeartbeats(bool answer);
    // The start sequence of login and reconnect responses; 0: the user's next sequence-channel number.
    void setStartSeq(uint32_t start);
    // The uid login responses give; 0: the uid the login names.
    void setLoginUid(uint32_t uid);
    // Answers nothing while silent (frames are still read and recorded; what a test sends goes out).
    void setSilent(bool silent);
    // While not accepting, the port refuses new connections (the listener is closed); the connections
    // already open stay. Accepting again listens on the same port.
    void setAccepting(bool accepting);
    // Stops reading from every connection, so the client's sends pile up.
    void setPauseReading(bool pause);
    void setRecording(bool record);
    void setTokenValidator(TokenValidator validator);
    void setLogger(Logger logger);

    // Connections, in accept order; connectionOf gives the latest one a uid logged in on (0: none).
    std::vector<uint64_t> connections() const;
    uint64_t acceptedCount() const;
    bool waitForConnections(size_t count, int timeout_ms = 30000) const;
    uint64_t connectionOf(uint32_t uid) const;
    bool waitForLogin(uint32_t uid, int timeout_ms = 30000) const;
    void dropLinks();
    void dropLink(uint64_t connection);

    // Sending (queued behind what the connection has not taken yet).
    bool sendFrame(uint64_t connection, uint16_t msgid, uint16_t channel, uint32_t uid, uint32_t seq,
                   const std::string& body);
    bool sendRaw(uint64_t connection, const std::string& bytes);
    bool sendStopNotice(uint64_t connection);
    // An application message to a logged-in user on the given channel: seq 0 on channel 1, the user's
    // next number on channels 2 and 3. False when the user is not connected.
    bool push(uint32_t uid, uint16_t msgid, uint16_t channel, const std::string& data);
    // The bytes of one frame.
    static std::string frameBytes(uint16_t msgid, uint16_t channel, uint32_t uid, uint32_t seq,
                                  const std::string& body);

    // Recorded frames.
    std::vector<PushFrame> frames() const;
    std::vector<PushFrame> framesWith(uint16_t msgid) const;
    size_t countOf(uint16_t msgid) const;
    bool waitForCount(uint16_t msgid, size_t count, int timeout_ms = 30000) const;
    void clearFrames();
    // Login and reconnect lines as the logger got them.
    std::vector<std::string> logins() const;

    struct Connection;

private:
    struct Session {
        uint32_t next_reliable = 1;
        uint32_t next_sequence = 1;
        uint64_t connection = 0;
    };

    void run();
    void acceptAll();
    void readFrom(Connection& connection);
    void handle(Connection& connection, const PushFrame& frame);
    // Under mutex_.
    bool enqueue(Connection& connection, const std::string& bytes);
    void flush(Connection& connection);
    void closeConnection(Connection& connection);
    void log(const std::string& line);
    void wake() const;

    bool openListener(uint16_t port);

    int listen_fd_ = -1;
    std::atomic<bool> accepting_{true};
    int wake_fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<uint64_t, std::unique_ptr<Connection>> connections_;
    std::map<uint32_t, Session> sessions_;
    std::vector<PushFrame> frames_;
    std::vector<std::string> logins_;
    uint64_t next_connection_ = 1;
    uint64_t accepted_ = 0;
    ConnectAnswer connect_answer_ = ConnectAnswer::Accept;
    bool answer_heartbeats_ = true;
    uint32_t start_seq_ = 0;
    uint32_t login_uid_ = 0;
    bool silent_ = false;
    bool pause_reading_ = false;
    bool recording_ = true;
    TokenValidator validator_;
    Logger logger_;
};

}  // namespace push_test
