#pragma once
// A video-channel session without its thread for the unit tests: a clock the test moves, the server side
// played by a loopback socket that captures what the session sends, and helpers that hand the session
// datagrams as if that server had sent them.
#include <netinet/in.h>

#include <cstdint>
#include <vector>

#include "wb_vch_msg.h"
#include "wb_vch_session.h"

namespace vch_harness {

using Bytes = std::vector<uint8_t>;

struct Decoded {
    vch_header_t header{};
    vch_msg_body_t body{};
    int decode_result = -1;
};

class FakeClock {
public:
    static int64_t read(void* arg) { return static_cast<FakeClock*>(arg)->now_ms; }
    int64_t now_ms = 1000000;
};

class Harness {
public:
    explicit Harness(const vch_timing_t* timing = nullptr);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    vch_session_t* session() { return s_; }
    FakeClock& clock() { return clock_; }
    void advance(int64_t ms) { clock_.now_ms += ms; }

    // Points the session at the capturing socket, connected as uid/rid with the given session id, the
    // way a connect request and its acknowledgement would.
    void connect(uint32_t uid = 10, uint32_t rid = 77, uint32_t sid = 0x1234);
    // Everything the session sent since the last call.
    std::vector<Decoded> sent();
    std::vector<Decoded> sentOfType(uint8_t type);
    // A datagram from the server's address.
    void deliver(const vch_header_t& h, const void* body);
    void deliverRaw(const Bytes& datagram);
    sockaddr_in serverAddress() const { return server_; }
    // Runs one timer pass at the current clock.
    void tick() { vch_session_on_timer(s_); }
    void tickFor(int64_t ms, int64_t step = 5);
    vch_header_t header(uint8_t type, uint32_t uid = 20) const;
    Bytes encode(const vch_header_t& h, const void* body) const;

    struct Event {
        uint16_t code;
        uint8_t pic;
        uint32_t value;
    };
    std::vector<Event> event_log;
    std::vector<uint32_t> adjustments;

private:
    static void onEvent(void* owner, uint16_t code, uint8_t pic, uint32_t value);
    static void onAdjust(void* owner, uint8_t pic, uint32_t rate, int flag);

    FakeClock clock_;
    vch_session_t* s_ = nullptr;
    int server_fd_ = -1;
    sockaddr_in server_{};
};

}  // namespace vch_harness
