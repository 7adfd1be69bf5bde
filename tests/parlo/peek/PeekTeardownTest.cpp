// Teardown of the peek framework against the loopback peek server over real TCP: destroy does not wait
// without end for the session's disconnect notice (here the session thread is held in the framework's
// connect callback), and a disconnect asked from inside the player's own filter call returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "../ParloWait.h"
#include "../video/SdkLogCapture.h"
#include "PeekServer.h"
#include "api_peek.h"
#include "object/PeekFrameWork.h"
#include "parlo/IPeekFrameWork.h"

using namespace std::chrono_literals;
using parlo_test::waitUntil;
using peek_test::PeekServer;

namespace {

constexpr unsigned int kViewer = 4343;

class PeekTeardown : public ::testing::Test {
protected:
    void SetUp() override {
        peek_timing_t t{0, 50};
        peek_set_timing(&t);
        PeekServer::Config c;
        c.speakers = {{301, 8001}};
        c.interval_ms = 50;
        server_ = std::make_unique<PeekServer>(c);
        ASSERT_TRUE(server_->start());
        framework_ = std::make_unique<Parlo::PeekFrameWork>();
        framework_->set_teardown_bounds(50ms, 50ms);
        ASSERT_EQ(framework_->set_access(PeekServer::kDefaultAccess), 0);
    }
    void TearDown() override {
        framework_.reset();
        server_->stop();
        peek_set_timing(nullptr);
    }
    std::unique_ptr<PeekServer> server_;
    std::unique_ptr<Parlo::PeekFrameWork> framework_;
};

// Holds the session thread in the connect callback until released.
class HeldEvents : public Parlo::IPeekEvent {
public:
    void on_connect_notify(unsigned int) override {
        std::unique_lock<std::mutex> lock(mutex_);
        held = true;
        released_.wait(lock, [this] { return release_; });
    }
    void on_disconnect_notify() override {}
    void on_clean_pic_notify() override {}
    void on_stop_notify(unsigned int, unsigned int) override {}
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    std::atomic<bool> held{false};

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

class NullFilter : public Parlo::IPeekerFilter {
public:
    int write(unsigned int, unsigned int, const Parlo::VideoFrame&) override { return 0; }
};

TEST_F(PeekTeardown, DestroyDoesNotWaitWithoutEndForTheDisconnectNotice) {
    SdkLogCapture log;
    HeldEvents events;
    NullFilter filter;
    ASSERT_EQ(framework_->init(&events), 0);
    unsigned int uids[1] = {301};
    ASSERT_EQ(framework_->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &filter), 0);
    ASSERT_TRUE(waitUntil([&] { return events.held.load(); }));
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        framework_->destroy();
        destroyed = true;
    });
    // The wait gives up and says so; the session is then closed, once its thread is out of the callback.
    EXPECT_TRUE(waitUntil([&] { return log.count("PeekFrameWork::destroy no disconnect notice within 50 ms") == 1; }));
    events.Release();
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(framework_->get_session(), nullptr);
}

// A filter that disconnects the framework from inside its write, on the player's own thread.
class DisconnectingFilter : public Parlo::IPeekerFilter {
public:
    explicit DisconnectingFilter(Parlo::PeekFrameWork* framework) : framework_(framework) {}
    int write(unsigned int, unsigned int, const Parlo::VideoFrame&) override {
        if (++writes == 1) {
            result = framework_->disconnect();
            returned = true;
        }
        return 0;
    }
    std::atomic<int> writes{0};
    std::atomic<bool> returned{false};
    std::atomic<int> result{-100};

private:
    Parlo::PeekFrameWork* framework_;
};

class QuietEvents : public Parlo::IPeekEvent {
public:
    void on_connect_notify(unsigned int) override {}
    void on_disconnect_notify() override {}
    void on_clean_pic_notify() override {}
    void on_stop_notify(unsigned int, unsigned int) override {}
};

TEST_F(PeekTeardown, DisconnectFromInsideTheFilterReturns) {
    QuietEvents events;
    DisconnectingFilter filter(framework_.get());
    ASSERT_EQ(framework_->init(&events), 0);
    unsigned int uids[1] = {301};
    ASSERT_EQ(framework_->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &filter), 0);
    ASSERT_TRUE(waitUntil([&] { return filter.returned.load(); })) << "the disconnect did not return";
    EXPECT_EQ(filter.result.load(), 0);
    // Connected again, thumbnails reach the filter again: the player's thread of the first connection is
    // gone, a new one writes.
    ASSERT_EQ(framework_->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &filter), 0);
    ASSERT_TRUE(waitUntil([&] { return filter.writes.load() >= 2; }));
    EXPECT_EQ(framework_->destroy(), 0);
}

}  // namespace
