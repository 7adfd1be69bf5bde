// What needs an X server (Xvfb): the camera's beauty step on skin tones through the GL pipeline, and the
// screen device capturing a region of the display through x11grab.
#include <gtest/gtest.h>
#include <libyuv.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "BeautyTestPictures.h"
#include "BlockWindow.h"
#include "VideoTestFrames.h"
#include "object/CVideoDeviceCamera.h"
#include "object/CVideoDeviceScreenMac.h"
#include "object/VideoCodecH264.h"
#include "object/VideoFramePlanes.h"

namespace {

using video_test::Picture;
using parlo_test::waitUntil;

// Keeps the number of every delivered picture but the pixels of the newest alone. The mutex lets a
// test poll count() while a capturing device delivers; code that reads pics or last during a
// capture has to take it too.
class Collector : public Parlo::ILocalVideoFilter {
public:
    void on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) override {
        std::lock_guard<std::mutex> lock(mutex);
        pics.push_back(pic);
        // A deep copy, so the picture can be examined after the callback has returned.
        last = Picture::copyOf(frame);
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return pics.size();
    }
    std::mutex mutex;
    std::vector<unsigned char> pics;
    Picture last;
};

// Expects three bytes a pixel in red, green, blue order; OpenCV's usual blue-first order would
// swap the colours. The row step is passed on, so padded rows work.
Picture toI420(const cv::Mat& rgb) {
    Picture p(static_cast<uint32_t>(rgb.cols), static_cast<uint32_t>(rgb.rows));
    // libyuv's RAW is red, green, blue in memory.
    libyuv::RAWToI420(rgb.data, static_cast<int>(rgb.step), p.y.data(), p.stride_y, p.u.data(), p.stride_c, p.v.data(),
                      p.stride_c, rgb.cols, rgb.rows);
    return p;
}

// The right and bottom bounds are exclusive: 260 to 380 covers columns 260 through 379. The
// rectangle must not be empty, because the sum is divided by its area.
double meanLuma(const Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    double sum = 0;
    for (uint32_t r = y0; r < y1; ++r)
        for (uint32_t c = x0; c < x1; ++c) sum += p.y[r * p.stride_y + c];
    return sum / ((x1 - x0) * (y1 - y0));
}

class VideoDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp at once, and gtest then does not run the test body.
        // Otherwise the variable below is set before the body creates its camera.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
        setenv("SKYVANE_CAMERA", "synthetic", 1);
    }
};

TEST_F(VideoDisplay, BeautyOnChangesSkinTones) {
    Parlo::CVideoDeviceCamera camera;
    // With the mirror off, the output lines up with the source, which the picture comparisons
    // below need.
    camera.SetFaceMirrorEnbaled(false);
    ASSERT_TRUE(camera.SetCaptureConfig(Parlo::VideoCaptureConfig{12, 0, 0, 640, 480, 1}));
    ASSERT_TRUE(camera.IsFaceBeautyModuleOpen());
    Collector filter;
    camera.AddFilter(&filter);
    const Picture src = toI420(BeautyTestPictures::portrait(640, 480));
    const ParloCapture::VideoFrame captured(src.y.data(), src.u.data(), src.v.data(), src.stride_y, src.stride_c,
                                            src.stride_c, 640, 480);
    camera.OnIncomingCapturedFrame(0, captured);
    // The picture is handed to the camera directly and has reached the filter when the call
    // returns, so nothing has to be waited for.
    ASSERT_EQ(filter.count(), 1u);
    Picture beautified = filter.last;
    // The face (the portrait's centre) is whitened and smoothed: brighter on average, and clearly changed.
    const double before = meanLuma(src, 260, 160, 380, 300);
    const double after = meanLuma(beautified, 260, 160, 380, 300);
    EXPECT_GT(after, before + 2.0) << before << " -> " << after;
    EXPECT_LT(video_test::psnr(beautified.view(), src.view()), 40.0);

    camera.SetFaceBeautyEnabled(false);
    EXPECT_FALSE(camera.IsFaceBeautyModuleOpen());
    camera.OnIncomingCapturedFrame(0, captured);
    // With beauty and mirror both off the picture must pass through unchanged, for which 99 is the
    // expected value.
    EXPECT_EQ(video_test::psnr(filter.last.view(), src.view()), 99);
    // Switching back on opens the module again.
    camera.SetFaceBeautyEnabled(true);
    EXPECT_TRUE(camera.IsFaceBeautyModuleOpen());
}

// Does not set the mirror, so the expectations rest on the camera starting with it on, as well as
// with beauty on.
TEST_F(VideoDisplay, BeautyAndMirrorTogether) {
    Parlo::CVideoDeviceCamera camera;
    ASSERT_TRUE(camera.SetCaptureConfig(Parlo::VideoCaptureConfig{12, 0, 0, 640, 480, 1}));
    Collector filter;
    camera.AddFilter(&filter);
    // The portrait with a dark band at its left edge, so the mirror shows.
    Picture src = toI420(BeautyTestPictures::portrait(640, 480));
    for (uint32_t r = 0; r < 480; ++r)
        for (uint32_t c = 0; c < 40; ++c) src.y[r * src.stride_y + c] = 16;
    // The band's 40 luma columns are 20 chroma columns; 128 is neutral, which makes the band
    // grey-black without a tint.
    for (uint32_t r = 0; r < 240; ++r)
        for (uint32_t c = 0; c < 20; ++c) src.u[r * src.stride_c + c] = src.v[r * src.stride_c + c] = 128;
    camera.OnIncomingCapturedFrame(0, ParloCapture::VideoFrame(src.y.data(), src.u.data(), src.v.data(), src.stride_y,
                                                               src.stride_c, src.stride_c, 640, 480));
    const Picture got = filter.last;
    // Mirroring moves columns 0 to 39 to 600 to 639. The measured strip stops four columns short
    // of each edge of the band, so blending at its borders does not count.
    EXPECT_LT(meanLuma(got, 604, 0, 636, 480), 40.0);  // the band moved to the right
    EXPECT_GT(meanLuma(got, 4, 0, 36, 480), 60.0);
    // And the face is beautified: brighter than the mirrored source's face.
    Picture mirrored_src(640, 480);
    libyuv::I420Mirror(src.y.data(), src.stride_y, src.u.data(), src.stride_c, src.v.data(), src.stride_c,
                       mirrored_src.y.data(), mirrored_src.stride_y, mirrored_src.u.data(), mirrored_src.stride_c,
                       mirrored_src.v.data(), mirrored_src.stride_c, 640, 480);
    // Columns 260 to 379 map onto themselves when a 640-wide picture is mirrored (639 - 260 =
    // 379), so the same rectangle covers the face on both sides.
    EXPECT_GT(meanLuma(got, 260, 160, 380, 300), meanLuma(mirrored_src, 260, 160, 380, 300) + 2.0);
}

// Red, green, blue at a point of an I420 picture.
void rgbAt(const Parlo::VideoFrame& f, int x, int y, int rgb[3]) {
    uint8_t argb[4];
    // Converts a single pixel. The chroma planes have half the resolution, so their offsets use x
    // / 2 and y / 2.
    libyuv::I420ToARGB(f.data_y + y * f.stride_y + x, f.stride_y, f.data_u + (y / 2) * f.stride_u + x / 2, f.stride_u,
                       f.data_v + (y / 2) * f.stride_v + x / 2, f.stride_v, argb, 4, 1, 1);
    // libyuv's ARGB lies in memory as blue, green, red, alpha, hence the reversed indices.
    rgb[0] = argb[2];
    rgb[1] = argb[1];
    rgb[2] = argb[0];
}

TEST_F(VideoDisplay, ScreenRegionArrivesDecodedWithTheBlocks) {
    BlockWindow window;
    ASSERT_TRUE(window.ok());
    Parlo::CVideoDeviceScreenMac screen;
    EXPECT_EQ(screen.GetDevNumber(), 1);
    std::string name, id;
    // Index 5 is past the single device reported above, and the screen is described all the same.
    ASSERT_TRUE(screen.GetDevInfo(5, name, id));
    EXPECT_EQ(name, "Screen");
    EXPECT_EQ(id, "1");
    Collector filter;
    screen.AddFilter(&filter);
    // The region's y counts from the bottom of the screen, so the window's position is passed in
    // that form.
    screen.SetCaptureConfig(
        Parlo::VideoCaptureConfig{32, BlockWindow::kX, window.bottomUpY(), BlockWindow::kW, BlockWindow::kH, 1});
    ASSERT_TRUE(screen.Open());
    EXPECT_TRUE(screen.IsCapturing());
    // The refusal must not disturb the running capture: the wait below still needs five pictures
    // from it.
    EXPECT_FALSE(screen.Open());  // already capturing
    ASSERT_TRUE(waitUntil([&] { return filter.count() >= 5; }));
    screen.Close();
    EXPECT_FALSE(screen.IsCapturing());
    Picture captured;
    {
        std::lock_guard<std::mutex> lock(filter.mutex);
        for (unsigned char pic : filter.pics) EXPECT_EQ(pic, 1);
        captured = filter.last;
    }
    ASSERT_EQ(captured.width, static_cast<uint32_t>(BlockWindow::kW));
    ASSERT_EQ(captured.height, static_cast<uint32_t>(BlockWindow::kH));

    // Through the screen encoder and back.
    auto enc = Parlo::CreateX264Encoder();
    Parlo::VideoEncoderInfo info{8, BlockWindow::kW, BlockWindow::kH};
    enc->SetCodecInfo(info);
    ASSERT_TRUE(enc->Init());
    unsigned char* data = nullptr;
    int length = 0, key = 0;
    ASSERT_TRUE(enc->EncodeVideoData(captured.view(), &data, &length, &key, false));
    auto dec = Parlo::CreateX264Decoder();
    ASSERT_TRUE(dec->Init());
    Parlo::VideoFrame out{};
    ASSERT_TRUE(dec->DecodeVideoData(data, length, out));
    // The blocks in reading order: red and green above, blue and near white below.
    const int expected[4][3] = {{0xE0, 0x20, 0x20}, {0x20, 0xC0, 0x20}, {0x20, 0x20, 0xE0}, {0xF0, 0xF0, 0xF0}};
    for (int i = 0; i < 4; ++i) {
        int rgb[3];
        // Samples the middle of each quarter, away from the block edges. i % 2 picks the column
        // and i / 2 the row, so block 3 is read at three quarters of the width and height.
        rgbAt(out, (i % 2) * BlockWindow::kW / 2 + BlockWindow::kW / 4,
              (i / 2) * BlockWindow::kH / 2 + BlockWindow::kH / 4, rgb);
        // The tolerance covers the loss from colour conversion and from encoding.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], expected[i][c], 24) << "block " << i << " channel " << c;
    }
    Parlo::FreeVideoFramePlanes(out);
}

TEST_F(VideoDisplay, ScreenRefusesBadRegionsAndRates) {
    BlockWindow window;
    ASSERT_TRUE(window.ok());
    // The region is 240 high and measured from the bottom, so its top lies at screenHeight - 239 +
    // 240, one more than the screen has.
    const int above = window.screenHeight() - 239;  // the region's top would be one pixel above the screen
    Parlo::CVideoDeviceScreenMac screen;
    const Parlo::VideoCaptureConfig refused[] = {
        {32, -1, 0, 320, 240, 1}, {0, 0, 0, 320, 240, 1}, {32, 0, -1, 320, 240, 1},
        {32, 0, 0, 0, 240, 1},    {32, 0, 0, 320, 0, 1},  {32, 1800, 0, 320, 240, 1},  // beyond the screen
        {32, 0, above, 320, 240, 1},
    };
    // The same device takes all the configurations in turn, so a refused Open must leave it closed
    // and ready for the next attempt.
    for (const auto& config : refused) {
        screen.SetCaptureConfig(config);
        EXPECT_FALSE(screen.Open()) << config.x << "," << config.y << " " << config.width << "x" << config.height << "@"
                                    << config.frame_rate;
        EXPECT_FALSE(screen.IsCapturing());
    }
    screen.Close();  // nothing to stop
}

}  // namespace
