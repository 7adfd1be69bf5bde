#pragma once
// Zone transports driven the way the session thread drives one: wait on the event loop, then run the
// timers. Each side answers pings so the channels learn the round trip as they do against a room
// server. An endpoint can run on a thread of its own (the benchmark) or share one loop with another
// endpoint on the calling thread (the tests).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LossyRelay.h"
#include "wb_ae.h"
#include "wb_cl_transport.h"

namespace parlo_test {

class TransportEndpoint {
public:
    // Interval of the emulated keep-alive pings, as the connector sends them.
    static constexpr uint64_t kPingIntervalUs = 300000;
    static constexpr int kWaitMs = 10;
    static constexpr uint64_t kStartRttMs = 100;

    explicit TransportEndpoint(uint32_t uid);
    ~TransportEndpoint();
    TransportEndpoint(const TransportEndpoint&) = delete;
    TransportEndpoint& operator=(const TransportEndpoint&) = delete;
    bool ok() const { return t != nullptr && loop_ != nullptr; }

    // Registers the socket with another loop instead of the endpoint's own.
    void attach(wb_ae_t* loop);
    bool start(const sockaddr_in& master);
    // Opens the ordered channel and the pen windows, as the connector does once the room accepted.
    void open();
    // One pass on the endpoint's own loop.
    void pass();
    // The timed work of a pass.
    void timers(uint64_t now_us);
    uint16_t port() const;

    int sendOrdered(const std::string& text);
    int sendPen(const std::string& payload);

    trans_t* t = nullptr;
    uint64_t rtt_ms = kStartRttMs;      // smoothed like the connector does
    std::vector<std::string> messages;  // ordered ZONE_MESSAGE texts in release order
    std::vector<std::string> pens;      // pen payloads in delivery order
    std::function<void(const std::string&)> on_message;

private:
    static void dispatch(void* user, zone_header_t* h, zone_msg_body_t* body);
    static void pen(void* user, const uint8_t* data, uint32_t len, uint32_t from);
    void ping(uint64_t now);

    wb_ae_t* loop_ = nullptr;
    uint64_t last_ping_us_ = 0;
};

// Two endpoints facing each other through the relay, sharing one loop on the calling thread.
class TransportPair {
public:
    explicit TransportPair(const LossyRelay::Config& config);
    ~TransportPair();
    bool ok() const { return ok_; }
    void open();
    void pass();
    // Runs passes until done() or the time budget runs out; true when done.
    bool runUntil(const std::function<bool()>& done, uint64_t budget_us);
    int sendOrdered(TransportEndpoint& from, const std::string& text) { return from.sendOrdered(text); }
    int sendPen(TransportEndpoint& from, const std::string& payload) { return from.sendPen(payload); }

    std::unique_ptr<LossyRelay> relay;
    TransportEndpoint a{1001}, b{2002};

private:
    wb_ae_t* loop_ = nullptr;
    bool ok_ = false;
};

}  // namespace parlo_test
