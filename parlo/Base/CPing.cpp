/*
 * Measures the round trip to an IPv4 host with ICMP echo, either directly through Ping or from a
 * worker thread that Start launches and Stop joins. The worker resolves the configured host anew
 * for each measurement, calls the same Ping and publishes the result in an atomic. Each Ping opens
 * its own socket, sends one request carrying its send time, waits in short slices and lets
 * ParseReply match the one datagram it receives. The wait also watches the running flag, so a Ping
 * made while no worker runs has a single slice to get its answer.
 */
#include "Base/CPing.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace Base {

namespace {
// One measurement every kMeasureEverySleeps sleeps of kSleepMs (3 s).
constexpr int kSleepMs = 50;
constexpr int kMeasureEverySleeps = 60;
// A measurement of the worker gives up after this long without an answer.
constexpr unsigned kWorkerTimeoutMs = 3000;
// The wait for an answer looks at the clock and the running flag this often.
constexpr int kWaitSliceMs = 10;
constexpr size_t kReceiveBytes = 256;
// Echo header (8) and the send time (8) that the answer carries back.
constexpr size_t kEchoPrefixBytes = 16;
constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;

// The send time in a request is read back only by this process, to time the answer and the wait: the
// monotonic clock, so a step of the wall clock neither ends a wait early nor skews a round trip.
uint64_t nowMs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
}  // namespace

CPing::CPing() = default;

// Destroying a std::thread that is still joinable terminates the process, so the worker is joined
// first.
CPing::~CPing() { Stop(); }

// The worker copies the name at the start of a measurement, so a change counts from the next one.
// Null clears the host.
void CPing::SetPingHostName(const char* host) {
    std::lock_guard<std::mutex> lock(mutex_);
    host_name_ = host ? host : "";
}

bool CPing::Start() {
    if (running_.load()) return true;
    // Set before the thread exists, because Run tests the flag first and would otherwise return at
    // once.
    running_.store(true);
    worker_ = std::thread(&CPing::Run, this);
    return true;
}

void CPing::Stop() {
    if (!running_.load()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared under the mutex so the change cannot fall between the worker's test of the flag
        // and its sleep, where the notification would be lost.
        running_.store(false);
    }
    wake_.notify_all();
    // This also waits for a measurement in progress: a waiting Ping notices the flag within a
    // slice, but a name lookup has to finish by itself.
    if (worker_.joinable()) worker_.join();
    seq_.store(0);
}

void CPing::Run() {
    int sleeps = 0;
    while (running_.load()) {
        // The first measurement comes right after Start, and the next once sixty sleeps have
        // brought the counter back to 0. Time spent measuring adds to the interval.
        if (sleeps == 0) MeasureOnce();
        if (++sleeps >= kMeasureEverySleeps) sleeps = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(kSleepMs), [this] { return !running_.load(); });
    }
}

void CPing::MeasureOnce() {
    // Counted once the measurement is over, whichever way it ends.
    struct Counted {
        std::atomic<uint64_t>& count;
        ~Counted() { count.fetch_add(1); }
    } counted{measurements_};
    std::string host;
    {
        // Only the copy is made under the lock; holding it through the lookup and the ping would
        // block SetPingHostName and Stop.
        std::lock_guard<std::mutex> lock(mutex_);
        host = host_name_;
    }
    // No host given: nothing is measured (there is deliberately no built-in target).
    if (host.empty()) return;
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return;
    unsigned int address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    PingReply reply;
    curr_rtt_ms_.store(Ping(address, &reply, kWorkerTimeoutMs) == kAnswered ? reply.rtt : -1);
}

uint16_t CPing::GetCurrProcID() { return uint16_t(getpid() & 0xFFFF); }

int64_t CPing::GetCurrSysTimeUS() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// Words are summed in memory order and the carries folded back in: 0xFFFF + 0x0002 = 0x10001 folds
// to 0x0002, and the result is 0xFFFD.
uint16_t CPing::CalCheckSum(const unsigned short* data, int length) {
    if (!data || length <= 0) return 0xFFFF;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    int i = 0;
    for (; i + 1 < length; i += 2) {
        uint16_t word;
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < length) sum += bytes[i];
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

void CPing::DestroySocket(int fd) {
    if (fd >= 0) close(fd);
}

void CPing::BuildRequest(uint8_t* buf, uint16_t identifier, uint16_t seq, uint64_t send_time_ms) {
    // Zeroes the checksum field and the 32 bytes of padding after the send time.
    std::memset(buf, 0, kRequestBytes);
    buf[0] = kEchoRequest;
    buf[1] = 0;
    std::memcpy(buf + 4, &identifier, 2);
    std::memcpy(buf + 6, &seq, 2);
    std::memcpy(buf + 8, &send_time_ms, 8);
    // The sum is taken while its own field is still zero, so every other field must be in place
    // before this.
    uint16_t sum = CalCheckSum(reinterpret_cast<const unsigned short*>(buf), int(kRequestBytes));
    std::memcpy(buf + 2, &sum, 2);
}

int CPing::ParseReply(const uint8_t* data, size_t length, uint16_t identifier, uint16_t seq, uint64_t now_ms,
                      int ttl, PingReply* reply) {
    if (!data || length < kEchoPrefixBytes || data[0] != kEchoReply) return kNotTheAnswer;
    uint16_t got_id, got_seq;
    uint64_t sent_ms;
    std::memcpy(&got_id, data + 4, 2);
    std::memcpy(&got_seq, data + 6, 2);
    if (got_id != identifier || got_seq != seq) return kNotTheAnswer;
    std::memcpy(&sent_ms, data + 8, 8);
    if (reply) {
        reply->seq = got_seq;
        // Both times are cut to 32 bits before subtracting, so the difference survives a wrap:
        // 0x00000005 - 0xFFFFFFFB gives 10.
        reply->rtt = int32_t(uint32_t(now_ms) - uint32_t(sent_ms));
        reply->bytes = int32_t(length - kEchoPrefixBytes);
        reply->ttl = ttl;
    }
    return kAnswered;
}

// Takes dotted numeric addresses only; host names are not resolved here.
int CPing::Ping(const char* address_text, PingReply* reply, unsigned int timeout_ms) {
    if (!address_text) return kFailed;
    in_addr addr{};
    if (inet_pton(AF_INET, address_text, &addr) != 1) return kFailed;
    return Ping(addr.s_addr, reply, timeout_ms);
}

int CPing::Ping(unsigned int address, PingReply* reply, unsigned int timeout_ms) {
    uint8_t request[kRequestBytes];
    // fetch_add returns the old value, so concurrent calls get different numbers; after 65535 the
    // sequence wraps to 0.
    const uint16_t seq = uint16_t(seq_.fetch_add(1) + 1);
    // Taken before the socket is opened, so the round trip and the timeout both include the setup
    // time.
    const uint64_t send_ms = nowMs();
    BuildRequest(request, GetCurrProcID(), seq, send_ms);

    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) return kFailed;
    int on = 1;
    // The result is not checked, as the TTL is optional: without it the reply reports 0.
    setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof(on));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    if (sendto(fd, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) !=
        ssize_t(sizeof(request))) {
        DestroySocket(fd);
        return kFailed;
    }
    // The kernel replaces the identifier with the socket's own, which getsockname tells as its port.
    sockaddr_in local{};
    socklen_t local_len = sizeof(local);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_len) != 0) {
        DestroySocket(fd);
        return kFailed;
    }
    // Kept in network byte order, since ParseReply compares it with the raw identifier bytes of
    // the answer.
    const uint16_t identifier = local.sin_port;

    // The destructor lowers the count on every return path below.
    struct Waiting {
        std::atomic<int>& count;
        explicit Waiting(std::atomic<int>& c) : count(c) { count.fetch_add(1); }
        ~Waiting() { count.fetch_sub(1); }
    } waiting(waiting_pings_);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, kWaitSliceMs);
        if (ready < 0) {
            DestroySocket(fd);
            return kFailed;
        }
        if (ready > 0) break;
        // Tested only after an empty slice, so even a timeout of 0 waits one slice, and a timeout
        // can be noticed about a slice late.
        if (nowMs() - send_ms > timeout_ms) {
            DestroySocket(fd);
            return kTimedOut;
        }
        if (!running_.load()) {
            DestroySocket(fd);
            return kFailed;
        }
    }

    uint8_t answer[kReceiveBytes];
    // The CMSG macros access cmsghdr structures in place, which a plain char array would not be
    // aligned for.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    iovec iov{answer, sizeof(answer)};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    ssize_t n = recvmsg(fd, &msg, 0);
    // Read before the socket is closed, so the cleanup does not count as round trip.
    const uint64_t now = nowMs();
    DestroySocket(fd);
    if (n < 0) return kFailed;
    int ttl = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL && c->cmsg_len >= CMSG_LEN(sizeof(int)))
            std::memcpy(&ttl, CMSG_DATA(c), sizeof(int));
    return ParseReply(answer, size_t(n), identifier, seq, now, ttl, reply);
}

}  // namespace Base
