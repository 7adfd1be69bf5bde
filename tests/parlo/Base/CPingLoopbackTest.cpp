// Round trips to 127.0.0.1 only. Whether this machine lets the test open a ping socket depends on
// net.ipv4.ping_group_range; when it does not, the meter must fail cleanly. The success path also runs
// in a private network namespace where the test may grant itself the ping socket.
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "../ParloWait.h"
#include "Base/CPing.h"

namespace {

constexpr unsigned kTimeoutMs = 30000;

using parlo_test::waitUntil;

constexpr int kSkipped = 77;

bool pingSocketAllowed() {
    int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Checks of the answered path; returns 0 when all held, else the number of the failed check.
int checkAnsweredPath() {
    Base::CPing ping;
    ping.Start();
    Base::CPing::PingReply r;
    if (ping.Ping("127.0.0.1", &r, kTimeoutMs) != Base::CPing::kAnswered) return 1;
    if (r.seq != 1 || r.bytes != 32 || r.rtt < 0) return 2;
    if (r.ttl <= 0) return 3;
    if (ping.Ping("127.0.0.1", &r, kTimeoutMs) != Base::CPing::kAnswered || r.seq != 2) return 4;
    ping.Stop();
    // The worker measures the given host at once.
    Base::CPing worker;
    worker.SetPingHostName("127.0.0.1");
    worker.Start();
    if (!waitUntil([&] { return worker.Measurements() >= 1; })) return 5;
    if (worker.GetCurrRtt() < 0) return 5;
    worker.Stop();
    return 0;
}

bool writeSysctl(const char* path, const char* value) {
    int fd = open(path, O_WRONLY);
    if (fd < 0) return false;
    bool ok = write(fd, value, std::strlen(value)) == ssize_t(std::strlen(value));
    close(fd);
    return ok;
}

// With echo answers switched off: time-outs, and a stop that ends the wait. Returns 0 or the failed
// check's number (from 10 on).
int checkSilentPath() {
    if (!writeSysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1")) return 10;
    Base::CPing ping;
    ping.Start();
    Base::CPing::PingReply r;
    if (ping.Ping("127.0.0.1", &r, 100) != Base::CPing::kTimedOut) return 11;
    int waited_rc = 0;
    std::thread waiter([&] { waited_rc = ping.Ping("127.0.0.1", &r, 60000); });
    const bool waiting = waitUntil([&] { return ping.WaitingPings() == 1; });
    ping.Stop();
    waiter.join();
    if (!waiting) return 13;
    if (waited_rc != Base::CPing::kFailed) return 12;
    return 0;
}

TEST(CPingLoopback, AnswersOrFailsCleanly) {
    Base::CPing ping;
    ping.Start();
    Base::CPing::PingReply r;
    int rc = ping.Ping("127.0.0.1", &r, kTimeoutMs);
    ping.Stop();
    if (pingSocketAllowed()) {
        EXPECT_EQ(checkAnsweredPath(), 0);
        return;
    }
    EXPECT_EQ(rc, Base::CPing::kFailed);
    // The worker's failed measurement shows as -1.
    Base::CPing worker;
    worker.SetPingHostName("127.0.0.1");
    worker.Start();
    EXPECT_TRUE(waitUntil([&] { return worker.Measurements() >= 1; }));
    EXPECT_EQ(worker.GetCurrRtt(), -1);
    worker.Stop();
}

bool bringLoopbackUp() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags = short(ifr.ifr_flags | IFF_UP);
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    close(fd);
    return ok;
}

TEST(CPingLoopback, AnswersInAPrivateNetworkNamespace) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (unshare(CLONE_NEWNET) != 0 || !bringLoopbackUp()) _exit(kSkipped);
        if (!writeSysctl("/proc/sys/net/ipv4/ping_group_range", "0 2147483647\n")) _exit(kSkipped);
        int failed = checkAnsweredPath();
        _exit(failed != 0 ? failed : checkSilentPath());
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << "no private network namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check number " << WEXITSTATUS(status);
}

}  // namespace
