// The peek framework and its player: the call rules, and decoded thumbnails of several speakers at the
// filter from the loopback peek server over real TCP (ticks scaled to 50 ms).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PeekServer.h"
#include "PeekTestSupport.h"
#include "api_peek.h"
#include "object/PeekFrameWork.h"
#include "object/PeekPlayer.h"
#include "object/VideoCodecH264.h"
#include "object/VideoCodecH265.h"
#include "object/VideoFramePlanes.h"
#include "parlo/IPeekFrameWork.h"
#include "parlo/SdkLog.h"

using peek_test::PeekServer;
using peek_test::waitUntil;

namespace {

constexpr unsigned int kViewer = 4242;

std::mutex g_lines_mutex;
std::vector<std::string> g_lines;

void collectLine(Parlo::SdkLogLevel, const char* line) {
    std::lock_guard<std::mutex> lock(g_lines_mutex);
    g_lines.emplace_back(line);
}

size_t lineCount(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_lines_mutex);
    size_t n = 0;
    for (const auto& l : g_lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

class Events : public Parlo::IPeekEvent {
public:
    void on_connect_notify(unsigned int) override { ++connects; }
    void on_disconnect_notify() override { ++disconnects; }
    void on_clean_pic_notify() override { ++cleans; }
    void on_stop_notify(unsigned int uid, unsigned int room_id) override {
        std::lock_guard<std::mutex> lock(mutex);
        stops.emplace_back(uid, room_id);
    }
    std::atomic<int> connects{0}, disconnects{0}, cleans{0};
    std::mutex mutex;
    std::vector<std::pair<unsigned int, unsigned int>> stops;
};

// What a decoded thumbnail looked like: its room, size and how far its luma is from the speaker's pattern.
struct Seen {
    unsigned int room_id = 0;
    uint32_t width = 0, height = 0;
    double luma_error = 1e9;
    int count = 0;
};

class Filter : public Parlo::IPeekerFilter {
public:
    int write(unsigned int uid, unsigned int room_id, const Parlo::VideoFrame& frame) override {
        double error = 0;
        for (uint32_t y = 0; y < frame.height; ++y)
            for (uint32_t x = 0; x < frame.width; ++x)
                error += std::abs(static_cast<int>(frame.data_y[y * frame.stride_y + x]) -
                                  static_cast<int>(PeekServer::patternLuma(uid, x, y)));
        std::lock_guard<std::mutex> lock(mutex);
        Seen& s = seen[uid];
        s.room_id = room_id;
        s.width = frame.width;
        s.height = frame.height;
        s.luma_error = error / (static_cast<double>(frame.width) * frame.height);
        ++s.count;
        return 0;
    }
    Seen of(unsigned int uid) {
        std::lock_guard<std::mutex> lock(mutex);
        return seen[uid];
    }
    std::mutex mutex;
    std::map<unsigned int, Seen> seen;
};

class PeekFrameWorkNet : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> lock(g_lines_mutex);
            g_lines.clear();
        }
        Parlo::set_log_func(collectLine);
        peek_timing_t t{0, 50};
        peek_set_timing(&t);
        PeekServer::Config c;
        c.speakers = {{301, 8001}, {302, 8002}, {303, 8003}};
        c.interval_ms = 100;
        server_ = std::make_unique<PeekServer>(c);
        ASSERT_TRUE(server_->start());
    }
    void TearDown() override {
        Parlo::destroy_peeker();
        server_->stop();
        peek_set_timing(nullptr);
        Parlo::set_log_func(nullptr);
    }
    Parlo::IPeekFrameWork* initialised() {
        Parlo::IPeekFrameWork* fw = Parlo::create_peeker();
        EXPECT_EQ(fw->set_access(PeekServer::kDefaultAccess), 0);
        EXPECT_EQ(fw->init(&events_), 0);
        return fw;
    }

    Events events_;
    Filter filter_;
    std::unique_ptr<PeekServer> server_;
};

}  // namespace

TEST_F(PeekFrameWorkNet, CallRules) {
    Parlo::IPeekFrameWork* fw = Parlo::create_peeker();
    EXPECT_EQ(Parlo::create_peeker(), fw);
    unsigned int uids[1] = {301};
    struct Step {
        const char* what;
        std::function<int()> call;
        int result;
    };
    const std::vector<Step> steps = {
        {"subscribe before init", [&] { return fw->subscribe(1, 1, uids); }, -1},
        {"connect before init", [&] { return fw->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &filter_); },
         -1},
        {"init(nullptr)", [&] { return fw->init(nullptr); }, -1},
        {"set_access(nullptr)", [&] { return fw->set_access(nullptr); }, -1},
        {"set_access over 128 bytes", [&] { return fw->set_access(std::string(129, 'x').c_str()); }, -1},
        {"set_access", [&] { return fw->set_access(PeekServer::kDefaultAccess); }, 0},
        {"init", [&] { return fw->init(&events_); }, 0},
        {"second init", [&] { return fw->init(&events_); }, -1},
        {"subscribe before connect", [&] { return fw->subscribe(1, 1, uids); }, -1},
        {"ignore before connect", [&] { return fw->ignore(301); }, -1},
        {"disconnect before connect", [&] { return fw->disconnect(); }, -1},
        {"connect", [&] { return fw->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &filter_); }, 0},
        {"second connect", [&] { return fw->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &filter_); }, -1},
        {"subscribe", [&] { return fw->subscribe(1, 1, uids); }, 0},
        {"ignore", [&] { return fw->ignore(301); }, 0},
        {"disconnect", [&] { return fw->disconnect(); }, 0},
        {"second disconnect", [&] { return fw->disconnect(); }, -1},
        {"connect after disconnect",
         [&] { return fw->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &filter_); }, 0},
        {"destroy", [&] { return fw->destroy(); }, 0},
        {"destroy without session", [&] { return fw->destroy(); }, 0},
        {"subscribe after destroy", [&] { return fw->subscribe(1, 1, uids); }, -1},
        {"init after destroy", [&] { return fw->init(&events_); }, 0},
    };
    for (const Step& s : steps) EXPECT_EQ(s.call(), s.result) << s.what;
}

TEST_F(PeekFrameWorkNet, DecodedThumbnailsOfSeveralSpeakersReachTheFilter) {
    Parlo::IPeekFrameWork* fw = initialised();
    unsigned int uids[2] = {301, 302};
    ASSERT_EQ(fw->connect(kViewer, "127.0.0.1", server_->port(), 2, uids, &filter_), 0);
    ASSERT_TRUE(waitUntil([&] { return filter_.of(301).count >= 2 && filter_.of(302).count >= 2; }));
    for (unsigned int uid : {301u, 302u}) {
        const Seen s = filter_.of(uid);
        EXPECT_EQ(s.room_id, uid == 301 ? 8001u : 8002u);
        EXPECT_EQ(s.width, 320u);
        EXPECT_EQ(s.height, 180u);
        EXPECT_LT(s.luma_error, 3.0) << uid;
    }
    EXPECT_EQ(filter_.of(303).count, 0);
    EXPECT_EQ(events_.connects.load(), 1);
    EXPECT_GE(events_.cleans.load(), 1);
    // A new page: the third speaker's thumbnails follow.
    unsigned int page[1] = {303};
    ASSERT_EQ(fw->subscribe(1, 1, page), 0);
    ASSERT_TRUE(waitUntil([&] { return filter_.of(303).count >= 1; }));
    EXPECT_LT(filter_.of(303).luma_error, 3.0);
    EXPECT_EQ(events_.disconnects.load(), 0);
    // The session's lines reach the SDK log without any room client.
    EXPECT_GE(lineCount("recv PK_CONNECT_ACK, state = session_connected"), 1u);
}

TEST_F(PeekFrameWorkNet, StopReachesTheWindow) {
    Parlo::IPeekFrameWork* fw = initialised();
    unsigned int uids[2] = {301, 302};
    ASSERT_EQ(fw->connect(kViewer, "127.0.0.1", server_->port(), 2, uids, &filter_), 0);
    ASSERT_TRUE(waitUntil([&] { return filter_.of(302).count >= 1; }));
    server_->sendStop(302);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(events_.mutex);
        return !events_.stops.empty();
    }));
    std::lock_guard<std::mutex> lock(events_.mutex);
    EXPECT_EQ(events_.stops[0], std::make_pair(302u, 8002u));
}

TEST_F(PeekFrameWorkNet, DestroyWhileConnectedWaitsForTheDisconnect) {
    Parlo::IPeekFrameWork* fw = initialised();
    unsigned int uids[1] = {301};
    ASSERT_EQ(fw->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &filter_), 0);
    ASSERT_TRUE(waitUntil([&] { return filter_.of(301).count >= 1; }));
    Parlo::destroy_peeker();
    // Handled by the session before destroy_peeker returned, not after.
    EXPECT_EQ(lineCount("msg disconnect, state = session_idle"), 1u);
    EXPECT_EQ(lineCount("sesson clear queue"), 1u);
    // Nothing of the destroyed framework's player reaches its filter after that: a new framework's
    // connection gets two more of the speaker's thumbnails meanwhile.
    const int written = filter_.of(301).count;
    Filter later;
    Parlo::IPeekFrameWork* again = initialised();
    ASSERT_EQ(again->connect(kViewer, "127.0.0.1", server_->port(), 1, uids, &later), 0);
    ASSERT_TRUE(waitUntil([&] { return later.of(301).count >= 2; }));
    Parlo::destroy_peeker();
    EXPECT_EQ(filter_.of(301).count, written);
}

TEST(PeekPlayer, DecoderByCodecRestartedPerFrame) {
    // A key picture of each codec; codec 1 goes to the H.265 decoder, every other value to H.264.
    std::vector<uint8_t> y(320 * 180, 90), u(160 * 90, 128), v(160 * 90, 128);
    Parlo::VideoFrame in;
    in.data_y = y.data();
    in.data_u = u.data();
    in.data_v = v.data();
    in.width = 320;
    in.height = 180;
    in.stride_y = 320;
    in.stride_u = in.stride_v = 160;
    auto encode = [&](Parlo::VideoEncoder& e) {
        Parlo::VideoEncoderInfo info{1, 320, 180};
        e.SetCodecInfo(info);
        EXPECT_TRUE(e.Init());
        std::vector<uint8_t> out;
        // x265 may hold the first pictures back; the first one out is the key picture.
        for (int i = 0; i < 30 && out.empty(); ++i) {
            unsigned char* data = nullptr;
            int length = 0;
            if (e.EncodeVideoData(in, &data, &length, nullptr, i == 0) && data && length > 0)
                out.assign(data, data + length);
        }
        e.UnInit();
        return out;
    };
    Parlo::H264Encoder h264;
    Parlo::H265Encoder h265;
    std::vector<uint8_t> avc = encode(h264);
    std::vector<uint8_t> hevc = encode(h265);
    ASSERT_FALSE(avc.empty());
    ASSERT_FALSE(hevc.empty());

    Parlo::PeekPlayer player(nullptr);
    Parlo::VideoFrame out{};
    struct Case {
        uint8_t codec;
        std::vector<uint8_t>* bytes;
        int chosen;
    };
    const Case cases[] = {{1, &hevc, 1}, {0, &avc, 0}, {7, &avc, 0}, {1, &hevc, 1}, {0, &avc, 0}};
    for (const Case& c : cases) {
        Parlo::VideoDecoder* d = player.get_decoder(5, c.codec);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(player.last_codec(), c.chosen);
        // A restarted decoder needs the key picture's parameter sets again: each thumbnail decodes alone.
        EXPECT_TRUE(d->DecodeVideoData(c.bytes->data(), static_cast<int>(c.bytes->size()), out)) << int(c.codec);
        EXPECT_EQ(out.width, 320u);
    }
    // The H.264 stream is not H.265.
    Parlo::VideoDecoder* d = player.get_decoder(5, 1);
    EXPECT_FALSE(d->DecodeVideoData(avc.data(), static_cast<int>(avc.size()), out));
    Parlo::FreeVideoFramePlanes(out);
}
