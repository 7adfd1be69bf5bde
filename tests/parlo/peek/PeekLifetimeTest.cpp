// A peek session whose thread cannot be started (no memory, thread limit): the test binary is linked with
// --wrap=pthread_create so the start can be made to fail on demand.
#include <errno.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>

#include "api_peek.h"

namespace {

std::atomic<bool> g_fail_thread_start{false};

}  // namespace

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*fn)(void*), void* arg);
extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*fn)(void*), void* arg) {
    if (g_fail_thread_start.load()) return EAGAIN;
    return __real_pthread_create(thread, attr, fn, arg);
}

namespace {

// No thread, no session: init gives none (a session that never runs would look like one), and a later
// init works.
TEST(PeekLifetime, FailedThreadStartGivesNoSession) {
    g_fail_thread_start = true;
    EXPECT_EQ(peek_init(nullptr, nullptr, nullptr), nullptr);
    g_fail_thread_start = false;
    peek_handle_t* session = peek_init(nullptr, nullptr, nullptr);
    ASSERT_NE(session, nullptr) << "a later init starts afresh";
    EXPECT_EQ(peek_set_access(session, "access"), 0);
    peek_destory(session);
}

}  // namespace
