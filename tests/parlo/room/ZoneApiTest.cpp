// The zone C API: its checks before anything is queued, and the session's lifetime.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <thread>
#include <cstring>
#include <string>

#include "api_zone.h"
#include "su_platform.h"

namespace {

std::atomic<int> g_first_log{0}, g_second_log{0};

int firstLog(int, const char*, va_list) {
    g_first_log++;
    return 0;
}
int secondLog(int, const char*, va_list) {
    g_second_log++;
    return 0;
}

TEST(ZoneApiTest, NothingWorksBeforeInit) {
    char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(api_zone_leave(), -1);
    EXPECT_EQ(api_zone_send_text(0, 0, data, 4), -1);
    EXPECT_EQ(api_zone_send_pen(0, data, 4), -1);
    EXPECT_EQ(api_zone_send_blob(1, 1, data, 4), -1);
    EXPECT_EQ(api_zone_send_audio(0, data, 4), -1);
    EXPECT_EQ(api_zone_destroy(), 0);
}

// Payload bytes of each request element as the request table lays them out (0 for types without payload,
// and for every type above 11).
TEST(ZoneApiTest, ElementSizesMatchTheRequestTable) {
    const uint32_t table[] = {
        4 + 4 + 2 * 7 + 4 + 2 + 1 + 1 + 1024 + 32 + 32 + 128 + 32 + 32 + 32,  // 0 enter: connect parameters
        0, 0, 0, 0,                                                           // 1 leave, 2 free, 3/4 mic
        4,                                                                    // 5 start record: channel
        0,                                                                    // 6 stop record
        4 + 4,                                                                // 7 start player: uid, channel
        4,                                                                    // 8 stop player: uid
        4 + 1 + 2 + 899,                                                      // 9 text
        4 + 4 + 4,                                                            // 10 control
        4 + 920,                                                              // 11 publish
    };
    for (uint32_t type = 0; type < sizeof(table) / sizeof(table[0]); ++type)
        EXPECT_EQ(get_element_size(type), table[type]) << type;
    for (uint32_t type : {12u, 13u, 14u, 15u, 1000u}) EXPECT_EQ(get_element_size(type), 0u) << type;
}

// A voice-engine thread (audio) and the board (pen, blobs) may still be sending while the session is
// destroyed: each call either runs on a live session or fails with -1, never touches a freed one. The
// senders are made to stall just before they take the session mutex (the test binary is linked with
// --wrap=su_mutex_lock), as a thread preempted there would, so destroy runs inside their calls.
thread_local bool t_stall_before_lock = false;
// Senders stalled there now.
std::atomic<int> g_stalled{0};

}  // namespace

extern "C" int __real_su_mutex_lock(su_mutex_t* m);
extern "C" int __wrap_su_mutex_lock(su_mutex_t* m) {
    if (t_stall_before_lock) {
        g_stalled++;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g_stalled--;
    }
    return __real_su_mutex_lock(m);
}

namespace {

TEST(ZoneApiTest, DestroyWhileOtherThreadsSendIsSafe) {
    for (int round = 0; round < 5; ++round) {
        zone_init_param_t p;
        api_zone_param_default(&p);
        ASSERT_EQ(api_zone_init(&p), 0);
        std::atomic<bool> stop{false};
        std::atomic<long> calls{0};
        auto sender = [&](int kind) {
            t_stall_before_lock = true;
            const char data[] = "payload-bytes";
            while (!stop.load()) {
                if (kind == 0) api_zone_send_audio(1, data, sizeof(data));
                if (kind == 1) api_zone_send_pen(0, data, sizeof(data));
                if (kind == 2) api_zone_send_blob(7, 1, data, sizeof(data));
                calls++;
            }
        };
        std::thread audio(sender, 0), pen(sender, 1), blob(sender, 2);
        while (calls.load() < 6) std::this_thread::yield();
        while (g_stalled.load() < 3) std::this_thread::yield();  // every sender is inside a call
        EXPECT_EQ(api_zone_destroy(), 0);
        long after = calls.load();
        while (calls.load() < after + 30) std::this_thread::yield();  // calls go on against no session
        stop = true;
        audio.join();
        pen.join();
        blob.join();
        const char data[] = "x";
        EXPECT_EQ(api_zone_send_pen(0, data, 1), -1);
    }
}

// The session thread's start can fail (no memory, thread limit): the test binary is linked with
// --wrap=pthread_create so the start can be made to fail on demand.
std::atomic<bool> g_fail_thread_start{false};

}  // namespace

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*fn)(void*), void* arg);
extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*fn)(void*), void* arg) {
    if (g_fail_thread_start.load()) return EAGAIN;
    return __real_pthread_create(thread, attr, fn, arg);
}

namespace {

TEST(ZoneApiTest, FailedThreadStartFailsInitCleanly) {
    zone_init_param_t p;
    api_zone_param_default(&p);
    g_fail_thread_start = true;
    EXPECT_EQ(api_zone_init(&p), -1);
    g_fail_thread_start = false;
    const char data[] = "x";
    EXPECT_EQ(api_zone_send_pen(0, data, 1), -1) << "no session was left behind";
    EXPECT_EQ(api_zone_leave(), -1);
    EXPECT_EQ(api_zone_destroy(), 0);
    ASSERT_EQ(api_zone_init(&p), 0) << "a later init starts afresh";
    EXPECT_EQ(api_zone_send_pen(0, data, 1), 0);
    EXPECT_EQ(api_zone_destroy(), 0);
}

class ZoneApiSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        zone_init_param_t p;
        api_zone_param_default(&p);
        EXPECT_EQ(p.enable_pack, 1u);
        EXPECT_EQ(p.pack_level, 11u);
        p.log = firstLog;
        ASSERT_EQ(api_zone_init(&p), 0);
    }
    void TearDown() override { EXPECT_EQ(api_zone_destroy(), 0); }
};

TEST_F(ZoneApiSessionTest, SecondInitReplacesOnlyTheLogHook) {
    zone_init_param_t p;
    api_zone_param_default(&p);
    p.log = secondLog;
    EXPECT_EQ(api_zone_init(&p), 1);
    int before = g_second_log;
    std::string big(1000, 'x');
    EXPECT_EQ(api_zone_send_blob(1, 1, big.data(), 0), -1);  // logs its refusal
    EXPECT_GT(g_second_log.load(), before);
}

TEST_F(ZoneApiSessionTest, LimitsAreCheckedBeforeQueuing) {
    std::string text(899, 't');
    EXPECT_EQ(api_zone_send_text(0, 0, text.data(), 899), 0);
    EXPECT_EQ(api_zone_send_text(0, 0, (text + "t").data(), 900), -1);
    EXPECT_EQ(api_zone_send_chat(0, 0, text.data(), 899, 3), 0);
    EXPECT_EQ(api_zone_send_chat(0, 0, (text + "t").data(), 900, 3), -1);
    std::string bytes(1001, 'b');
    EXPECT_EQ(api_zone_publish(bytes.data(), 920), 0);
    EXPECT_EQ(api_zone_publish(bytes.data(), 921), -1);
    EXPECT_EQ(api_zone_kv_set(1, bytes.data(), 1000), 0);
    EXPECT_EQ(api_zone_kv_set(1, bytes.data(), 1001), -1);
    EXPECT_EQ(api_zone_kv_set(1, nullptr, 0), 0);
    EXPECT_EQ(api_zone_atomicid_req(4, 1), 0);
    EXPECT_EQ(api_zone_atomicid_req(5, 1), -1);
    std::string big(121, 'p');
    EXPECT_EQ(api_zone_send_pen(0, big.data(), 120), 0);
    EXPECT_EQ(api_zone_send_pen(0, big.data(), 121), -1);
}

TEST_F(ZoneApiSessionTest, EnterChecksTokenAndCourseLengths) {
    connect_param_t p{};
    p.uid = 1;
    p.zid = 2;
    std::strcpy(p.ip, "127.0.0.1");
    p.port = 9;
    p.token_len = 129;
    EXPECT_EQ(api_zone_enter(&p), -1);
    p.token_len = 128;
    p.course_len = 33;
    EXPECT_EQ(api_zone_enter(&p), -1);
    p.course_len = 32;
    p.nick_len = 40;  // cut to 32
    EXPECT_EQ(api_zone_enter(&p), 0);
    EXPECT_EQ(api_zone_leave(), 0);
    EXPECT_EQ(api_zone_free(), 0);
}

}  // namespace
