// The replay's picture stream player stops within its bound while its thread is held in a get (as a
// replay callback that stops the player holds the reader the get waits for): the close returns with a log
// line, and the thread ends later without touching the player. The test binary is linked with
// --wrap=api_replayer_get; gets pass through to the reader unless the test holds them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "../ParloWait.h"
#include "../video/SdkLogCapture.h"
#include "api_replayer.h"
#include "object/VideoReplayer.h"

using namespace std::chrono_literals;
using parlo_test::waitUntil;

namespace {

std::mutex g_hold_mutex;
std::condition_variable g_released;
bool g_hold = false;
int g_waiting = 0;

void hold(bool on) {
    std::lock_guard<std::mutex> lock(g_hold_mutex);
    g_hold = on;
    if (!on) g_released.notify_all();
}

int waiting() {
    std::lock_guard<std::mutex> lock(g_hold_mutex);
    return g_waiting;
}

}  // namespace

extern "C" int __real_api_replayer_get(uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity,
                                       uint32_t* length_out, uint8_t* codec_out);
extern "C" int __wrap_api_replayer_get(uint32_t uid, uint8_t pic_id, uint8_t* buffer, uint32_t capacity,
                                       uint32_t* length_out, uint8_t* codec_out) {
    {
        std::unique_lock<std::mutex> lock(g_hold_mutex);
        if (g_hold) {
            ++g_waiting;
            g_released.wait(lock, [] { return !g_hold; });
            --g_waiting;
        }
    }
    return __real_api_replayer_get(uid, pic_id, buffer, capacity, length_out, codec_out);
}

namespace {

TEST(VideoReplayerTeardown, CloseIsBoundedWhileAGetIsHeld) {
    SdkLogCapture log;
    auto replayer = std::make_unique<Parlo::VideoReplayer>(7, 0);
    replayer->set_close_bound(50ms);
    hold(true);
    ASSERT_TRUE(replayer->open(nullptr));
    ASSERT_TRUE(waitUntil([] { return waiting() == 1; }));
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        replayer->close();
        closed = true;
    });
    EXPECT_TRUE(waitUntil([&] { return closed.load(); })) << "close waits for the held get";
    EXPECT_EQ(log.count("VideoReplayer::close thread did not end within 50 ms"), 1u);
    EXPECT_EQ(replayer->state(), uint32_t{Parlo::VideoReplayer::kStopped});
    hold(false);
    closer.join();
    replayer.reset();
    ASSERT_TRUE(waitUntil([] { return waiting() == 0; }));
}

}  // namespace
