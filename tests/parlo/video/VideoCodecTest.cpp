// The H.264 and H.265 encoders and decoders: the level table, round trips with their quality, key
// pictures on request, scaling and its rebuilt scaler, the initialisation rules and the decoders' answer
// to damaged, foreign and resized input.
#include <gtest/gtest.h>
#include <x264.h>
#include <x265.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SdkLogCapture.h"
#include "VideoTestFrames.h"
#include "object/VideoCodecH264.h"
#include "object/VideoCodecH265.h"
#include "object/VideoFramePlanes.h"

namespace {

using video_test::Picture;

struct Encoded {
    std::vector<uint8_t> bytes;
    int is_key = 0;
};

// Leaves Init to the caller, so a test can check its result or use the encoder before it is open.
std::shared_ptr<Parlo::VideoEncoder> makeEncoder(bool h265, int fps, int w, int h) {
    auto enc = h265 ? Parlo::CreateX265Encoder() : Parlo::CreateX264Encoder();
    Parlo::VideoEncoderInfo info{fps, w, h};
    enc->SetCodecInfo(info);
    return enc;
}

// False means either that the encoder refused or that it accepted the picture and had nothing to
// hand out yet; out is unchanged in both cases. Callers that may meet an encoder holding pictures
// back therefore loop instead of failing on the first false. The bytes are copied into out, so
// they stay usable after later encodes.
bool encode(Parlo::VideoEncoder& enc, const Picture& p, Encoded& out, bool force_key = false) {
    unsigned char* data = nullptr;
    int length = 0;
    // Starts at neither 0 nor 1, so a flag the encoder never wrote cannot pass for a real answer.
    int key = -1;
    if (!enc.EncodeVideoData(p.view(), &data, &length, &key, force_key) || length <= 0) return false;
    out.bytes.assign(data, data + length);
    out.is_key = key;
    return true;
}

// The decoder fills the same frame over many calls, so its planes are freed once, at the end of
// the scope. That also covers an ASSERT that leaves the test early.
class OwnedFrame {
public:
    OwnedFrame() = default;
    ~OwnedFrame() { Parlo::FreeVideoFramePlanes(frame); }
    Parlo::VideoFrame frame{};
};

// Input size, then the level, bitrate and encoded size expected for it. The encoded size differs
// from the input only where the input is below the smallest size: 100 x 100 becomes 180 x 136.
struct LevelCase {
    int width, height;
    int level;
    unsigned bitrate;
    int out_width, out_height;
};
// Its input size, as gtest prints the parameter (and CTest names the case).
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.width << 'x' << c.height; }

class VideoCodecLevels : public ::testing::TestWithParam<LevelCase> {};

// No Init is needed: SetCodecInfo alone settles level and bitrate. It also writes the encoded size
// back into the caller's info, which is why info is not const and is checked beside the encoder's
// own copy.
TEST_P(VideoCodecLevels, SizeGivesLevelBitrateAndEncodedSize) {
    const LevelCase c = GetParam();
    for (bool h265 : {false, true}) {
        auto enc = h265 ? Parlo::CreateX265Encoder() : Parlo::CreateX264Encoder();
        Parlo::VideoEncoderInfo info{12, c.width, c.height};
        enc->SetCodecInfo(info);
        EXPECT_EQ(enc->GetLevel(), c.level);
        EXPECT_EQ(enc->GetCurrBitrate(), c.bitrate);
        EXPECT_EQ(info.dst_width, c.out_width);
        EXPECT_EQ(info.dst_height, c.out_height);
        EXPECT_EQ(enc->GetCodecInfo().dst_width, c.out_width);
        EXPECT_EQ(enc->GetCodecInfo().frame_rate, 12);
    }
}

// The rows sit on and beside the steps of the table. 180 x 136 still has level 1 and bitrate 80,
// and one more column gives level 2 and 136. 1000 x 700 exceeds 960 x 640 and so takes level 6,
// and 2560 x 1440 stays at level 7 with 3200 and is not scaled down.
INSTANTIATE_TEST_SUITE_P(Table, VideoCodecLevels,
                         ::testing::Values(LevelCase{640, 360, 4, 640, 640, 360}, LevelCase{100, 100, 1, 80, 180, 136},
                                           LevelCase{180, 136, 1, 80, 180, 136}, LevelCase{181, 136, 2, 136, 181, 136},
                                           LevelCase{320, 240, 2, 136, 320, 240}, LevelCase{480, 360, 3, 280, 480, 360},
                                           LevelCase{640, 480, 4, 640, 640, 480}, LevelCase{960, 640, 5, 800, 960, 640},
                                           LevelCase{1280, 720, 6, 1600, 1280, 720},
                                           LevelCase{1920, 1080, 7, 3200, 1920, 1080},
                                           LevelCase{1000, 700, 6, 1600, 1000, 700},
                                           LevelCase{2560, 1440, 7, 3200, 2560, 1440}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             // Becomes part of the test's name, where gtest accepts no punctuation
                             // such as a comma and no duplicates, so a size may appear only once
                             // in the table.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The parameter chooses the codec: true is H.265, false is H.264.
class VideoCodecRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(VideoCodecRoundTrip, SyntheticPicturesComeBackAbove30dB) {
    const bool h265 = GetParam();
    auto enc = makeEncoder(h265, 30, 640, 480);
    ASSERT_TRUE(enc->Init());
    auto dec = h265 ? Parlo::CreateX265Decoder() : Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    OwnedFrame out;
    std::vector<Picture> sent;
    // Counts outputs, not inputs, and so indexes the source of the next output. If the encoder
    // holds three pictures back, the first output appears at i = 3 and is compared with sent[0].
    size_t decoded = 0;
    bool first_output = true;
    for (uint32_t i = 0; i < 40; ++i) {
        sent.push_back(video_test::pattern(640, 480, i));
        Encoded e;
        if (!encode(*enc, sent.back(), e)) continue;  // x265 may hold the first pictures back
        if (first_output) {
            EXPECT_EQ(e.is_key, 1);
        }
        first_output = false;
        ASSERT_TRUE(dec->DecodeVideoData(e.bytes.data(), static_cast<int>(e.bytes.size()), out.frame)) << i;
        ASSERT_EQ(out.frame.width, 640u);
        ASSERT_EQ(out.frame.height, 480u);
        // Without reordering the outputs come in input order.
        EXPECT_GT(video_test::psnr(out.frame, sent[decoded].view()), 30.0) << "picture " << decoded;
        ++decoded;
    }
    // 40 pictures go in and the encoder is not flushed, so up to ten may still be inside it.
    EXPECT_GE(decoded, 30u);
}

TEST_P(VideoCodecRoundTrip, ForceKeyGivesAKeyPicture) {
    const bool h265 = GetParam();
    auto enc = makeEncoder(h265, 12, 320, 240);
    ASSERT_TRUE(enc->Init());
    int plain_keys = 0, outputs = 0;
    for (uint32_t i = 0; i < 20; ++i) {
        Encoded e;
        if (encode(*enc, video_test::pattern(320, 240, i), e)) {
            ++outputs;
            // The first output opens the stream and is a key picture anyway, so only later ones
            // count as unrequested keys.
            if (outputs > 1) plain_keys += e.is_key;
        }
    }
    // Without enough outputs the check for zero keys below would pass without having shown
    // anything.
    ASSERT_GT(outputs, 5);
    EXPECT_EQ(plain_keys, 0);  // one key picture every six seconds: none after the first here
    // x265 answers the request with the picture it hands out when the request's picture leaves it.
    int forced = 0;
    // Only the first picture carries the request. The following ones are plain and push a delayed
    // answer out of the encoder; the loop ends at the first key picture, or after 12 pictures
    // without one.
    for (uint32_t i = 0; i < 12 && forced == 0; ++i) {
        Encoded e;
        if (encode(*enc, video_test::pattern(320, 240, 100 + i), e, i == 0)) forced += e.is_key;
    }
    EXPECT_EQ(forced, 1);
}

// The encoder stays open at 640 x 480 while the input size changes, so the decoder sees one stream
// of one size throughout.
TEST_P(VideoCodecRoundTrip, OtherInputSizesAreScaledWithARebuiltScaler) {
    const bool h265 = GetParam();
    auto enc = makeEncoder(h265, 12, 640, 480);
    ASSERT_TRUE(enc->Init());
    auto dec = h265 ? Parlo::CreateX265Decoder() : Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    OwnedFrame out;
    // The repeated 1280 x 720 checks that an unchanged size keeps the scaler, and the final 320 x
    // 240 that a size seen earlier is built again.
    const struct { uint32_t w, h; } sizes[] = {{640, 480}, {320, 240}, {1280, 720}, {1280, 720}, {320, 240}};
    std::vector<Picture> refs;
    size_t decoded = 0;
    for (size_t k = 0; k < 5; ++k) {
        for (uint32_t i = 0; i < 6; ++i) {
            Picture src = video_test::pattern(sizes[k].w, sizes[k].h, i, 16);
            // The decoded picture is 640 x 480 whatever went in, so the reference is the source
            // brought to that size. It is stored before encoding, so a picture held back still has
            // its place in refs and decoded finds the right one.
            refs.push_back(video_test::scaled(src.view(), 640, 480));
            Encoded e;
            if (!encode(*enc, src, e)) continue;
            ASSERT_TRUE(dec->DecodeVideoData(e.bytes.data(), static_cast<int>(e.bytes.size()), out.frame));
            EXPECT_GT(video_test::psnr(out.frame, refs[decoded].view()), 28.0) << "size " << k << " picture " << i;
            ++decoded;
        }
    }
    // Five sizes of six pictures make 30 inputs; up to ten may remain in the encoder.
    EXPECT_GE(decoded, 20u);
    if (!h265) {
        // One build for each change of input size, the first included: 640 x 480, 320 x 240, 1280
        // x 720 and 320 x 240 again. The cast holds because this branch runs only for the encoder
        // made by CreateX264Encoder.
        EXPECT_EQ(static_cast<Parlo::H264Encoder&>(*enc).ScalerBuildCount(), 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoCodecRoundTrip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "H265" : "H264"; });

// A frame rate of 0 passes through SetCodecInfo and is refused by Init. The log line is checked
// for H.264; for H.265 only the result is.
TEST(VideoCodecInit, RateZeroFailsWithTheSizeLine) {
    SdkLogCapture log;
    auto enc = makeEncoder(false, 0, 640, 480);
    EXPECT_FALSE(enc->Init());
    EXPECT_EQ(log.count("H264Encoder::Init encoder_info_.dst_width=640,encoder_info_.dst_height=480,"
                        "encoder_info_.frame_rate=0"),
              1u);
    EXPECT_FALSE(enc->IsInited());
    auto enc265 = makeEncoder(true, 0, 640, 480);
    EXPECT_FALSE(enc265->Init());
}

// A second Init reports success but must not reopen the encoder. The key flag shows which
// happened: a reopened encoder would begin a new stream, and its first picture would be a key
// picture.
TEST(VideoCodecInit, SecondInitKeepsTheOpenEncoder) {
    SdkLogCapture log;
    auto enc = makeEncoder(false, 12, 640, 480);
    ASSERT_TRUE(enc->Init());
    Encoded e;
    ASSERT_TRUE(encode(*enc, video_test::pattern(640, 480, 0), e));
    EXPECT_TRUE(enc->Init());
    EXPECT_EQ(log.count("H264Encoder::Init already init"), 1u);
    // Still the same stream: the next picture is not a fresh key picture.
    ASSERT_TRUE(encode(*enc, video_test::pattern(640, 480, 1), e));
    EXPECT_EQ(e.is_key, 0);
}

// Covers both closed states, before the first Init and after UnInit. The log is counted between
// the two attempts, so the expected single line belongs to the first.
TEST(VideoCodecInit, EncodeBeforeInitFails) {
    SdkLogCapture log;
    auto enc = makeEncoder(false, 12, 640, 480);
    Encoded e;
    EXPECT_FALSE(encode(*enc, video_test::pattern(640, 480, 0), e));
    EXPECT_EQ(log.count("H264Encoder inited failed"), 1u);
    enc->Init();
    enc->UnInit();
    EXPECT_FALSE(encode(*enc, video_test::pattern(640, 480, 0), e));
}

// The numbers follow from 12 pictures a second and the level's bitrate of 640. The key interval is
// 6 x 12 = 72, the average rate 640 x 3/4 = 480, the peak 640 and the buffer 640 x 5/4 = 800.
TEST(VideoCodecInit, X264ParametersFollowTheTable) {
    auto enc = makeEncoder(false, 12, 640, 480);
    ASSERT_TRUE(enc->Init());
    const x264_param_t& p = static_cast<Parlo::H264Encoder&>(*enc).Param();
    EXPECT_EQ(p.i_width, 640);
    EXPECT_EQ(p.i_height, 480);
    EXPECT_EQ(p.i_fps_num, 12u);
    EXPECT_EQ(p.i_fps_den, 1u);
    EXPECT_EQ(p.i_keyint_max, 72);
    // Equal to the maximum, so the regular distance between key pictures is fixed.
    EXPECT_EQ(p.i_keyint_min, 72);
    // Without B-pictures the output keeps the input order, which the round-trip tests rely on when
    // they match pictures by count.
    EXPECT_EQ(p.i_bframe, 0);
    EXPECT_EQ(p.rc.i_rc_method, X264_RC_CRF);
    EXPECT_EQ(p.rc.i_qp_min, 5);
    EXPECT_EQ(p.rc.i_qp_max, 34);
    EXPECT_EQ(p.rc.i_bitrate, 480);
    EXPECT_EQ(p.rc.i_vbv_max_bitrate, 640);
    EXPECT_EQ(p.rc.i_vbv_buffer_size, 800);
    // Stream headers are repeated with each key picture, so a decoder can start at any of them.
    EXPECT_EQ(p.b_repeat_headers, 1);
    EXPECT_EQ(p.b_annexb, 1);
    EXPECT_EQ(p.vui.b_fullrange, 1);
    EXPECT_EQ(p.b_cabac, 0);  // baseline
    // Changes the rate on the open encoder by the same rule: the peak becomes 1000 and the average
    // 1000 x 3/4 = 750.
    enc->SetBitrate(1000);
    EXPECT_EQ(enc->GetCurrBitrate(), 1000u);
    EXPECT_EQ(static_cast<Parlo::H264Encoder&>(*enc).Param().rc.i_bitrate, 750);
    EXPECT_EQ(static_cast<Parlo::H264Encoder&>(*enc).Param().rc.i_vbv_max_bitrate, 1000);
}

// The same rules at 8 pictures a second and level 6: the key interval is 6 x 8 = 48, and the
// bitrate of 1600 gives an average of 1200 and a peak of 1600.
TEST(VideoCodecInit, X265ParametersFollowTheTable) {
    auto enc = makeEncoder(true, 8, 1280, 720);
    ASSERT_TRUE(enc->Init());
    const x265_param* p = static_cast<Parlo::H265Encoder&>(*enc).Param();
    EXPECT_EQ(p->sourceWidth, 1280);
    EXPECT_EQ(p->fpsNum, 8u);
    EXPECT_EQ(p->keyframeMax, 48);
    EXPECT_EQ(p->bframes, 0);
    EXPECT_EQ(p->rc.rateControlMode, X265_RC_CRF);
    EXPECT_DOUBLE_EQ(p->rc.rfConstant, 26.0);
    EXPECT_EQ(p->rc.bitrate, 1200);
    EXPECT_EQ(p->rc.vbvMaxBitrate, 1600);
    EXPECT_EQ(p->bAnnexB, 1);
    EXPECT_EQ(static_cast<Parlo::H265Encoder&>(*enc).GetCodecType(), 1u);
    EXPECT_TRUE(Parlo::X264NamesAvailable());
    EXPECT_TRUE(Parlo::X265NamesAvailable());
}

// In 4:2:0 one chroma sample covers two columns and two rows, so the encoded size must be even:
// 641 x 481 becomes 640 x 480. The decoder's output is checked because it shows the size the
// stream really carries.
TEST(VideoCodecInit, OddRegionIsEncodedOneColumnAndRowSmaller) {
    auto enc = makeEncoder(false, 8, 641, 481);
    ASSERT_TRUE(enc->Init());
    Encoded e;
    ASSERT_TRUE(encode(*enc, video_test::pattern(641, 481, 0), e));
    auto dec = Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    OwnedFrame out;
    ASSERT_TRUE(dec->DecodeVideoData(e.bytes.data(), static_cast<int>(e.bytes.size()), out.frame));
    EXPECT_EQ(out.frame.width, 640u);
    EXPECT_EQ(out.frame.height, 480u);
}

TEST(VideoCodecInit, LargePictureGrowsTheOutputBuffer) {
    // 180 x 136 starts with 12240 bytes of output room; a key picture of noise needs more.
    auto enc = makeEncoder(false, 12, 180, 136);
    ASSERT_TRUE(enc->Init());
    Encoded e;
    ASSERT_TRUE(encode(*enc, video_test::noise(180, 136, 7), e));
    // 180 x 136 / 2 is the starting 12240 bytes, so a larger result proves that the buffer grew.
    // Decoding it below shows that the grown output is usable.
    EXPECT_GT(e.bytes.size(), 180u * 136u / 2u);
    auto dec = Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    OwnedFrame out;
    EXPECT_TRUE(dec->DecodeVideoData(e.bytes.data(), static_cast<int>(e.bytes.size()), out.frame));
}

class VideoDecoderInput : public ::testing::TestWithParam<bool> {};

// One decoder and one frame go through all the bad inputs in turn, so whatever an input leaves
// behind in the decoder is carried into the next case and into the good picture at the end.
TEST_P(VideoDecoderInput, DamagedOrForeignBytesLeaveTheLastPicture) {
    const bool h265 = GetParam();
    auto enc = makeEncoder(h265, 12, 320, 240);
    ASSERT_TRUE(enc->Init());
    auto dec = h265 ? Parlo::CreateX265Decoder() : Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    OwnedFrame out;
    Encoded key;
    // Feeds pictures until the first output appears, since the encoder may hold some back; encode
    // leaves key empty until then.
    for (uint32_t i = 0; i < 10 && key.bytes.empty(); ++i) encode(*enc, video_test::pattern(320, 240, i), key);
    ASSERT_FALSE(key.bytes.empty());
    ASSERT_TRUE(dec->DecodeVideoData(key.bytes.data(), static_cast<int>(key.bytes.size()), out.frame));
    // A shallow copy that remembers the plane addresses and sizes, while kept below copies the
    // pixels. Together they show that a refused input neither replaces the planes nor writes into
    // them. The planes still belong to out, so before must not be freed.
    const Parlo::VideoFrame before = out.frame;
    const Picture kept = Picture::copyOf(out.frame);

    auto other = makeEncoder(!h265, 12, 320, 240);
    ASSERT_TRUE(other->Init());
    Encoded foreign;
    for (uint32_t i = 0; i < 10 && foreign.bytes.empty(); ++i)
        encode(*other, video_test::pattern(320, 240, i), foreign);
    ASSERT_FALSE(foreign.bytes.empty());

    // The fixed seed gives the same junk on every run, so a failing case can be repeated.
    std::mt19937 rng(3);
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(foreign.bytes);  // the other codec's stream
    std::vector<uint8_t> junk(4000);
    for (auto& b : junk) b = static_cast<uint8_t>(rng());
    bad.push_back(junk);                                                             // noise
    bad.push_back({0, 0, 0, 1});                                                     // a start code alone
    bad.push_back(std::vector<uint8_t>(key.bytes.begin(), key.bytes.begin() + 12));  // parameter sets cut short
    std::vector<uint8_t> zeros(64, 0);
    bad.push_back(zeros);
    for (size_t k = 0; k < bad.size(); ++k) {
        EXPECT_FALSE(dec->DecodeVideoData(bad[k].data(), static_cast<int>(bad[k].size()), out.frame)) << "case " << k;
        EXPECT_EQ(out.frame.data_y, before.data_y);
        EXPECT_EQ(out.frame.width, before.width);
        EXPECT_EQ(out.frame.stride_y, before.stride_y);
        // 99 is the value expected for identical pictures, so a single altered sample is not
        // accepted.
        EXPECT_EQ(video_test::psnr(out.frame, kept.view()), 99) << "case " << k;
    }
    // A null pointer with a length and a valid pointer with length 0 are refused separately.
    EXPECT_FALSE(dec->DecodeVideoData(nullptr, 10, out.frame));
    EXPECT_FALSE(dec->DecodeVideoData(key.bytes.data(), 0, out.frame));
    // The decoder still decodes a good stream afterwards.
    EXPECT_TRUE(dec->DecodeVideoData(key.bytes.data(), static_cast<int>(key.bytes.size()), out.frame));
}

// Three streams from separate encoders go through one decoder into one frame, growing from 320 x
// 240 to 640 x 480 and shrinking back. Each begins with a key picture, which brings the new size.
TEST_P(VideoDecoderInput, ANewPictureSizeReallocatesThePlanes) {
    const bool h265 = GetParam();
    auto dec = h265 ? Parlo::CreateX265Decoder() : Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    OwnedFrame out;
    for (auto size : {std::pair<int, int>{320, 240}, std::pair<int, int>{640, 480}, std::pair<int, int>{320, 240}}) {
        auto enc = makeEncoder(h265, 12, size.first, size.second);
        ASSERT_TRUE(enc->Init());
        Picture src;
        Encoded e;
        for (uint32_t i = 0; i < 10 && e.bytes.empty(); ++i) {
            // The picture number stays 0, so all inputs of a size are equal and src matches the
            // output whichever of them it came from.
            src = video_test::pattern(static_cast<uint32_t>(size.first), static_cast<uint32_t>(size.second), 0);
            encode(*enc, src, e);
        }
        ASSERT_TRUE(dec->DecodeVideoData(e.bytes.data(), static_cast<int>(e.bytes.size()), out.frame));
        EXPECT_EQ(out.frame.width, static_cast<uint32_t>(size.first));
        EXPECT_EQ(out.frame.height, static_cast<uint32_t>(size.second));
        // Rows may be padded, so the stride is only required to hold the width.
        EXPECT_GE(out.frame.stride_y, size.first);
        EXPECT_GT(video_test::psnr(out.frame, src.view()), 30.0);
    }
}

// A decoder refuses input both before Init and after UnInit. The codec type reads 0 before Init
// for H.265 as well as for H.264.
TEST_P(VideoDecoderInput, UninitialisedDecoderRefuses) {
    auto dec = GetParam() ? Parlo::CreateX265Decoder() : Parlo::CreateX264Decoder();
    OwnedFrame out;
    uint8_t bytes[8] = {0, 0, 0, 1, 0x67, 0, 0, 0};
    EXPECT_FALSE(dec->DecodeVideoData(bytes, 8, out.frame));
    EXPECT_EQ(dec->GetCodecType(), 0);
    ASSERT_TRUE(dec->Init());
    dec->UnInit();
    EXPECT_FALSE(dec->DecodeVideoData(bytes, 8, out.frame));
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoDecoderInput, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "H265" : "H264"; });

}  // namespace
