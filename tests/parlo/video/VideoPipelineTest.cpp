// The video pipeline end to end: a recorder fed by a synthetic device in one driver process, the loopback
// video-channel server, a player in another driver process, over real UDP. Pictures arrive in order,
// recognisable and above 30 dB; a new subscriber's key-frame request gives a key picture; H.265 and a
// second picture index play too; a release stops the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "DriverProcess.h"
#include "VchServer.h"

using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRoom = 700;

bool startsWith(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

class Driver {
public:
    Driver() : d_(PARLO_VIDEO_DRIVER) { ready_ = d_.waitPrefix("READY", 20s) >= 0; }
    bool ok() const { return ready_; }
    int command(const std::string& line) {
        const size_t from = d_.lineCount();
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        d_.send(line);
        const int i = d_.waitPrefix("OK " + cmd + " ", 30s, from);
        if (i < 0) return -1000;
        return std::stoi(d_.lines()[static_cast<size_t>(i)].substr(4 + cmd.size()));
    }
    bool connect(uint16_t port, uint32_t uid) {
        const size_t from = d_.lineCount();
        if (command("connect " + std::to_string(port) + " " + std::to_string(uid) + " " + std::to_string(kRoom)) != 0)
            return false;
        return d_.waitPrefix("EV 1000 0 0", 20s, from) >= 0;
    }
    bool publish(unsigned pic) {
        const size_t from = d_.lineCount();
        if (command("publish " + std::to_string(pic)) != 0) return false;
        return d_.waitPrefix("EV 1005 " + std::to_string(pic) + " 0", 20s, from) >= 0;
    }
    struct Recv {
        unsigned pic;
        int number;
        double psnr;
        unsigned w, h;
    };
    std::vector<Recv> received(unsigned pic) {
        std::vector<Recv> out;
        for (const auto& l : d_.lines()) {
            if (!startsWith(l, "RECV ")) continue;
            std::istringstream in(l.substr(5));
            Recv r{};
            unsigned uid = 0;
            unsigned long long t = 0;
            in >> uid >> r.pic >> r.number >> t >> r.psnr >> r.w >> r.h;
            if (r.pic == pic) out.push_back(r);
        }
        return out;
    }
    // Keys of the pictures sent on `pic`, in order.
    std::vector<int> sentKeys(unsigned pic) {
        std::vector<int> out;
        for (const auto& l : d_.lines()) {
            if (!startsWith(l, "SENT ")) continue;
            std::istringstream in(l.substr(5));
            unsigned p = 0, key = 0, codec = 0, len = 0;
            in >> p >> key >> codec >> len;
            if (p == pic) out.push_back(static_cast<int>(key));
        }
        return out;
    }
    bool waitReceived(unsigned pic, size_t n, std::chrono::milliseconds budget) {
        return parlo_test::waitUntil([&] { return received(pic).size() >= n; }, budget);
    }
    // The number of the last picture the device of `pic` captured (-1: none).
    int lastCaptured(unsigned pic) {
        int last = -1;
        for (const auto& l : d_.lines()) {
            if (!startsWith(l, "CAP ")) continue;
            std::istringstream in(l.substr(4));
            unsigned p = 0;
            int n = -1;
            in >> p >> n;
            if (p == pic) last = std::max(last, n);
        }
        return last;
    }
    room_test::DriverProcess& process() { return d_; }

private:
    room_test::DriverProcess d_;
    bool ready_ = false;
};

class VideoPipeline : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(a.ok());
        ASSERT_TRUE(b.ok());
        ASSERT_TRUE(a.connect(server.port(), 1001));
        ASSERT_TRUE(b.connect(server.port(), 1002));
    }
    void TearDown() override {
        a.process().finish();
        b.process().finish();
    }
    static void expectInOrderAndClean(const std::vector<Driver::Recv>& got, unsigned w, unsigned h) {
        int last = -1;
        for (const auto& r : got) {
            EXPECT_GT(r.number, last) << "pictures out of order or unreadable";
            last = r.number;
            EXPECT_EQ(r.w, w);
            EXPECT_EQ(r.h, h);
            EXPECT_GT(r.psnr, 30.0) << "picture " << r.number;
        }
    }
    vch_test::VchServer server;
    Driver a, b;
};

TEST_F(VideoPipeline, CameraStreamArrivesInOrderAbove30dB) {
    ASSERT_TRUE(b.publish(0));
    ASSERT_EQ(b.command("record 0 0 12 640 480 640 480 30"), 0);
    ASSERT_EQ(a.command("play 1002 0 640 480 30"), 0);
    ASSERT_TRUE(a.waitReceived(0, 24, 30s));
    const auto got = a.received(0);
    expectInOrderAndClean(got, 640, 480);
    // The recorder keeps only the newest of 30 pictures a second and sends about 12 of them.
    const int span = got.back().number - got.front().number;
    EXPECT_GT(span, static_cast<int>(got.size()));
    // The stream starts with a key picture.
    const auto keys = b.sentKeys(0);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), 1);
    EXPECT_EQ(b.command("stoprecord 0"), 0);
}

TEST_F(VideoPipeline, ANewSubscribersKeyFrameRequestGivesAKeyPicture) {
    // Requests more than 1 ms apart are each served: A's request came before its first picture, C's
    // comes after A's fifth (a third of a second of pictures later).
    ASSERT_EQ(b.command("timing 0 0 0 0 0 0 0 0 0 1"), 0);
    ASSERT_TRUE(b.publish(0));
    ASSERT_EQ(b.command("record 0 0 12 320 240 320 240 30"), 0);
    ASSERT_EQ(a.command("play 1002 0 320 240 30"), 0);
    ASSERT_TRUE(a.waitReceived(0, 5, 30s));
    Driver c;
    ASSERT_TRUE(c.ok());
    const size_t from = b.process().lineCount();
    ASSERT_TRUE(c.connect(server.port(), 1003));
    const int fir = b.process().waitPrefix("EV 1007 0 0", 20s, from);
    ASSERT_GE(fir, 0);
    ASSERT_GE(b.process().waitPrefix("SENT 0 1 ", 30s, static_cast<size_t>(fir)), 0);
    // The key picture answers the request within the next two pictures sent.
    std::vector<int> after;
    const auto lines = b.process().lines();
    for (size_t i = static_cast<size_t>(fir); i < lines.size() && after.size() < 2; ++i)
        if (startsWith(lines[i], "SENT 0 ")) after.push_back(lines[i][7] - '0');
    EXPECT_NE(std::find(after.begin(), after.end(), 1), after.end());
    ASSERT_EQ(c.command("play 1002 0 320 240 30"), 0);
    ASSERT_TRUE(c.waitReceived(0, 3, 30s));
    expectInOrderAndClean(c.received(0), 320, 240);
    c.process().finish();
}

TEST_F(VideoPipeline, H265StreamPlaysWithItsOwnDecoder) {
    ASSERT_TRUE(b.publish(0));
    ASSERT_EQ(b.command("record 0 1 12 320 240 320 240 30"), 0);
    ASSERT_EQ(a.command("play 1002 0 320 240 30"), 0);
    ASSERT_TRUE(a.waitReceived(0, 10, 30s));
    expectInOrderAndClean(a.received(0), 320, 240);
}

TEST_F(VideoPipeline, ScreenPictureOneBesideTheCamera) {
    ASSERT_TRUE(b.publish(0));
    ASSERT_TRUE(b.publish(1));
    ASSERT_EQ(b.command("record 0 0 12 320 240 320 240 30"), 0);
    ASSERT_EQ(b.command("record 1 0 8 1280 720 1280 720 32"), 0);
    ASSERT_EQ(a.command("play 1002 1 1280 720 32"), 0);
    ASSERT_EQ(a.command("play 1002 0 320 240 30"), 0);
    ASSERT_TRUE(a.waitReceived(1, 8, 30s));
    ASSERT_TRUE(a.waitReceived(0, 8, 30s));
    expectInOrderAndClean(a.received(1), 1280, 720);
    expectInOrderAndClean(a.received(0), 320, 240);
}

TEST_F(VideoPipeline, ReleaseEndsTheStream) {
    ASSERT_TRUE(b.publish(0));
    ASSERT_EQ(b.command("record 0 0 12 320 240 320 240 30"), 0);
    ASSERT_EQ(a.command("play 1002 0 320 240 30"), 0);
    ASSERT_TRUE(a.waitReceived(0, 5, 30s));
    const size_t from = a.process().lineCount();
    ASSERT_EQ(b.command("stoprecord 0"), 0);
    // The stop ends the device with the recorder: its last picture is captured before the answer.
    const int last = b.lastCaptured(0);
    ASSERT_GE(last, 0);
    ASSERT_EQ(b.command("release 0"), 0);
    EXPECT_GE(a.process().waitPrefix("EV 1003 0 1002", 20s, from), 0);
    // Pictures already on their way (a loaded machine decodes late) may still come out until the player
    // closes; each is one captured before the stop, where a live stream would add later ones.
    EXPECT_EQ(a.command("stopplay 1002 0"), 0);
    for (const auto& r : a.received(0)) EXPECT_LE(r.number, last) << "a picture after the release";
    EXPECT_EQ(b.lastCaptured(0), last);
}

}  // namespace
