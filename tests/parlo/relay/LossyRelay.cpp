/*
 * Passes UDP datagrams between two loopback ports through one socket and one background thread,
 * with random draws deciding what is lost, held back or doubled. The constructor binds the socket
 * and starts run(), which sends what is due from a time-ordered queue, waits briefly for input,
 * then drains the socket into that queue. The queue belongs to the thread alone, while the
 * endpoints and the config are shared with callers under mutex_. Datagrams that arrive before
 * setEndpoints() are counted as received and discarded.
 */
#include "LossyRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <queue>
#include <vector>

namespace parlo_test {

namespace {

// The relay thread wakes at least this often to look at its schedule and its stop flag.
constexpr int kMaxWaitMs = 5;
constexpr size_t kMaxDatagram = 2048;

uint64_t nowUs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

struct Scheduled {
    uint64_t due_us;
    // Breaks ties, so datagrams due in the same microsecond leave in the order they were queued.
    uint64_t order;
    sockaddr_in to;
    std::vector<uint8_t> data;
    bool operator>(const Scheduled& o) const { return due_us != o.due_us ? due_us > o.due_us : order > o.order; }
};

}  // namespace

LossyRelay::LossyRelay(const Config& config) : config_(config), rng_(config.seed) {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0) return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int big = 4 << 20;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &big, sizeof(big));
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    socklen_t len = sizeof(a);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last because run() uses fd_ at once. If the socket or the bind fails, fd_ stays at
    // -1, port_ at 0, and there is no thread to join.
    thread_ = std::thread([this] { run(); });
}

LossyRelay::~LossyRelay() {
    stop_ = true;
    // The join comes before the close, so the thread never polls a closed descriptor.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
}

void LossyRelay::setEndpoints(uint16_t port_a, uint16_t port_b) {
    std::lock_guard<std::mutex> lock(mutex_);
    a_ = {};
    a_.sin_family = AF_INET;
    a_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    b_ = a_;
    a_.sin_port = htons(port_a);
    b_.sin_port = htons(port_b);
    have_endpoints_ = true;
}

void LossyRelay::setConfig(const Config& config) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The generator is not reseeded, so `seed` counts only in the constructor. Datagrams already
    // queued keep their due times.
    config_ = config;
}

sockaddr_in LossyRelay::address() const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port_);
    return a;
}

void LossyRelay::run() {
    std::priority_queue<Scheduled, std::vector<Scheduled>, std::greater<Scheduled>> queue;
    uint64_t order = 0;
    std::vector<uint8_t> buf(kMaxDatagram);
    std::uniform_real_distribution<double> pct(0.0, 100.0);
    while (!stop_) {
        uint64_t now = nowUs();
        while (!queue.empty() && queue.top().due_us <= now) {
            const Scheduled& s = queue.top();
            sendto(fd_, s.data.data(), s.data.size(), 0, reinterpret_cast<const sockaddr*>(&s.to), sizeof(s.to));
            stats_.forwarded++;
            // `s` refers into the queue, so the pop has to follow the send.
            queue.pop();
        }
        int wait_ms = kMaxWaitMs;
        if (!queue.empty()) {
            uint64_t until = queue.top().due_us > now ? queue.top().due_us - now : 0;
            // Rounded down to whole milliseconds: 3400 us left gives 3, and 400 us gives 0, so the
            // loop spins until the datagram is due.
            wait_ms = static_cast<int>(std::min<uint64_t>(until / 1000, kMaxWaitMs));
        }
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, wait_ms) <= 0) continue;
        for (;;) {
            sockaddr_in from{};
            socklen_t flen = sizeof(from);
            ssize_t n = recvfrom(fd_, buf.data(), buf.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &flen);
            if (n <= 0) break;
            stats_.received++;
            std::lock_guard<std::mutex> lock(mutex_);
            if (!have_endpoints_) continue;
            sockaddr_in to;
            if (from.sin_port == a_.sin_port && from.sin_addr.s_addr == a_.sin_addr.s_addr) {
                to = b_;
            } else if (from.sin_port == b_.sin_port && from.sin_addr.s_addr == b_.sin_addr.s_addr) {
                to = a_;
            } else {
                stats_.foreign++;
                continue;
            }
            // The draw lies in [0, 100), so 0 never drops and 100 always does. A dropped datagram
            // takes one draw and a forwarded one takes four.
            if (pct(rng_) < config_.drop_pct) {
                stats_.dropped++;
                continue;
            }
            uint64_t due = nowUs() + config_.base_delay_us;
            // With a hold of 3000 us, a datagram held at time t leaves after an unheld one that
            // came at t + 1000. The hold and the extra delay below add up.
            if (pct(rng_) < config_.reorder_pct) {
                due += config_.reorder_hold_us;
                stats_.reordered++;
            }
            if (pct(rng_) < config_.delay_pct) {
                due += config_.extra_delay_us;
                stats_.delayed++;
            }
            std::vector<uint8_t> data(buf.begin(), buf.begin() + n);
            if (pct(rng_) < config_.duplicate_pct) {
                // The copy trails the first by 500 us. It takes `data` by copy because the push
                // below moves it away.
                queue.push({due + 500, order++, to, data});
                stats_.duplicated++;
            }
            queue.push({due, order++, to, std::move(data)});
        }
    }
}

}  // namespace parlo_test
