/*
 * Tests the event loop's descriptor table and its dispatch to handlers. The fixture installs a
 * fresh loop with three callbacks, and each callback finds its test's Calls record through the
 * user pointer given to wb_add. Tests then register descriptors, make them ready through a socket
 * pair, run one wb_wait and compare the recorded letters.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "su_platform.h"
#include "wb_ae.h"

namespace {

struct Calls {
    std::vector<char> order;
    int read_result = 0;
};

struct Tag {
    Calls* calls;
    int fd;
};

int on_read(void* user) {
    auto* t = static_cast<Tag*>(user);
    t->calls->order.push_back('r');
    // Taking the byte out keeps the socket from still being readable at the next wait.
    char b[16];
    (void)!read(t->fd, b, sizeof(b));
    return t->calls->read_result;
}
int on_write(void* user) {
    static_cast<Tag*>(user)->calls->order.push_back('w');
    return 0;
}
int on_close(void* user) {
    static_cast<Tag*>(user)->calls->order.push_back('c');
    return 0;
}

class ParloEventLoop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(install_ae(on_read, on_write, on_close, &loop_), 0); }
    void TearDown() override { EXPECT_EQ(uninstall_ae(loop_), 0); }
    wb_ae_t* loop_ = nullptr;
};

TEST_F(ParloEventLoop, TableHoldsEightDescriptors) {
    int dummy[9];
    for (int i = 0; i < 8; ++i) EXPECT_EQ(loop_->wb_add(loop_, 100 + i, WB_AE_READ, &dummy[i]), 0);
    EXPECT_EQ(loop_->wb_add(loop_, 200, WB_AE_READ, &dummy[8]), -1);
    EXPECT_EQ(loop_->wb_add(loop_, 103, WB_AE_WRITE, &dummy[8]), 0);  // an existing one may still be extended
    // Descriptor 103 sits in slot 3. Adding it again merges the masks (1 | 2 = 3) and replaces its
    // user pointer.
    EXPECT_EQ(loop_->slots[3].mask, 3u);
    EXPECT_EQ(loop_->slots[3].user, &dummy[8]);
}

TEST_F(ParloEventLoop, DeletedSlotIsReusedInTableOrder) {
    int u = 0;
    ASSERT_EQ(loop_->wb_add(loop_, 10, WB_AE_READ, &u), 0);
    ASSERT_EQ(loop_->wb_add(loop_, 11, WB_AE_READ, &u), 0);
    EXPECT_EQ(loop_->wb_del(loop_, 10), 0);
    EXPECT_EQ(loop_->slots[0].fd, -1);
    EXPECT_EQ(loop_->slots[0].user, nullptr);
    // Slot 0 is free here, yet 11 must be found in slot 1 first, or it would occupy two slots.
    ASSERT_EQ(loop_->wb_add(loop_, 11, WB_AE_WRITE, &u), 0);
    EXPECT_EQ(loop_->slots[1].mask, 3u);
    ASSERT_EQ(loop_->wb_add(loop_, 12, WB_AE_READ, &u), 0);
    EXPECT_EQ(loop_->slots[0].fd, 12);
    EXPECT_EQ(loop_->wb_mod(loop_, 12, WB_AE_WRITE, nullptr), 0);
    // wb_mod replaces the mask, where wb_add would have merged it to 3.
    EXPECT_EQ(loop_->slots[0].mask, 2u);
    EXPECT_EQ(loop_->wb_mod(loop_, 99, WB_AE_WRITE, nullptr), -1);
}

TEST_F(ParloEventLoop, EmptyLoopSleepsAndCallsNothing) {
    uint64_t t0 = su_monotonic_time();
    loop_->wb_wait(loop_, 10);
    // The wait is given in milliseconds and the clock counts microseconds, so 10 becomes 10000.
    EXPECT_GE(su_monotonic_time() - t0, 10000u);
}

TEST_F(ParloEventLoop, NonzeroReadResultSkipsTheWriteHandler) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    Calls calls;
    Tag tag{&calls, sv[0]};
    // A fresh socket is writable at once, so after the write below both events are due in the same
    // wait.
    ASSERT_EQ(loop_->wb_add(loop_, sv[0], WB_AE_READ | WB_AE_WRITE, &tag), 0);
    ASSERT_EQ(write(sv[1], "x", 1), 1);
    calls.read_result = 1;
    loop_->wb_wait(loop_, 100);
    EXPECT_EQ(calls.order, std::vector<char>({'r'}));
    calls.order.clear();
    calls.read_result = 0;
    ASSERT_EQ(write(sv[1], "x", 1), 1);
    loop_->wb_wait(loop_, 100);
    EXPECT_EQ(calls.order, std::vector<char>({'r', 'w'}));
    close(sv[0]);
    close(sv[1]);
}

TEST_F(ParloEventLoop, DescriptorsAbove1024AreServed) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, sv), 0);
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < 2048 && lim.rlim_max >= 2048) {
        lim.rlim_cur = 2048;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    // F_DUPFD picks the lowest free descriptor from 1500 up, beyond the 1024 that select's usual
    // fd_set can hold.
    int high = fcntl(sv[0], F_DUPFD, 1500);
    if (high < 0) GTEST_SKIP() << "descriptor limit below 1500";
    Calls calls;
    Tag tag{&calls, high};
    ASSERT_EQ(loop_->wb_add(loop_, high, WB_AE_READ, &tag), 0);
    ASSERT_EQ(write(sv[1], "x", 1), 1);
    loop_->wb_wait(loop_, 100);
    EXPECT_EQ(calls.order, std::vector<char>({'r'}));
    close(high);
    close(sv[0]);
    close(sv[1]);
}

}  // namespace
