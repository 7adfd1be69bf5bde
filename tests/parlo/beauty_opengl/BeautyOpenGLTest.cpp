// The face-beauty pipeline as the camera drives it, on Xvfb with Mesa's llvmpipe.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "BeautyLogCapture.h"
#include "BeautyReference.h"
#include "BeautyTestPictures.h"
#include "beauty_opengl/BeautyOpenGL.h"
#include "beauty_opengl/BeautyShaders.h"

using FaceBeauty::BeautyOpenGL;
using FaceBeauty::FilterParam;
using FaceBeauty::LogLevel;
using FaceBeauty::ShaderId;

namespace {

constexpr float kCameraSharpness = 0.2f;
// The stage bound serves where at most one filter stage runs, the chain bound where several follow
// one another and the rounding of one feeds the next.
constexpr double kStageTolerance = BeautyReference::kStageTolerance;
constexpr double kChainTolerance = BeautyReference::kChainTolerance;
// Both sides are even, so the half-size chroma planes of the YUV test come out at exactly 80 x 60,
// and they differ, so swapped width and height would show.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// The version line is valid and the body is not, so the failure comes from compiling the source.
constexpr const char* kBrokenShader = "#version 330 core\nvoid main() { this is not glsl; }\n";

// Types 0 and 1 share the degree while type 2 keeps its own fixed value, so a degree of 0 still
// leaves sharpening on. The order matches the reference chain: skin, buffing, sharpen.
std::vector<FilterParam> camera_params(float degree) { return {{0, degree}, {1, degree}, {2, kCameraSharpness}}; }

// Renders a packed picture in place, as the camera calls the pipeline.
bool render_packed(BeautyOpenGL& beauty, cv::Mat& picture, std::vector<FilterParam> params,
                   int* row_lengths = nullptr) {
    // A packed picture fills the first plane only. The array is local because render may move the
    // pointers in it, as the 3 x 3 YUV test shows, and the caller's picture must keep its own.
    unsigned char* planes[3] = {picture.data, nullptr, nullptr};
    // An empty list is passed as a null pointer with a count of 0, which the pipeline has to
    // accept as "no filters".
    return beauty.render(planes, picture.cols, picture.rows, row_lengths, params.empty() ? nullptr : params.data(),
                         static_cast<int>(params.size()));
}

constexpr auto max_difference = &BeautyReference::max_difference;

// The test pictures are in RGB order, as the tests with an "rgb" pipeline use them directly; a
// "bgr" pipeline needs red and blue swapped first.
cv::Mat portrait_bgr(int width, int height) {
    return BeautyReference::swap_red_blue(BeautyTestPictures::portrait(width, height));
}

// The captured log and the shader overrides are shared by the whole process, so one test could
// disturb the next. The fixture empties the log before each test and drops the overrides after it.
class BeautyPipeline : public ::testing::Test {
protected:
    void SetUp() override { BeautyLogCapture::clear(); }
    void TearDown() override {
        // A null source removes the override. Doing it here for every id also covers a test that
        // an ASSERT ended while a broken shader was still set. The loop needs the ids to run from
        // 0 up to Count without gaps.
        for (int id = 0; id < static_cast<int>(ShaderId::Count); ++id) {
            FaceBeauty::set_shader_source_for_test(static_cast<ShaderId>(id), nullptr);
        }
    }
};

TEST_F(BeautyPipeline, RenderIsRefusedBeforeOpenAndAfterClose) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    const cv::Mat original = portrait_bgr(64, 48);
    cv::Mat picture = original.clone();
    EXPECT_FALSE(beauty.is_open());
    EXPECT_FALSE(render_packed(beauty, picture, camera_params(0.6f)));
    EXPECT_EQ(max_difference(picture, original), 0.0);
    std::vector<FilterParam> params = camera_params(0.6f);
    // This overload takes and returns a number instead of changing planes; while the pipeline is
    // closed the number must come back unchanged.
    EXPECT_EQ(beauty.render(7u, params.data(), 3, nullptr), 7u);

    ASSERT_TRUE(beauty.open(64, 48, nullptr, "bgr")) << BeautyLogCapture::dump();
    EXPECT_TRUE(render_packed(beauty, picture, camera_params(0.6f)));
    // The large change proves that these parameters do alter this picture, so the zero differences
    // before open and after close really mean that nothing was written.
    EXPECT_GT(max_difference(picture, original), 10.0);

    BeautyLogCapture::clear();
    EXPECT_TRUE(beauty.close());
    EXPECT_FALSE(beauty.is_open());
    // count compares whole lines, so the trailing spaces in these texts are part of the match.
    EXPECT_EQ(BeautyLogCapture::count("close start... "), 1);
    EXPECT_EQ(BeautyLogCapture::count("close ok! "), 1);
    picture = original.clone();
    EXPECT_FALSE(render_packed(beauty, picture, camera_params(0.6f)));
    EXPECT_EQ(max_difference(picture, original), 0.0);
    // The refusal after close must hold even when there is no picture memory at all behind the
    // planes.
    unsigned char* no_planes[3] = {nullptr, nullptr, nullptr};
    EXPECT_FALSE(beauty.render(no_planes, 64, 48, nullptr, params.data(), 3));
}

TEST_F(BeautyPipeline, OpenLogsItsStepsAndASecondOpenOnlyWarns) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(64, 48, nullptr, "bgr")) << BeautyLogCapture::dump();
    EXPECT_TRUE(beauty.is_open());
    EXPECT_EQ(BeautyLogCapture::count("open start... "), 1);
    EXPECT_EQ(BeautyLogCapture::count("init_window ok! width: 64, height: 48"), 1);
    // The version and renderer texts depend on the machine, so these lines are matched by prefix;
    // find_prefix gives an empty text when no line fits.
    EXPECT_FALSE(BeautyLogCapture::find_prefix("glfw version: 3.").second.empty());
    const auto renderer = BeautyLogCapture::find_prefix("opengl render: ");
    EXPECT_FALSE(renderer.second.empty());
    EXPECT_EQ(renderer.first, LogLevel::Info);
    EXPECT_FALSE(BeautyLogCapture::find_prefix("opengl version: ").second.empty());
    EXPECT_EQ(BeautyLogCapture::count("open ok! "), 1);

    // Dropping the lines of the first open lets the check below prove that the second one logs a
    // single warning and none of the opening steps.
    BeautyLogCapture::clear();
    EXPECT_TRUE(beauty.open(64, 48, nullptr, "bgr"));
    const auto lines = BeautyLogCapture::lines();
    // This has to be an ASSERT: the next lines index the first entry, which would be out of range
    // in an empty log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::Warning);
    EXPECT_EQ(lines[0].second, "It's been opened!");
    EXPECT_TRUE(beauty.is_open());
}

TEST_F(BeautyPipeline, UnusableSizesAreRefused) {
    struct Case {
        int width, height;
        const char* line;
    };
    // Zero and negative values are tried on either side. The log must show the numbers as they
    // were given, so a negative size may not be clamped or turned unsigned before it is printed.
    const Case cases[] = {
        {0, 480, "Size error: 0, 480"},       {640, 0, "Size error: 640, 0"},   {0, 0, "Size error: 0, 0"},
        {-640, 480, "Size error: -640, 480"}, {640, -1, "Size error: 640, -1"},
    };
    for (const Case& c : cases) {
        // The log is cleared and a new pipeline made per case, so the first line found below
        // belongs to this open and not to the case before.
        BeautyLogCapture::clear();
        BeautyOpenGL beauty(BeautyLogCapture::sink);
        EXPECT_FALSE(beauty.open(c.width, c.height, nullptr, "bgr")) << c.line;
        EXPECT_FALSE(beauty.is_open());
        const auto lines = BeautyLogCapture::lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].first, LogLevel::Error);
        EXPECT_EQ(lines[0].second, c.line);
    }
    // A render at a size the pipeline cannot take is refused the same way, with the picture untouched.
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(32, 24, nullptr, "bgr"));
    // The buffer holds 32 * 24 * 3 = 2304 equal bytes, so a single written byte makes the
    // comparison at the end fail.
    std::vector<unsigned char> pixels(32 * 24 * 3, 77);
    unsigned char* planes[3] = {pixels.data(), nullptr, nullptr};
    std::vector<FilterParam> params = camera_params(0.6f);
    EXPECT_FALSE(beauty.render(planes, 0, 24, nullptr, params.data(), 3));
    EXPECT_FALSE(beauty.render(planes, -32, 24, nullptr, params.data(), 3));
    EXPECT_EQ(pixels, std::vector<unsigned char>(32 * 24 * 3, 77));
}

TEST_F(BeautyPipeline, ZeroDegreeRunsOnlyTheSharpenStage) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(kWidth, kHeight, nullptr, "bgr"));
    const cv::Mat original = portrait_bgr(kWidth, kHeight);
    cv::Mat picture = original.clone();
    ASSERT_TRUE(render_packed(beauty, picture, camera_params(0.0f)));
    // The reference gets the same degree of 0, so its skin and smoothing steps must leave the
    // picture alone too.
    const cv::Mat sharpened_only = BeautyReference::camera_chain_bgr(original, 0.0f, kCameraSharpness);
    EXPECT_LE(max_difference(picture, sharpened_only), kStageTolerance);
    // Without this check an idle pipeline could pass if sharpening changed the picture by less
    // than the tolerance.
    EXPECT_GT(max_difference(picture, original), 10.0);
    // The whitening and smoothing stages would have moved skin far more than rounding.
    const cv::Mat full_chain = BeautyReference::camera_chain_bgr(original, 0.6f, kCameraSharpness);
    EXPECT_GT(max_difference(picture, full_chain), 20.0);
}

TEST_F(BeautyPipeline, WithoutAnActiveStagePicturesComeBackByteForByte) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In turn: no entries, exact zeros, values just above and below zero that still count as off,
    // types the pipeline does not know, and NaN, which must not switch a stage on.
    const std::vector<std::vector<FilterParam>> lists = {
        {},
        {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}},
        {{0, 0.000009f}, {1, -0.000009f}, {2, 0.0f}},
        {{3, 1.0f}, {10, 1.0f}, {11, 1.0f}, {0xFFFFFFFFu, 1.0f}},
        {{0, nan}, {2, nan}},
    };
    for (const char* mode : {"bgr", "rgb"}) {
        BeautyOpenGL beauty(BeautyLogCapture::sink);
        ASSERT_TRUE(beauty.open(kWidth, kHeight, nullptr, mode));
        // Both pictures go through both modes without swapping channels. With no filter active the
        // way in and the way out must cancel, whatever the channels mean.
        for (const cv::Mat& source : {portrait_bgr(kWidth, kHeight), BeautyTestPictures::ramps(kWidth, kHeight)}) {
            for (size_t i = 0; i < lists.size(); ++i) {
                cv::Mat picture = source.clone();
                // Having nothing to do is a success: render returns true here, unlike the refusals
                // of a closed pipeline.
                ASSERT_TRUE(render_packed(beauty, picture, lists[i]));
                EXPECT_EQ(max_difference(picture, source), 0.0) << mode << " list " << i;
            }
        }
    }
}

TEST_F(BeautyPipeline, YuvThreeByThreeWritesThePlanesAtTheirPlaces) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(3, 3, nullptr, "yuv"));
    constexpr unsigned char kGuard = 0xEE;
    // Strong chroma on dark luma lies outside the RGB cube, so the round trip through RGB moves U and V
    // and every written byte shows.
    std::vector<unsigned char> y = {30, 40, 50, 60, 70, 80, 90, 100, 110, kGuard, kGuard};
    std::vector<unsigned char> u = {240, 240, 240, 240, kGuard, kGuard};
    std::vector<unsigned char> v = {240, 240, 240, 240, kGuard, kGuard};
    // render writes into the planes it reads, so the inputs are copied first for the reference and
    // for the checks of what changed.
    const auto y_in = y, u_in = u, v_in = v;
    unsigned char* planes[3] = {y.data(), u.data(), v.data()};
    // The null list with count 0 leaves just the conversion to RGB and back, so any change in the
    // planes comes from that round trip.
    ASSERT_TRUE(beauty.render(planes, 3, 3, nullptr, nullptr, 0));
    // render moves the caller's pointers past what it wrote: 3 * 3 = 9 bytes of Y, 2 * 2 = 4 of U,
    // but 2 of V, because 3 rows contain one odd row. A caller must set the pointers again before
    // another render.
    EXPECT_EQ(planes[0], y.data() + 9);
    EXPECT_EQ(planes[1], u.data() + 4);
    EXPECT_EQ(planes[2], v.data() + 2);

    const cv::Mat y_plane(3, 3, CV_8UC1, const_cast<unsigned char*>(y_in.data()));
    // An odd side rounds up for chroma: 3 pixels need 2 samples. The const_cast is there because
    // cv::Mat takes a non-const pointer; the data is only read.
    const cv::Mat u_plane(2, 2, CV_8UC1, const_cast<unsigned char*>(u_in.data()));
    const cv::Mat v_plane(2, 2, CV_8UC1, const_cast<unsigned char*>(v_in.data()));
    const cv::Mat yuv = BeautyReference::rgb_to_yuv(BeautyReference::yuv_to_rgb(y_plane, u_plane, v_plane));
    // The channels of the reference picture are 0 for Y, 1 for U and 2 for V.
    auto at = [&](int row, int column, int channel) {
        return static_cast<int>(yuv.at<cv::Vec3b>(row, column)[channel]);
    };
    // The flat index splits into row and column: i = 5 is row 1, column 2.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(y[i], at(i / 3, i % 3, 0), kStageTolerance) << "Y " << i;
    // U from rows 0 and 2, columns 0 and 2; V from row 1, columns 0 and 2.
    EXPECT_NEAR(u[0], at(0, 0, 1), kStageTolerance);
    EXPECT_NEAR(u[1], at(0, 2, 1), kStageTolerance);
    EXPECT_NEAR(u[2], at(2, 0, 1), kStageTolerance);
    EXPECT_NEAR(u[3], at(2, 2, 1), kStageTolerance);
    EXPECT_NEAR(v[0], at(1, 0, 2), kStageTolerance);
    EXPECT_NEAR(v[1], at(1, 2, 2), kStageTolerance);
    // The tolerance checks alone could pass on untouched bytes if the round trip changed little;
    // these checks prove that the bytes were written.
    for (int i = 0; i < 4; ++i) EXPECT_NE(u[i], u_in[i]) << "U " << i << " was not written";
    EXPECT_NE(v[0], v_in[0]);
    EXPECT_NE(v[1], v_in[1]);
    // The rest of the V plane and every guard byte stay as they were.
    EXPECT_EQ(v[2], v_in[2]);
    // The plane has four bytes but one odd row fills only two of them, so the second half keeps
    // its input value.
    EXPECT_EQ(v[3], v_in[3]);
    EXPECT_EQ(y[9], kGuard);
    EXPECT_EQ(y[10], kGuard);
    EXPECT_EQ(u[4], kGuard);
    EXPECT_EQ(v[4], kGuard);
}

TEST_F(BeautyPipeline, YuvChainMatchesTheReference) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(kWidth, kHeight, nullptr, "yuv"));
    // Planes from the portrait, chroma taken at even pixels.
    const cv::Mat source_yuv = BeautyReference::rgb_to_yuv(BeautyTestPictures::portrait(kWidth, kHeight));
    cv::Mat y(kHeight, kWidth, CV_8UC1), u(kHeight / 2, kWidth / 2, CV_8UC1), v(kHeight / 2, kWidth / 2, CV_8UC1);
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const cv::Vec3b p = source_yuv.at<cv::Vec3b>(row, column);
            y.at<uint8_t>(row, column) = p[0];
            // One chroma sample stands for a block of 2 x 2 pixels and is taken from its top left
            // one: pixel (2, 4) fills sample (1, 2).
            if (row % 2 == 0 && column % 2 == 0) {
                u.at<uint8_t>(row / 2, column / 2) = p[1];
                v.at<uint8_t>(row / 2, column / 2) = p[2];
            }
        }
    }
    cv::Mat rgb = BeautyReference::yuv_to_rgb(y, u, v);
    // The calls run from the inside out: skin first, then buffing, then sharpen, the order of the
    // entries in camera_params.
    rgb = BeautyReference::sharpen(BeautyReference::buffing(BeautyReference::skin(rgb, 0.6f), 0.6f), kCameraSharpness);
    const cv::Mat expected = BeautyReference::rgb_to_yuv(rgb);

    // render overwrites its planes, so it gets copies; the untouched y is needed at the end to
    // show that the picture changed.
    cv::Mat y_out = y.clone(), u_out = u.clone(), v_out = v.clone();
    unsigned char* planes[3] = {y_out.data, u_out.data, v_out.data};
    std::vector<FilterParam> params = camera_params(0.6f);
    ASSERT_TRUE(beauty.render(planes, kWidth, kHeight, nullptr, params.data(), 3));
    // One worst difference is kept over all three planes, so a single bad sample in any of them
    // fails the test.
    double worst = 0.0;
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            const cv::Vec3b e = expected.at<cv::Vec3b>(row, column);
            worst = std::max(worst, std::abs(double(y_out.at<uint8_t>(row, column)) - e[0]));
            // U is checked against even rows and V below against odd rows, both at even columns:
            // u(0, 0) comes from pixel (0, 0) and v(0, 0) from pixel (1, 0). Reading both from the
            // same row would compare against the wrong pixels.
            if (column % 2 == 0 && row % 2 == 0) {
                worst = std::max(worst, std::abs(double(u_out.at<uint8_t>(row / 2, column / 2)) - e[1]));
            }
            if (column % 2 == 0 && row % 2 == 1) {
                worst = std::max(worst, std::abs(double(v_out.at<uint8_t>(row / 2, column / 2)) - e[2]));
            }
        }
    }
    EXPECT_LE(worst, kChainTolerance);
    EXPECT_GT(max_difference(y_out, y), 10.0);
}

TEST_F(BeautyPipeline, ANewSizeResizesEverythingOnce) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(64, 48, nullptr, "bgr"));
    BeautyLogCapture::clear();
    // The picture is larger than the opened 64 x 48, so the first render has to resize before it
    // can draw.
    const cv::Mat original = portrait_bgr(80, 60);
    const cv::Mat expected = BeautyReference::camera_chain_bgr(original, 0.6f, kCameraSharpness);
    // Three frames of one size separate a resize on change from a resize on every frame; the log
    // below must hold one line for all three.
    for (int frame = 0; frame < 3; ++frame) {
        cv::Mat picture = original.clone();
        ASSERT_TRUE(render_packed(beauty, picture, camera_params(0.6f)));
        EXPECT_LE(max_difference(picture, expected), kChainTolerance) << "frame " << frame;
    }
    EXPECT_EQ(BeautyLogCapture::count("resize ok! 64, 48 -> 80, 60"), 1) << BeautyLogCapture::dump();
    // The resize line is the whole log, so a successful render must not log anything of its own.
    EXPECT_EQ(BeautyLogCapture::lines().size(), 1u);

    // New row lengths at the same size rebuild too, once.
    int rows[3] = {240, 40, 40};
    cv::Mat picture = original.clone();
    ASSERT_TRUE(render_packed(beauty, picture, camera_params(0.6f), rows));
    // The assignment inside the call yields picture itself, so render works on a fresh copy and
    // not on the result of the render before.
    ASSERT_TRUE(render_packed(beauty, picture = original.clone(), camera_params(0.6f), rows));
    // Leaving the row lengths out must not rebuild either: the count below stays at 1 after all
    // three calls.
    ASSERT_TRUE(render_packed(beauty, picture = original.clone(), camera_params(0.6f)));
    EXPECT_EQ(BeautyLogCapture::count("resize ok! 80, 60 -> 80, 60"), 1);
    EXPECT_LE(max_difference(picture, expected), kChainTolerance);

    // And back to the opened size.
    cv::Mat small = portrait_bgr(64, 48);
    const cv::Mat small_expected = BeautyReference::camera_chain_bgr(small, 0.6f, kCameraSharpness);
    ASSERT_TRUE(render_packed(beauty, small, camera_params(0.6f)));
    // The line names the old size before the new one, so it also shows that the pipeline
    // remembered 80 x 60 as its current size.
    EXPECT_EQ(BeautyLogCapture::count("resize ok! 80, 60 -> 64, 48"), 1);
    EXPECT_LE(max_difference(small, small_expected), kChainTolerance);
}

TEST_F(BeautyPipeline, AShaderThatDoesNotBuildFailsTheOpen) {
    struct Case {
        ShaderId broken;
        const char* mode;
        const char* pipeline_line;
        const char* filter_prefix;
    };
    // The number in the pipeline line tells which filter failed: the Skin shader belongs to beauty
    // filter 0, GuassBlur2 and Adjust both to 1, Sharpen to 2. The texts are matched as logged,
    // letter for letter, so a change to a log text has to be made here as well.
    const Case cases[] = {
        {ShaderId::Skin, "bgr", "open beauty filter error: 0", "init_shader fragment error! "},
        {ShaderId::GuassBlur2, "bgr", "open beauty filter error: 1", "init_shader fragment error! "},
        {ShaderId::Adjust, "rgb", "open beauty filter error: 1", "init_shader fragment error! "},
        {ShaderId::Sharpen, "bgr", "open beauty filter error: 2", "init_shader fragment error! "},
        {ShaderId::BgrToRgb, "bgr", "open base filter error: 1", "init_shader fragment error! "},
        {ShaderId::YuvToRgb, "yuv", "open base filter error: 1", "init_shader fragment error! "},
        {ShaderId::RgbToYuv, "yuv", "open base filter error: 2", "init_shader fragment error! "},
        {ShaderId::Vertex, "bgr", "open base filter error: 1", "init_shader veretx error, "},
    };
    for (const Case& c : cases) {
        BeautyLogCapture::clear();
        // The override must be in place before open, because that is where the shaders are built.
        FaceBeauty::set_shader_source_for_test(c.broken, kBrokenShader);
        BeautyOpenGL beauty(BeautyLogCapture::sink);
        EXPECT_FALSE(beauty.open(32, 24, nullptr, c.mode)) << c.pipeline_line;
        EXPECT_FALSE(beauty.is_open());
        EXPECT_EQ(BeautyLogCapture::count(c.pipeline_line), 1) << BeautyLogCapture::dump();
        const auto filter_line = BeautyLogCapture::find_prefix(c.filter_prefix);
        // find_prefix returns level Debug and an empty text when nothing matches, so a missing
        // line fails both this check and the next.
        EXPECT_EQ(filter_line.first, LogLevel::Error) << c.pipeline_line;
        EXPECT_FALSE(filter_line.second.empty()) << c.pipeline_line;
        EXPECT_EQ(BeautyLogCapture::count("open ok! "), 0);
        cv::Mat picture = portrait_bgr(32, 24), original = picture.clone();
        // A failed open must leave the pipeline in the same state as one never opened: render
        // refuses and the picture stays as it was.
        EXPECT_FALSE(render_packed(beauty, picture, camera_params(0.6f)));
        EXPECT_EQ(max_difference(picture, original), 0.0);

        // The failed open released everything: with the shader mended the same object opens.
        FaceBeauty::set_shader_source_for_test(c.broken, nullptr);
        EXPECT_TRUE(beauty.open(32, 24, nullptr, c.mode)) << BeautyLogCapture::dump();
    }
}

TEST_F(BeautyPipeline, WithoutADisplayOpenFailsAndPicturesPassThrough) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "the display tests run under Xvfb";
    // The text is copied because the pointer from getenv may no longer be valid once the variable
    // is removed.
    const std::string saved = display;
    unsetenv("DISPLAY");
    {
        BeautyOpenGL beauty(BeautyLogCapture::sink);
        EXPECT_FALSE(beauty.open(640, 480, nullptr, "bgr"));
        EXPECT_FALSE(beauty.is_open());
        const auto glfw_line = BeautyLogCapture::find_prefix("glfw failed, ");
        EXPECT_EQ(glfw_line.first, LogLevel::Error);
        // The log has to carry the reason given by GLFW, recognised here by the name of the
        // variable, and not just the fact that it failed.
        EXPECT_NE(glfw_line.second.find("DISPLAY"), std::string::npos) << BeautyLogCapture::dump();
        EXPECT_EQ(BeautyLogCapture::count("glfwInit failed, width: 640, height: 480"), 1);
        // What the camera does with every picture: the render fails and the picture goes on as captured.
        const cv::Mat original = portrait_bgr(640, 480);
        cv::Mat picture = original.clone();
        for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(render_packed(beauty, picture, camera_params(0.6f)));
        EXPECT_EQ(max_difference(picture, original), 0.0);
        // Closing a pipeline whose open failed counts as success, so a caller need not track
        // whether it was open.
        EXPECT_TRUE(beauty.close());

        // The display comes back: the next open works.
        setenv("DISPLAY", saved.c_str(), 1);
        // The same object is used again, so the failed start of GLFW must not leave anything
        // behind that blocks a later one.
        EXPECT_TRUE(beauty.open(64, 48, nullptr, "bgr")) << BeautyLogCapture::dump();
    }
    setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(BeautyPipeline, OpenRenderAndCloseOnThreeThreads) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    bool opened = false;
    // The join ends the thread before the result is read, so the calls never overlap; what changes
    // is the thread they come from. An OpenGL context is current on one thread at a time, so the
    // pipeline must not rely on being called from the thread that opened it.
    std::thread([&] { opened = beauty.open(kWidth, kHeight, nullptr, "bgr"); }).join();
    ASSERT_TRUE(opened);

    const cv::Mat original = portrait_bgr(kWidth, kHeight);
    const cv::Mat expected = BeautyReference::camera_chain_bgr(original, 0.6f, kCameraSharpness);
    std::vector<double> differences;
    std::thread([&] {
        for (int frame = 0; frame < 5; ++frame) {
            cv::Mat picture = original.clone();
            if (!render_packed(beauty, picture, camera_params(0.6f))) {
                // A difference cannot be negative, so -1 marks a failed render and the loop after
                // the join can tell it from a wrong picture.
                differences.push_back(-1.0);
            } else {
                differences.push_back(max_difference(picture, expected));
            }
        }
    }).join();
    for (double d : differences) {
        EXPECT_GE(d, 0.0) << "a render failed";
        EXPECT_LE(d, kChainTolerance);
    }

    bool closed = false;
    std::thread([&] { closed = beauty.close(); }).join();
    EXPECT_TRUE(closed);
    cv::Mat picture = original.clone();
    EXPECT_FALSE(render_packed(beauty, picture, camera_params(0.6f)));
    EXPECT_EQ(max_difference(picture, original), 0.0);
}

TEST_F(BeautyPipeline, CloseAndReopenWhileAnotherThreadRenders) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(64, 48, nullptr, "bgr"));
    const cv::Mat original = portrait_bgr(64, 48);
    const cv::Mat expected = BeautyReference::camera_chain_bgr(original, 0.6f, kCameraSharpness);
    std::atomic<bool> stop{false};
    // The capture thread counts while the main thread reads, so the counters are atomic. They are
    // checked as totals at the end and serve as progress marks in between.
    std::atomic<int> rendered{0}, refused{0}, wrong{0};
    std::thread capture([&] {
        while (!stop.load()) {
            cv::Mat picture = original.clone();
            if (render_packed(beauty, picture, camera_params(0.6f))) {
                ++rendered;
                // There are two valid outcomes for a frame: fully filtered when render returns
                // true, untouched when it returns false. A close in the middle of a frame must not
                // leave anything in between.
                if (max_difference(picture, expected) > kChainTolerance) ++wrong;
            } else {
                ++refused;
                if (max_difference(picture, original) != 0.0) ++wrong;
            }
        }
    });
    // Each open stretch lasts until a picture was rendered in it, each closed one until one was refused.
    auto another = [](const std::atomic<int>& count) {
        const int before = count.load();
        const auto until = std::chrono::steady_clock::now() + parlo_test::kWait;
        // The time limit keeps the test from hanging if the capture thread makes no more progress;
        // the result is then false and the check on it fails.
        while (count.load() == before && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return count.load() > before;
    };
    // Until the capture thread is joined, only EXPECT is used here. An ASSERT would return from
    // the test and destroy a running std::thread, which ends the whole process.
    for (int cycle = 0; cycle < 4; ++cycle) {
        EXPECT_TRUE(another(rendered)) << cycle;
        // close and open each come from a new thread, so the pipeline meets three different
        // threads in a cycle, one of them rendering all the while.
        std::thread([&] { beauty.close(); }).join();
        EXPECT_TRUE(another(refused)) << cycle;
        std::thread([&] { EXPECT_TRUE(beauty.open(64, 48, nullptr, "bgr")); }).join();
    }
    EXPECT_TRUE(another(rendered));
    // The flag has to be set before the join, since the capture loop has no other way to end.
    stop.store(true);
    capture.join();
    EXPECT_GT(rendered.load(), 0);
    EXPECT_GT(refused.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(BeautyPipeline, TwoPipelinesShareGlfwAndRenderSideBySide) {
    // The pointer lets the test destroy this pipeline while the second is still open; as a plain
    // local it would live until the end of the test.
    auto first = std::make_unique<BeautyOpenGL>(BeautyLogCapture::sink);
    BeautyOpenGL second(BeautyLogCapture::sink);
    ASSERT_TRUE(first->open(64, 48, nullptr, "bgr"));
    ASSERT_TRUE(second.open(kWidth, kHeight, nullptr, "bgr"));

    const cv::Mat small = portrait_bgr(64, 48);
    const cv::Mat large = portrait_bgr(kWidth, kHeight);
    const cv::Mat small_expected = BeautyReference::camera_chain_bgr(small, 0.6f, kCameraSharpness);
    const cv::Mat large_expected = BeautyReference::camera_chain_bgr(large, 0.6f, kCameraSharpness);
    std::atomic<int> wrong{0};
    // The two runs use different sizes and pictures, so a result drawn in the wrong context or
    // read from the wrong buffer cannot match its reference.
    auto run = [&](BeautyOpenGL& beauty, const cv::Mat& source, const cv::Mat& expected) {
        for (int frame = 0; frame < 6; ++frame) {
            cv::Mat picture = source.clone();
            // A failed render counts as wrong without comparing the pictures, because the second
            // condition is evaluated only after a success.
            if (!render_packed(beauty, picture, camera_params(0.6f)) ||
                max_difference(picture, expected) > kChainTolerance) {
                ++wrong;
            }
        }
    };
    std::thread a([&] { run(*first, small, small_expected); });
    std::thread b([&] { run(second, large, large_expected); });
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);

    // Destroying one leaves GLFW to the other.
    first.reset();
    cv::Mat picture = large.clone();
    ASSERT_TRUE(render_packed(second, picture, camera_params(0.6f)));
    EXPECT_LE(max_difference(picture, large_expected), kChainTolerance);
    // The first pipeline is already gone, so this closes the last one open and the next open finds
    // no other user of GLFW.
    second.close();
    // And after the last one GLFW starts again.
    BeautyOpenGL third(BeautyLogCapture::sink);
    EXPECT_TRUE(third.open(64, 48, nullptr, "bgr"));
}

TEST_F(BeautyPipeline, CameraChainMatchesTheReference) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(kWidth, kHeight, nullptr, "bgr"));
    // The third picture is transposed to 120 x 160. It follows two pictures of 160 x 120 in each
    // round, so the pipeline also has to resize there and back between frames.
    const std::vector<cv::Mat> pictures = {portrait_bgr(kWidth, kHeight), BeautyTestPictures::ramps(kWidth, kHeight),
                                           portrait_bgr(kWidth, kHeight).t()};
    for (float degree : {0.6f, 1.0f, 0.3f}) {
        for (size_t i = 0; i < pictures.size(); ++i) {
            cv::Mat picture = pictures[i].clone();
            ASSERT_TRUE(render_packed(beauty, picture, camera_params(degree))) << "picture " << i;
            // The reference starts from the untouched source, since picture has been overwritten
            // by render.
            const cv::Mat expected = BeautyReference::camera_chain_bgr(pictures[i], degree, kCameraSharpness);
            EXPECT_LE(max_difference(picture, expected), kChainTolerance) << "degree " << degree << " picture " << i;
        }
    }
}

TEST_F(BeautyPipeline, BlackStaysBlackThroughTheChain) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(64, 48, nullptr, "bgr"));
    for (float degree : {0.6f, 1.0f}) {
        // cv::Mat takes rows before columns, so 48, 64 is the 64 x 48 picture that was opened.
        cv::Mat picture = cv::Mat::zeros(48, 64, CV_8UC3);
        ASSERT_TRUE(render_packed(beauty, picture, camera_params(degree)));
        // countNonZero accepts one channel only, so the picture is viewed as 48 rows of 192 single
        // bytes. The check is exact: no tolerance is granted on black.
        EXPECT_EQ(cv::countNonZero(picture.reshape(1)), 0) << "degree " << degree;
    }
}

TEST_F(BeautyPipeline, EachStageAloneMatchesTheReference) {
    struct Case {
        uint32_t type;
        float value;
    };
    // Sharpening is also tried with a negative and a very large value. The reference gets the same
    // raw numbers, so both sides must treat such values alike.
    const Case cases[] = {{0, 0.6f}, {0, 1.0f}, {1, 0.6f}, {1, 1.0f}, {2, 0.2f}, {2, -0.5f}, {2, 9.0f}};
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    // With "rgb" the pictures already have the channel order of the reference functions, so no
    // swap is needed around a single stage.
    ASSERT_TRUE(beauty.open(kWidth, kHeight, nullptr, "rgb"));
    for (const cv::Mat& source :
         {BeautyTestPictures::portrait(kWidth, kHeight), BeautyTestPictures::ramps(kWidth, kHeight)}) {
        for (const Case& c : cases) {
            cv::Mat picture = source.clone();
            ASSERT_TRUE(render_packed(beauty, picture, {{c.type, c.value}}));
            // The type picks the reference: 0 is skin, 1 is buffing and 2, the one left, is
            // sharpen.
            const cv::Mat expected = c.type == 0   ? BeautyReference::skin(source, c.value)
                                     : c.type == 1 ? BeautyReference::buffing(source, c.value)
                                                   : BeautyReference::sharpen(source, c.value);
            EXPECT_LE(max_difference(picture, expected), kStageTolerance) << "stage " << c.type << " at " << c.value;
        }
    }
}

TEST_F(BeautyPipeline, ATypeListedTwiceRunsTwice) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(kWidth, kHeight, nullptr, "rgb"));
    const cv::Mat source = BeautyTestPictures::portrait(kWidth, kHeight);
    cv::Mat picture = source.clone();
    // The list works as a sequence and not as a set of values by type: the second entry must
    // neither replace the first nor be skipped.
    ASSERT_TRUE(render_packed(beauty, picture, {{2, 0.3f}, {2, 0.3f}}));
    const cv::Mat twice = BeautyReference::sharpen(BeautyReference::sharpen(source, 0.3f), 0.3f);
    EXPECT_LE(max_difference(picture, twice), kChainTolerance);
    // Two passes must lie clearly away from one pass, or the comparison above could also accept a
    // pipeline that ran the stage once.
    EXPECT_GT(max_difference(picture, BeautyReference::sharpen(source, 0.3f)), 5.0);
}

TEST_F(BeautyPipeline, SmoothingLeavesLowBlueAlone) {
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(kWidth, kHeight, nullptr, "rgb"));
    const cv::Mat low = BeautyTestPictures::low_blue(kWidth, kHeight, 51);
    cv::Mat picture = low.clone();
    ASSERT_TRUE(render_packed(beauty, picture, {{1, 1.0f}}));
    // The result must equal the input exactly, although the stage runs at the full degree of 1.
    EXPECT_EQ(max_difference(picture, low), 0.0);
    // Bright enough blue is smoothed.
    const cv::Mat face = BeautyTestPictures::portrait(kWidth, kHeight);
    picture = face.clone();
    ASSERT_TRUE(render_packed(beauty, picture, {{1, 1.0f}}));
    // The same stage and degree must change the portrait; otherwise the check above would also
    // pass with a stage that does nothing.
    EXPECT_GT(max_difference(picture, face), 5.0);
}

// A picture for the developer to look at: the portrait before and after the camera's chain at 0.6,
// side by side, in the build folder.
TEST_F(BeautyPipeline, PortraitBeforeAndAfterForTheEye) {
    constexpr int kLookWidth = 640, kLookHeight = 480;
    BeautyOpenGL beauty(BeautyLogCapture::sink);
    ASSERT_TRUE(beauty.open(kLookWidth, kLookHeight, nullptr, "bgr"));
    const cv::Mat before = portrait_bgr(kLookWidth, kLookHeight);
    cv::Mat after = before.clone();
    ASSERT_TRUE(render_packed(beauty, after, camera_params(0.6f)));
    EXPECT_LE(max_difference(after, BeautyReference::camera_chain_bgr(before, 0.6f, kCameraSharpness)),
              kChainTolerance);
    // Whitening brightens the face.
    const cv::Rect face(kLookWidth * 2 / 5, kLookHeight * 11 / 20, kLookWidth / 5, kLookHeight / 20);
    // Index 2 is red in a BGR picture. The area starts at x = 256, y = 264 and is 128 x 24 pixels;
    // its sizes multiply before they divide, because 11 / 20 alone would be 0 in integers.
    EXPECT_GT(cv::mean(after(face))[2], cv::mean(before(face))[2] + 5.0);

    cv::Mat side_by_side;
    // The PNG writer expects RGB, so both halves are swapped back before they are joined into one
    // picture of 1280 x 480.
    cv::hconcat(BeautyReference::swap_red_blue(before), BeautyReference::swap_red_blue(after), side_by_side);
    const std::string folder = std::string(SKYVANE_TEST_BINARY_DIR) + "/parlo-beauty";
    // The result is not checked because the folder may be there from an earlier run; if it could
    // not be made, writing the picture fails below.
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/portrait_before_after.png";
    // stbi_write_png returns 0 on failure. The step tells it the bytes from one row to the next,
    // here 1280 * 3 = 3840.
    ASSERT_NE(stbi_write_png(path.c_str(), side_by_side.cols, side_by_side.rows, 3, side_by_side.data,
                             static_cast<int>(side_by_side.step)),
              0)
        << path;
}

}  // namespace
