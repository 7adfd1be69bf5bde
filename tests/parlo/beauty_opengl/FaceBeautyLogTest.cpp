// The face-beauty log hook.
#include <gtest/gtest.h>

#include <string>

#include "BeautyLogCapture.h"
#include "beauty_opengl/BeautyOpenGL.h"
#include "beauty_opengl/FaceBeautyLog.h"

using FaceBeauty::LogLevel;

namespace {

// Holds only the latest text, since each call to the sink overwrites it.
std::string g_other;
void other_sink(LogLevel, const char* text) { g_other = text; }

class FaceBeautyLog : public ::testing::Test {
protected:
    // Both stores outlive a test, so they are emptied first; a line left by an earlier test would
    // spoil the counts and comparisons.
    void SetUp() override {
        BeautyLogCapture::clear();
        g_other.clear();
    }
    // The hook is global and would otherwise stay installed for whatever test runs next.
    void TearDown() override { FaceBeauty::set_log_func(nullptr); }
};

TEST_F(FaceBeautyLog, NothingWithoutAHook) {
    FaceBeauty::set_log_func(nullptr);
    FaceBeauty::Info("x=%d", 1);
    FaceBeauty::call_log_func(LogLevel::Error, "text");
    EXPECT_TRUE(BeautyLogCapture::lines().empty());
}

TEST_F(FaceBeautyLog, LevelsFormattingAndTheCut) {
    FaceBeauty::set_log_func(BeautyLogCapture::sink);
    FaceBeauty::Debug("a=%d", 1);
    FaceBeauty::Info("glfw version: %s", "3.3.8");
    FaceBeauty::Warning("It's been opened!");
    FaceBeauty::Error("Size error: %d, %d", 0, 480);
    // call_log_func takes finished text, so the %d must come through unformatted.
    FaceBeauty::call_log_func(LogLevel::Info, "as is %d");
    // A null text and a null format add no line, so the eight calls here leave six.
    FaceBeauty::call_log_func(LogLevel::Info, static_cast<const char*>(nullptr));
    FaceBeauty::Error(nullptr);
    const std::string big(5000, 'x');
    FaceBeauty::Info("%s", big.c_str());
    const auto lines = BeautyLogCapture::lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], BeautyLogCapture::Line(LogLevel::Debug, "a=1"));
    EXPECT_EQ(lines[1], BeautyLogCapture::Line(LogLevel::Info, "glfw version: 3.3.8"));
    EXPECT_EQ(lines[2], BeautyLogCapture::Line(LogLevel::Warning, "It's been opened!"));
    EXPECT_EQ(lines[3], BeautyLogCapture::Line(LogLevel::Error, "Size error: 0, 480"));
    EXPECT_EQ(lines[4], BeautyLogCapture::Line(LogLevel::Info, "as is %d"));
    // Of the 5000 characters the first 4095 are kept and the other 905 dropped.
    EXPECT_EQ(lines[5].second, std::string(4095, 'x'));
}

TEST_F(FaceBeautyLog, EachPipelineInstallsItsHookAndTheLastWins) {
    FaceBeauty::BeautyOpenGL first(BeautyLogCapture::sink);
    FaceBeauty::Info("one");
    // The first pipeline is still alive here, yet its sink gets nothing more: there is one hook
    // for all, and the later constructor replaces it.
    FaceBeauty::BeautyOpenGL second(other_sink);
    FaceBeauty::Info("two");
    EXPECT_EQ(BeautyLogCapture::count("one"), 1);
    EXPECT_EQ(BeautyLogCapture::count("two"), 0);
    EXPECT_EQ(g_other, "two");
}

}  // namespace
