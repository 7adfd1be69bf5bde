// The video channel's C API across its lifetime: calls from other threads during destroy (the recorder's
// encode thread sends, the player threads get) and a session thread that cannot be started. The test
// binary is linked with --wrap=su_mutex_lock and --wrap=pthread_create, so a caller can be made to stall
// just before it takes the session mutex (as a thread preempted there would) and a thread start can be
// made to fail on demand.
#include <errno.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "api_vch.h"
#include "su_platform.h"

namespace {

thread_local bool t_stall_before_lock = false;
std::atomic<int> g_stalled{0};  // callers stalled before the lock now
std::atomic<bool> g_fail_thread_start{false};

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

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*fn)(void*), void* arg);
extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*fn)(void*), void* arg) {
    if (g_fail_thread_start.load()) return EAGAIN;
    return __real_pthread_create(thread, attr, fn, arg);
}

namespace {

// A sender and a getter keep calling while the session is destroyed: each call runs on a live session or
// fails with -1, never touches a freed one (AddressSanitizer would report it).
TEST(VchApiLifetime, DestroyWhileOtherThreadsSendAndGetIsSafe) {
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(api_vch_init(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        std::atomic<bool> stop{false};
        std::atomic<long> calls{0};
        auto caller = [&](int kind) {
            t_stall_before_lock = true;
            const uint8_t data[4] = {1, 2, 3, 4};
            uint8_t buf[16];
            uint32_t len = 0;
            uint8_t codec = 0;
            while (!stop.load()) {
                if (kind == 0) api_vch_send(0, 1, 0, data, sizeof(data));
                if (kind == 1) api_vch_get(7, 0, buf, sizeof(buf), &len, &codec);
                calls++;
            }
        };
        std::thread send(caller, 0), get(caller, 1);
        while (calls.load() < 4) std::this_thread::yield();
        while (g_stalled.load() < 2) std::this_thread::yield();  // both are inside a call
        EXPECT_EQ(api_vch_destroy(), 0);
        const long after = calls.load();
        while (calls.load() < after + 20) std::this_thread::yield();  // calls go on against no session
        stop = true;
        send.join();
        get.join();
        const uint8_t data[1] = {0};
        EXPECT_EQ(api_vch_send(0, 1, 0, data, 1), -1);
    }
}

// A session whose thread does not start is no session: init fails, nothing is left behind, and a later
// init starts afresh.
TEST(VchApiLifetime, FailedThreadStartFailsInitCleanly) {
    g_fail_thread_start = true;
    EXPECT_EQ(api_vch_init(nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    g_fail_thread_start = false;
    EXPECT_EQ(api_vch_local_port(), -1) << "no session was left behind";
    EXPECT_EQ(api_vch_publish(0, 12, 0, 0, 0), -1);
    ASSERT_EQ(api_vch_init(nullptr, nullptr, nullptr, nullptr, nullptr), 0) << "a later init starts afresh";
    EXPECT_GT(api_vch_local_port(), 0);
    EXPECT_EQ(api_vch_destroy(), 0);
}

}  // namespace
