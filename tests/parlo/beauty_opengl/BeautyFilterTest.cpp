// The face-beauty stages one by one, each drawn in a context of the test's own and compared with the
// CPU reference of its formula.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <memory>
#include <string>
#include <vector>

#include "Base/Base64.h"
#include "BeautyLogCapture.h"
#include "BeautyReference.h"
#include "BeautyTestPictures.h"
#include "GlTestContext.h"
#include "beauty_opengl/BeautyFilterAdjust.h"
#include "beauty_opengl/BeautyFilterBlur.h"
#include "beauty_opengl/BeautyFilterGuassBlur.h"
#include "beauty_opengl/BeautyFilterHighpass.h"
#include "beauty_opengl/BeautyFilterSharpen.h"
#include "beauty_opengl/BeautyFilterSkin.h"
#include "beauty_opengl/BeautyLookupImages.h"
#include "beauty_opengl/BeautyShaders.h"
#include "beauty_opengl/TransFilterBGRToRGB.h"
#include "beauty_opengl/TransFilterRGBToYUV.h"
#include "beauty_opengl/TransFilterYUVToRGB.h"

using FaceBeauty::LogLevel;
using FaceBeauty::shader_source;
using FaceBeauty::ShaderId;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;
constexpr double kPassTolerance = BeautyReference::kPassTolerance;
constexpr double kStageTolerance = BeautyReference::kStageTolerance;
constexpr double kChromaTolerance = BeautyReference::kChromaTolerance;
constexpr auto max_difference = &BeautyReference::max_difference;

class BeautyFilters : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context_.ok()) << "no GL 3.3 context: the display tests run under Xvfb";
        FaceBeauty::set_log_func(BeautyLogCapture::sink);
        BeautyLogCapture::clear();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        OpenglFilter::build_quad(quad_, false, false);
    }
    void TearDown() override {
        for (GLuint texture : textures_) glDeleteTextures(1, &texture);
        OpenglFilter::destroy_quad(quad_);
        FaceBeauty::set_log_func(nullptr);
    }

    GLuint upload(const cv::Mat& picture) {
        const bool single = picture.channels() == 1;
        GLuint texture = OpenglFilter::create_texture(single ? GL_R8 : GL_RGB8, single ? GL_RED : GL_RGB, picture.cols,
                                                      picture.rows);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.cols, picture.rows, single ? GL_RED : GL_RGB, GL_UNSIGNED_BYTE,
                        picture.data);
        glBindTexture(GL_TEXTURE_2D, 0);
        textures_.push_back(texture);
        return texture;
    }

    static cv::Mat read(GLuint texture, int width, int height) {
        cv::Mat picture(height, width, CV_8UC3);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, picture.data);
        glBindTexture(GL_TEXTURE_2D, 0);
        return picture;
    }

    // Draws `filter` on `input` and reads its output back.
    cv::Mat draw(OpenglFilter& filter, const cv::Mat& input) {
        const GLuint out = filter.draw(upload(input), input.cols, input.rows);
        EXPECT_FALSE(filter.take_error());
        return read(out, input.cols, input.rows);
    }

    GlTestContext context_;
    OpenglQuad quad_;
    std::vector<GLuint> textures_;
};

TEST_F(BeautyFilters, ConvertersMatchTheirFormulas) {
    const cv::Mat ramps = BeautyTestPictures::ramps(kWidth, kHeight);
    TransFilterBGRToRGB swap(kWidth, kHeight, quad_);
    ASSERT_TRUE(swap.is_opened());
    EXPECT_EQ(max_difference(draw(swap, ramps), BeautyReference::swap_red_blue(ramps)), 0.0);

    TransFilterRGBToYUV to_yuv(kWidth, kHeight, quad_);
    ASSERT_TRUE(to_yuv.is_opened());
    const cv::Mat portrait = BeautyTestPictures::portrait(kWidth, kHeight);
    EXPECT_LE(max_difference(draw(to_yuv, portrait), BeautyReference::rgb_to_yuv(portrait)), kPassTolerance);

    // Odd sizes give chroma planes of (n + 1) / 2, read between their texel centres.
    for (const cv::Size size : {cv::Size(kWidth, kHeight), cv::Size(33, 17)}) {
        cv::Mat y(size, CV_8UC1), u((size.height + 1) / 2, (size.width + 1) / 2, CV_8UC1), v(u.size(), CV_8UC1);
        const cv::Mat source = BeautyReference::rgb_to_yuv(BeautyTestPictures::portrait(size.width, size.height));
        for (int row = 0; row < size.height; ++row) {
            for (int column = 0; column < size.width; ++column) {
                y.at<uint8_t>(row, column) = source.at<cv::Vec3b>(row, column)[0];
                u.at<uint8_t>(row / 2, column / 2) = source.at<cv::Vec3b>(row, column)[1];
                v.at<uint8_t>(row / 2, column / 2) = source.at<cv::Vec3b>(row, column)[2];
            }
        }
        TransFilterYUVToRGB to_rgb(size.width, size.height, quad_);
        ASSERT_TRUE(to_rgb.is_opened());
        to_rgb.set_uv_textures(upload(u), upload(v));
        const GLuint out = to_rgb.draw(upload(y), size.width, size.height);
        EXPECT_LE(max_difference(read(out, size.width, size.height), BeautyReference::yuv_to_rgb(y, u, v)),
                  kChromaTolerance)
            << size;
    }
}

TEST_F(BeautyFilters, BlurPassesAreBoxAverages) {
    const cv::Mat portrait = BeautyTestPictures::portrait(kWidth, kHeight);
    for (int radius : {5, 2}) {
        for (bool vertical : {true, false}) {
            BeautyFilterGuassBlur pass(kWidth, kHeight, quad_, radius, vertical);
            ASSERT_TRUE(pass.is_opened());
            EXPECT_LE(max_difference(draw(pass, portrait), BeautyReference::box_pass(portrait, radius, vertical)),
                      kPassTolerance)
                << "radius " << radius << (vertical ? " vertical" : " horizontal");
        }
        BeautyFilterBlur blur(kWidth, kHeight, quad_, radius);
        ASSERT_TRUE(blur.is_opened());
        EXPECT_LE(max_difference(draw(blur, portrait), BeautyReference::blur(portrait, radius)), kPassTolerance);
    }
    // Only the two radii have shaders.
    BeautyFilterBlur unsupported(kWidth, kHeight, quad_, 3);
    EXPECT_FALSE(unsupported.is_opened());
    EXPECT_FALSE(BeautyLogCapture::find_prefix("init_shader fragment error! ").second.empty());
}

TEST_F(BeautyFilters, HighpassAndAdjustMatchTheirFormulas) {
    const cv::Mat source = BeautyTestPictures::portrait(kWidth, kHeight);
    const cv::Mat blurred = BeautyReference::blur(source, 5);
    BeautyFilterHighpass highpass(kWidth, kHeight, quad_);
    ASSERT_TRUE(highpass.is_opened());
    highpass.set_blur_texture(upload(blurred));
    const cv::Mat detail = draw(highpass, source);
    EXPECT_LE(max_difference(detail, BeautyReference::highpass(source, blurred)), kPassTolerance);

    const cv::Mat detail_blurred = BeautyReference::blur(BeautyReference::highpass(source, blurred), 2);
    BeautyFilterAdjust adjust(kWidth, kHeight, quad_);
    ASSERT_TRUE(adjust.is_opened());
    for (float intensity : {0.6f, 1.0f}) {
        adjust.set_blur_texture(upload(blurred));
        adjust.set_highpass_blur_texture(upload(detail_blurred));
        adjust.set_intensity(intensity);
        EXPECT_LE(
            max_difference(draw(adjust, source), BeautyReference::adjust(source, blurred, detail_blurred, intensity)),
            kPassTolerance);
    }

    // Where the lower of the two blues is at most 0.2 the source comes through unchanged, even at full
    // intensity and with no detail at all.
    const cv::Mat low = BeautyTestPictures::low_blue(kWidth, kHeight, 51);
    adjust.set_blur_texture(upload(BeautyReference::blur(low, 5)));
    adjust.set_highpass_blur_texture(upload(cv::Mat::zeros(kHeight, kWidth, CV_8UC3)));
    adjust.set_intensity(1.0f);
    EXPECT_EQ(max_difference(draw(adjust, low), low), 0.0);
    // A bright source over a low-blue blur is held back by the blur's blue.
    cv::Mat bright(kHeight, kWidth, CV_8UC3, cv::Scalar(200, 180, 200));
    adjust.set_blur_texture(upload(low));
    EXPECT_EQ(max_difference(draw(adjust, bright), bright), 0.0);
}

TEST_F(BeautyFilters, SharpenRules) {
    const cv::Mat portrait = BeautyTestPictures::portrait(kWidth, kHeight);
    BeautyFilterSharpen sharpen(kWidth, kHeight, quad_);
    ASSERT_TRUE(sharpen.is_opened());
    EXPECT_FLOAT_EQ(sharpen.sharpness(), 0.2f);
    EXPECT_LE(max_difference(draw(sharpen, portrait), BeautyReference::sharpen(portrait, 0.2f)), kPassTolerance);

    sharpen.set_sharpness(0.0f);
    EXPECT_EQ(max_difference(draw(sharpen, portrait), portrait), 0.0);

    sharpen.set_sharpness(4.0f);
    const cv::Mat at_four = draw(sharpen, portrait);
    sharpen.set_sharpness(9.0f);
    EXPECT_EQ(max_difference(draw(sharpen, portrait), at_four), 0.0);
    sharpen.set_sharpness(-9.0f);
    EXPECT_LE(max_difference(draw(sharpen, portrait), BeautyReference::sharpen(portrait, -4.0f)), kPassTolerance);
}

TEST_F(BeautyFilters, SkinWithAlphaZeroStillAppliesLevelsAndTheToneCurve) {
    const cv::Mat ramps = BeautyTestPictures::ramps(kWidth, kHeight);
    BeautyFilterSkin skin(kWidth, kHeight, quad_);
    ASSERT_TRUE(skin.is_opened());
    EXPECT_FLOAT_EQ(skin.alpha(), 0.6f);
    skin.set_alpha(0.0f);
    const cv::Mat toned = draw(skin, ramps);
    EXPECT_LE(max_difference(toned, BeautyReference::skin(ramps, 0.0f)), kPassTolerance);
    EXPECT_GT(max_difference(toned, ramps), 5.0);

    // Levels and curve alone, worked by hand for a few values: 5 and below are black, 250 and up white,
    // 128 -> (128 - 5) * 255 / 245 = 128.02 -> curve 133.
    cv::Mat steps(1, 5, CV_8UC3);
    const uint8_t inputs[5] = {0, 5, 128, 250, 255};
    for (int i = 0; i < 5; ++i) steps.at<cv::Vec3b>(0, i) = cv::Vec3b(inputs[i], inputs[i], inputs[i]);
    BeautyFilterSkin small(5, 1, quad_);
    small.set_alpha(0.0f);
    const cv::Mat out = draw(small, steps);
    const int expected[5] = {0, 0, 133, 255, 255};
    for (int i = 0; i < 5; ++i) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out.at<cv::Vec3b>(0, i)[c], expected[i], 1.0) << "input " << int(inputs[i]);
    }

    for (float alpha : {0.6f, 1.0f}) {
        skin.set_alpha(alpha);
        for (const cv::Mat& picture : {ramps, BeautyTestPictures::portrait(kWidth, kHeight)}) {
            EXPECT_LE(max_difference(draw(skin, picture), BeautyReference::skin(picture, alpha)), kStageTolerance)
                << "alpha " << alpha;
        }
    }
}

TEST_F(BeautyFilters, AnInactiveStageReturnsItsInputWithoutDrawing) {
    const cv::Mat portrait = BeautyTestPictures::portrait(kWidth, kHeight);
    BeautyFilterSharpen sharpen(kWidth, kHeight, quad_);
    ASSERT_TRUE(sharpen.is_active());
    const cv::Mat first = draw(sharpen, portrait);

    // A framebuffer and program of the caller's that an inactive stage must leave bound.
    GLuint marker_texture = OpenglFilter::create_texture(GL_RGB8, GL_RGB, 4, 4);
    textures_.push_back(marker_texture);
    GLuint marker = 0;
    glGenFramebuffers(1, &marker);
    glBindFramebuffer(GL_FRAMEBUFFER, marker);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, marker_texture, 0);

    sharpen.set_active(false);
    const GLuint input = upload(BeautyTestPictures::ramps(kWidth, kHeight));
    EXPECT_EQ(sharpen.draw(input, kWidth, kHeight), input);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), marker);
    // Its output still holds the earlier picture.
    EXPECT_EQ(max_difference(read(sharpen.output_texture(), kWidth, kHeight), first), 0.0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &marker);

    // The composites too.
    BeautyFilterBlur blur(kWidth, kHeight, quad_, 5);
    blur.set_active(false);
    EXPECT_EQ(blur.draw(input, kWidth, kHeight), input);
}

// A stage whose uniforms provoke a GL error.
class FailingFilter : public OpenglFilter {
public:
    explicit FailingFilter(const OpenglQuad& quad)
        : OpenglFilter(8, 8, quad, shader_source(ShaderId::Vertex), shader_source(ShaderId::BgrToRgb)) {}
    void set_uniforms(GLuint input_texture) override {
        bind_input(0, input_texture, "inputTexture");
        glActiveTexture(GL_TEXTURE0 + 100000);  // GL_INVALID_ENUM
    }
};

TEST_F(BeautyFilters, AGlErrorReturnsTheInputAndIsReportedOnce) {
    FailingFilter failing(quad_);
    ASSERT_TRUE(failing.is_opened());
    const GLuint input = upload(cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)));
    EXPECT_EQ(failing.draw(input, 8, 8), input);
    EXPECT_TRUE(failing.take_error());
    EXPECT_FALSE(failing.take_error());
    EXPECT_TRUE(OpenglFilter::no_gl_error());
}

TEST_F(BeautyFilters, AStageThatDoesNotBuildIsNotOpened) {
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* prefix;
    };
    const char* broken = "#version 330 core\nvoid main() { not glsl }\n";
    // Compiles, but has no main: the link fails.
    const char* unlinkable = "#version 330 core\nout vec4 fragColor;\nvoid helper() { fragColor = vec4(1.0); }\n";
    const Case cases[] = {
        {broken, shader_source(ShaderId::BgrToRgb), "init_shader veretx error, "},
        {shader_source(ShaderId::Vertex), broken, "init_shader fragment error! "},
        {shader_source(ShaderId::Vertex), nullptr, "init_shader fragment error! no source"},
        {shader_source(ShaderId::Vertex), unlinkable, "init_shader program error! "},
    };
    const GLuint input = upload(BeautyTestPictures::ramps(16, 16));
    for (const Case& c : cases) {
        BeautyLogCapture::clear();
        class Plain : public OpenglFilter {
        public:
            Plain(const OpenglQuad& quad, const char* v, const char* f) : OpenglFilter(16, 16, quad, v, f) {}
            void set_uniforms(GLuint) override {}
        } filter(quad_, c.vertex, c.fragment);
        EXPECT_FALSE(filter.is_opened()) << c.prefix;
        EXPECT_FALSE(filter.is_active()) << c.prefix;
        EXPECT_EQ(filter.draw(input, 16, 16), input);
        const auto line = BeautyLogCapture::find_prefix(c.prefix);
        EXPECT_EQ(line.first, LogLevel::Error) << BeautyLogCapture::dump();
        EXPECT_FALSE(line.second.empty()) << c.prefix << "\n" << BeautyLogCapture::dump();
    }

    // A framebuffer that cannot be completed (an empty colour texture) leaves the stage unopened too.
    BeautyLogCapture::clear();
    TransFilterBGRToRGB empty(0, 0, quad_);
    EXPECT_FALSE(empty.is_opened());
    EXPECT_EQ(BeautyLogCapture::count("init_frame_buffer error!"), 1) << BeautyLogCapture::dump();
    EXPECT_EQ(empty.draw(input, 16, 16), input);
    EXPECT_TRUE(OpenglFilter::no_gl_error());
}

TEST_F(BeautyFilters, LookupTexturesLoadByTheirChannelCount) {
    const GLuint gray = BeautyFilterSkin::load_texture(FaceBeauty::kGrayCurvePngBase64);
    const GLuint cube = BeautyFilterSkin::load_texture(FaceBeauty::kLookupCubePngBase64);
    EXPECT_NE(gray, 0u);
    EXPECT_NE(cube, 0u);
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, cube);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    glDeleteTextures(1, &gray);
    glDeleteTextures(1, &cube);

    // Text that is no PNG: no texture, and the line names the texture id and the text.
    BeautyLogCapture::clear();
    EXPECT_EQ(BeautyFilterSkin::load_texture("bm90IGEgcG5n"), 0u);
    const auto line = BeautyLogCapture::find_prefix("load_texture error!, ");
    EXPECT_EQ(line.first, LogLevel::Error);
    EXPECT_NE(line.second.find(", bm90IGEgcG5n"), std::string::npos) << line.second;

    // A grey-and-alpha PNG has no matching upload format: it arrives as RGB with the grey in each channel.
    const unsigned char grey_alpha[2 * 2 * 2] = {10, 255, 20, 255, 30, 128, 40, 0};
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    ASSERT_NE(stbi_write_png_to_func(append, &png, 2, 2, 2, grey_alpha, 2 * 2), 0);
    const std::string text = Base::Base64::encode(png);
    const GLuint two_channel = BeautyFilterSkin::load_texture(text.c_str());
    ASSERT_NE(two_channel, 0u);
    const cv::Mat pixels = read(two_channel, 2, 2);
    glDeleteTextures(1, &two_channel);
    const uint8_t greys[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pixels.at<cv::Vec3b>(i / 2, i % 2), cv::Vec3b(greys[i], greys[i], greys[i])) << i;
    }
}

}  // namespace
