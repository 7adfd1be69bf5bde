#pragma once
// Round-trip meter over ICMP echo on the Linux datagram ping socket. It measures only the host it is
// given; with none it measures nothing. Opening the socket needs the caller's group in
// net.ipv4.ping_group_range; when that is not granted every measurement fails cleanly (-1).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Base {

class CPing {
public:
    struct PingReply {
        uint16_t seq = 0;    // sequence number of the answered request
        int32_t rtt = 0;     // milliseconds
        int32_t bytes = 0;   // received length minus the 16 bytes of echo header and send time
        int32_t ttl = 0;     // time-to-live of the answer, 0 when the kernel did not tell it
    };

    // Results of Ping.
    static constexpr int kAnswered = 0;
    static constexpr int kFailed = -1;
    static constexpr int kTimedOut = -2;
    static constexpr int kNotTheAnswer = 1;

    // Length of an echo request as sent.
    static constexpr size_t kRequestBytes = 48;

    CPing();
    ~CPing();
    CPing(const CPing&) = delete;
    CPing& operator=(const CPing&) = delete;

    void SetPingHostName(const char* host);
    bool Start();
    void Stop();
    bool IsRunning() const { return running_.load(); }
    // Milliseconds; 0 before the first measurement, -1 after a failed one.
    int GetCurrRtt() const { return curr_rtt_ms_.load(); }
    // Tests: the worker's measurements so far (one without a host counts too), and the Ping calls
    // waiting for their answer now.
    uint64_t Measurements() const { return measurements_.load(); }
    int WaitingPings() const { return waiting_pings_.load(); }

    // address: IPv4 in network byte order, as in struct in_addr.
    int Ping(unsigned int address, PingReply* reply, unsigned int timeout_ms);
    int Ping(const char* address_text, PingReply* reply, unsigned int timeout_ms);

    static uint16_t GetCurrProcID();
    static int64_t GetCurrSysTimeUS();
    // Internet checksum (RFC 1071) over length bytes; an odd last byte counts as a low byte.
    static uint16_t CalCheckSum(const unsigned short* data, int length);
    static void DestroySocket(int fd);

    // Builds the echo request into buf (kRequestBytes).
    static void BuildRequest(uint8_t* buf, uint16_t identifier, uint16_t seq, uint64_t send_time_ms);
    // Checks one received ICMP message (the ping socket delivers it without IP header) against the
    // request: kAnswered with reply filled, or kNotTheAnswer.
    static int ParseReply(const uint8_t* data, size_t length, uint16_t identifier, uint16_t seq, uint64_t now_ms,
                          int ttl, PingReply* reply);

private:
    void Run();
    void MeasureOnce();

    std::atomic<bool> running_{false};
    std::thread worker_;
    std::mutex mutex_;  // host name and the worker's sleep
    std::condition_variable wake_;
    std::string host_name_;
    std::atomic<int32_t> curr_rtt_ms_{0};
    std::atomic<uint16_t> seq_{0};
    std::atomic<uint64_t> measurements_{0};
    std::atomic<int> waiting_pings_{0};
};

}  // namespace Base
