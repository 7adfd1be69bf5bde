// The peek client as the main program sees it: libParlo.so's exported factories and the public headers,
// against the loopback peek server at the real one-second ticks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "../ParloWait.h"
#include "PeekServer.h"
#include "parlo/IPeekFrameWork.h"

namespace {

class Events : public Parlo::IPeekEvent {
public:
    void on_connect_notify(unsigned int) override { ++connects; }
    void on_disconnect_notify() override {}
    void on_clean_pic_notify() override {}
    void on_stop_notify(unsigned int, unsigned int) override {}
    std::atomic<int> connects{0};
};

class Filter : public Parlo::IPeekerFilter {
public:
    int write(unsigned int uid, unsigned int room_id, const Parlo::VideoFrame& frame) override {
        // Uid, room and size must all match for a frame to count; a wrong one raises no error here
        // but leaves the test's wait to run out.
        if (uid == 10001 && room_id == 60001 && frame.width == 320 && frame.height == 180) ++good;
        return 0;
    }
    std::atomic<int> good{0};
};

}  // namespace

TEST(PeekLibraryTest, TheExportedFactoriesGiveThumbnails) {
    peek_test::PeekServer::Config c;
    c.speakers = {{10001, 60001}};
    c.interval_ms = 200;
    peek_test::PeekServer server(c);
    ASSERT_TRUE(server.start());
    Parlo::IPeekFrameWork* fw = Parlo::create_peeker();
    ASSERT_NE(fw, nullptr);
    // A second create before destroy_peeker hands back the same framework, not a new one.
    EXPECT_EQ(Parlo::create_peeker(), fw);
    Events events;
    Filter filter;
    // The refused init leaves the framework uninitialised, so the init with a real event sink
    // below can still succeed.
    EXPECT_EQ(fw->init(nullptr), -1);
    ASSERT_EQ(fw->set_access(peek_test::PeekServer::kDefaultAccess), 0);
    ASSERT_EQ(fw->init(&events), 0);
    unsigned int uids[1] = {10001};
    ASSERT_EQ(fw->connect(31, "127.0.0.1", server.port(), 1, uids, &filter), 0);
    // Frames arrive on another thread, so the test polls the atomic counter; on timeout the loop
    // just ends and the check after it fails.
    const auto end = std::chrono::steady_clock::now() + parlo_test::kWait;
    while (filter.good < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(filter.good.load(), 2);
    EXPECT_EQ(events.connects.load(), 1);
    // Destroy comes first because the framework holds pointers to the local events and filter;
    // once it returns, no more frames reach the filter.
    Parlo::destroy_peeker();
    server.stop();
}
