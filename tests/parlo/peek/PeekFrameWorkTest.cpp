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

namespace {

// Pictures of a pattern of their own (`seed`), encoded by one encoder of the codec at w x h: the first a
// key picture with its parameter sets, the others (if asked) the pictures that follow it.
std::vector<std::vector<uint8_t>> encodedPictures(bool hevc, uint32_t w, uint32_t h, uint32_t seed, int count) {
    std::vector<uint8_t> y(static_cast<size_t>(w) * h), u(static_cast<size_t>(w / 2) * (h / 2)), v(u.size());
    Parlo::VideoFrame in;
    in.data_y = y.data();
    in.data_u = u.data();
    in.data_v = v.data();
    in.width = w;
    in.height = h;
    in.stride_y = static_cast<int32_t>(w);
    in.stride_u = in.stride_v = static_cast<int32_t>(w / 2);
    std::unique_ptr<Parlo::VideoEncoder> encoder;
    if (hevc) {
        encoder = std::make_unique<Parlo::H265Encoder>();
    } else {
        encoder = std::make_unique<Parlo::H264Encoder>();
    }
    Parlo::VideoEncoderInfo info{1, static_cast<int32_t>(w), static_cast<int32_t>(h)};
    encoder->SetCodecInfo(info);
    EXPECT_TRUE(encoder->Init());
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < 60 && static_cast<int>(out.size()) < count; ++i) {
        for (uint32_t row = 0; row < h; ++row)
            for (uint32_t col = 0; col < w; ++col)
                y[row * w + col] = static_cast<uint8_t>((col * (seed % 7 + 1) + row * (seed % 5 + 2) + seed * 37 + i * 9) & 0xff);
        std::fill(u.begin(), u.end(), static_cast<uint8_t>(64 + (seed * 29 + i) % 128));
        std::fill(v.begin(), v.end(), static_cast<uint8_t>(64 + (seed * 53 + i) % 128));
        unsigned char* data = nullptr;
        int length = 0;
        // x265 may hold the first pictures back; the first one out is the key picture.
        if (encoder->EncodeVideoData(in, &data, &length, nullptr, i == 0) && data && length > 0)
            out.emplace_back(data, data + length);
    }
    encoder->UnInit();
    EXPECT_EQ(static_cast<int>(out.size()), count);
    return out;
}

// What a decoder started for this thumbnail alone gives: the result and, when it decoded, the picture's
// visible bytes.
struct Decoded {
    bool ok = false;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const Decoded& o) const { return ok == o.ok && width == o.width && height == o.height && bytes == o.bytes; }
};

Decoded picture(bool ok, const Parlo::VideoFrame& f) {
    Decoded d;
    d.ok = ok;
    if (!ok) return d;
    d.width = f.width;
    d.height = f.height;
    for (uint32_t row = 0; row < f.height; ++row)
        d.bytes.insert(d.bytes.end(), f.data_y + row * f.stride_y, f.data_y + row * f.stride_y + f.width);
    for (uint32_t row = 0; row < (f.height + 1) / 2; ++row) {
        d.bytes.insert(d.bytes.end(), f.data_u + row * f.stride_u, f.data_u + row * f.stride_u + (f.width + 1) / 2);
        d.bytes.insert(d.bytes.end(), f.data_v + row * f.stride_v, f.data_v + row * f.stride_v + (f.width + 1) / 2);
    }
    return d;
}

Decoded decodedAlone(uint8_t codec, std::vector<uint8_t> bytes) {
    std::unique_ptr<Parlo::VideoDecoder> decoder;
    if (codec == 1) {
        decoder = std::make_unique<Parlo::H265Decoder>();
    } else {
        decoder = std::make_unique<Parlo::H264Decoder>();
    }
    EXPECT_TRUE(decoder->Init());
    Parlo::VideoFrame out{};
    bytes.resize(bytes.size() + 64, 0);  // the decoder reads a little past the end
    const bool ok = decoder->DecodeVideoData(bytes.data(), static_cast<int>(bytes.size() - 64), out);
    Decoded d = picture(ok, out);
    Parlo::FreeVideoFramePlanes(out);
    decoder->UnInit();
    return d;
}

}  // namespace

TEST(PeekPlayer, KeyPicturesAreTheThumbnailsWithParameterSetsAndAnIdrPicture) {
    const auto avc = encodedPictures(false, 320, 180, 1, 2);
    const auto hevc = encodedPictures(true, 320, 180, 1, 2);
    ASSERT_EQ(avc.size(), 2u);
    ASSERT_EQ(hevc.size(), 2u);
    EXPECT_TRUE(Parlo::PeekPlayer::is_complete_key_picture(avc[0].data(), static_cast<int>(avc[0].size()), 0));
    EXPECT_FALSE(Parlo::PeekPlayer::is_complete_key_picture(avc[1].data(), static_cast<int>(avc[1].size()), 0));
    EXPECT_TRUE(Parlo::PeekPlayer::is_complete_key_picture(hevc[0].data(), static_cast<int>(hevc[0].size()), 1));
    EXPECT_FALSE(Parlo::PeekPlayer::is_complete_key_picture(hevc[1].data(), static_cast<int>(hevc[1].size()), 1));
    // The other codec's units are no key picture of this one.
    EXPECT_FALSE(Parlo::PeekPlayer::is_complete_key_picture(avc[0].data(), static_cast<int>(avc[0].size()), 1));
    EXPECT_FALSE(Parlo::PeekPlayer::is_complete_key_picture(hevc[0].data(), static_cast<int>(hevc[0].size()), 0));
    // The IDR picture without its parameter sets: not complete.
    const std::vector<uint8_t>& key = avc[0];
    size_t slice = 0;
    for (size_t i = 0; i + 3 < key.size(); ++i) {
        if (key[i] == 0 && key[i + 1] == 0 && key[i + 2] == 1 && (key[i + 3] & 0x1f) == 5) {
            slice = i;
            break;
        }
    }
    ASSERT_GT(slice, 0u);
    EXPECT_FALSE(Parlo::PeekPlayer::is_complete_key_picture(key.data() + slice, static_cast<int>(key.size() - slice), 0));
    EXPECT_FALSE(Parlo::PeekPlayer::is_complete_key_picture(nullptr, 10, 0));
    const unsigned char none[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(Parlo::PeekPlayer::is_complete_key_picture(none, sizeof none, 0));
}

// Thumbnails of two hosts whose size changes mid-stream, key pictures of both codecs, pictures that are no
// key pictures and damaged bytes: each one decodes as a decoder started for it alone decodes it, whether a
// kept decoder took it or not.
TEST(PeekPlayer, EveryThumbnailDecodesAsAloneAlsoWhenTheSizeChangesMidStream) {
    const auto small1 = encodedPictures(false, 320, 180, 11, 2);
    const auto small2 = encodedPictures(false, 320, 180, 12, 1);
    const auto small3 = encodedPictures(false, 320, 180, 13, 1);
    const auto large1 = encodedPictures(false, 640, 360, 14, 1);
    const auto large2 = encodedPictures(false, 640, 360, 15, 1);
    const auto odd = encodedPictures(false, 176, 144, 16, 1);
    const auto hevc1 = encodedPictures(true, 320, 180, 17, 1);
    const auto hevc2 = encodedPictures(true, 320, 180, 18, 1);
    std::vector<uint8_t> damaged = small2[0];
    damaged.resize(damaged.size() * 2 / 3);  // the key picture's slice cut short
    const std::vector<uint8_t> noise(400, 0x5a);
    struct Thumbnail {
        uint32_t uid;
        uint8_t codec;
        const std::vector<uint8_t>* bytes;
        size_t kept;  // decoders kept after it
    };
    const std::vector<Thumbnail> stream = {
        {5, 0, &small1[0], 1},  // a started decoder, kept for 320 x 180
        {5, 0, &small2[0], 1},  // the kept one
        {5, 0, &large1[0], 1},  // another size: decoded again by a started decoder, kept for 640 x 360 instead
        {5, 0, &large2[0], 1},
        {6, 0, &small3[0], 2},  // another host, of the first size
        {6, 0, &small1[0], 2},
        {5, 0, &small1[1], 2},  // no key picture: a started decoder, nothing kept changes
        {5, 0, &noise, 2},
        {6, 0, &odd[0], 2},     // host 6 changes size: 176 x 144 kept instead of 320 x 180
        {5, 1, &hevc1[0], 3},   // H.265 of 320 x 180
        {5, 1, &hevc2[0], 3},
        {6, 7, &small2[0], 3},  // any codec but 1 is H.264; host 6 back at 320 x 180
        {6, 1, &small2[0], 3},  // H.264 bytes are no H.265 picture
        {5, 0, &large1[0], 3},
        {5, 0, &damaged, 2},    // the 640 x 360 decoder meets a 320 x 180 picture, decoded or not: dropped
        {5, 0, &small3[0], 2},
        {6, 0, &small1[0], 2},
    };
    Parlo::PeekPlayer player(nullptr);
    Parlo::VideoFrame out{};
    for (size_t i = 0; i < stream.size(); ++i) {
        const Thumbnail& t = stream[i];
        std::vector<uint8_t> bytes = *t.bytes;
        bytes.resize(bytes.size() + 64, 0);
        const bool ok = player.decode_thumbnail(t.uid, t.codec, bytes.data(), static_cast<int>(t.bytes->size()), out);
        const Decoded alone = decodedAlone(t.codec == 1 ? 1 : 0, *t.bytes);
        EXPECT_TRUE(picture(ok, out) == alone) << "thumbnail " << i;
        EXPECT_EQ(player.last_codec(), t.codec == 1 ? 1 : 0) << "thumbnail " << i;
        EXPECT_EQ(player.kept_decoders(), t.kept) << "thumbnail " << i;
        if (t.bytes == &large1[0] || t.bytes == &large2[0]) {
            EXPECT_EQ(out.width, 640u) << "thumbnail " << i;
        }
        if (t.bytes == &odd[0]) {
            EXPECT_EQ(out.width, 176u) << "thumbnail " << i;
        }
    }
    EXPECT_EQ(player.remembered_hosts(), 2u);
    Parlo::FreeVideoFramePlanes(out);
}

// A host that stopped is forgotten, and the decoder of its size goes once no other host has that size.
TEST(PeekPlayer, StoppedHostsAreForgottenWithTheDecodersOnlyTheyUsed) {
    const auto small1 = encodedPictures(false, 320, 180, 21, 1);
    const auto small2 = encodedPictures(false, 320, 180, 22, 1);
    const auto large = encodedPictures(false, 640, 360, 23, 1);
    Parlo::PeekPlayer player(nullptr);
    Parlo::VideoFrame out{};
    const auto decode = [&](uint32_t uid, const std::vector<uint8_t>& thumbnail) {
        std::vector<uint8_t> bytes = thumbnail;
        bytes.resize(bytes.size() + 64, 0);
        const bool ok = player.decode_thumbnail(uid, 0, bytes.data(), static_cast<int>(thumbnail.size()), out);
        EXPECT_TRUE(picture(ok, out) == decodedAlone(0, thumbnail));
        return ok;
    };
    EXPECT_TRUE(decode(5, small1[0]));
    EXPECT_TRUE(decode(6, small2[0]));
    EXPECT_TRUE(decode(7, large[0]));
    EXPECT_EQ(player.remembered_hosts(), 3u);
    EXPECT_EQ(player.kept_decoders(), 2u);
    player.del_speaker(7);
    EXPECT_EQ(player.remembered_hosts(), 2u);
    EXPECT_EQ(player.kept_decoders(), 1u);
    player.del_speaker(5);  // 6 still shows 320 x 180
    EXPECT_EQ(player.remembered_hosts(), 1u);
    EXPECT_EQ(player.kept_decoders(), 1u);
    player.del_speaker(6);
    EXPECT_EQ(player.remembered_hosts(), 0u);
    EXPECT_EQ(player.kept_decoders(), 0u);
    player.del_speaker(6);
    // A forgotten host starts over with a started decoder, as at first.
    EXPECT_TRUE(decode(5, small2[0]));
    EXPECT_TRUE(decode(5, small1[0]));
    EXPECT_EQ(player.kept_decoders(), 1u);
    player.clear_speaker();
    EXPECT_EQ(player.kept_decoders(), 0u);
    EXPECT_EQ(player.remembered_hosts(), 0u);
    Parlo::FreeVideoFramePlanes(out);
}
