// The session facade's video in the test process, over the synthetic camera: camera choice, the preview
// and the camera recorder excluding each other, the recorder's size bound, the screen recorder's refusals,
// the players, the filters, the beauty and mirror switches, and the video channel's key-frame requests and
// bandwidth suggestions reaching the recorder of their picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "EventLines.h"
#include "ZoneFrame.h"
#include "ZoneFrameTestAccess.h"
#include "api_vch.h"
#include "object/CVideoDeviceCamera.h"
#include "object/VideoRecorder.h"
#include "object/camera/CaptureTypes.h"

using Parlo::WBZoneFrame;
using Access = Parlo::WBZoneFrameTestAccess;

namespace {

std::mutex g_mutex;
std::vector<std::string> g_logs;

void collectLog(Parlo::SdkLogLevel level, const char* text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_logs.push_back(std::to_string(int(level)) + ' ' + text);
}

size_t logsWith(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return size_t(std::count_if(g_logs.begin(), g_logs.end(),
                                [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

using parlo_test::waitUntil;

// Counts the pictures of each index.
class LocalCounter : public Parlo::ILocalVideoFilter {
public:
    void on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) override {
        ++count[pic & 1];
        width = frame.width;
    }
    std::atomic<int> count[2] = {{0}, {0}};
    std::atomic<uint32_t> width{0};
};

// A recorder's clock that moves only as its encode thread sleeps (each sleep advances it by its length):
// the recorder's one-second rate check comes after a known stretch of its own polling, however the
// machine runs.
class RecorderClock {
public:
    explicit RecorderClock(Parlo::VideoRecorder* recorder) {
        recorder->SetClock([this] { return ms_.load(); },
                           [this](unsigned int ms) {
                               std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                               ms_ += ms;
                           });
    }
    uint64_t ms() const { return ms_.load(); }

private:
    std::atomic<uint64_t> ms_{1000000};
};

class ZoneFrameVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SKYVANE_CAMERA", "synthetic", 1);
        // Without a display the beauty module never opens, whatever X server the run has.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_logs.clear();
        }
        frame_ = static_cast<WBZoneFrame*>(Parlo::create_zone_frame());
        ASSERT_EQ(frame_->init(&sink_, collectLog, &sink_, Parlo::kZoneFrameEnvTest, &sink_, ""), 0);
        // The beauty filters need a display; these tests look at the pipeline around them.
        frame_->set_face_beauty_enabled(false);
    }
    void TearDown() override {
        Access::reset(*frame_);
        frame_->destroy();
        Parlo::destroy_zone_frame();
    }

    zoneframe_test::EventLines sink_{[](std::string) {}};
    WBZoneFrame* frame_ = nullptr;
};

TEST_F(ZoneFrameVideoTest, InitChoosesTheFirstCameraAndNamesAreMatchedWhole) {
    ASSERT_EQ(frame_->get_video_dev_count(), 1);
    char name[128];
    std::memset(name, 'x', sizeof(name));
    ASSERT_EQ(frame_->get_video_dev_name(0, name), 0);
    EXPECT_STREQ(name, ParloCapture::kTestPatternName);
    EXPECT_EQ(frame_->get_video_dev_name(1, name), -1);
    EXPECT_EQ(frame_->get_video_dev_name(0, nullptr), -1);
    EXPECT_EQ(frame_->get_curr_use_camera(), ParloCapture::kTestPatternName);
    EXPECT_EQ(Access::cameraDevice(*frame_)->GetDevUniqueId(), ParloCapture::kTestPatternUniqueId);

    const std::string full = ParloCapture::kTestPatternName;
    EXPECT_EQ(frame_->set_video_device(full.c_str(), 7), -1);  // only a prefix of the name
    EXPECT_EQ(frame_->set_video_device("Other camera", 12), -1);
    EXPECT_EQ(frame_->set_video_device(nullptr, 5), -1);
    EXPECT_EQ(frame_->set_video_device(full.c_str(), 0), -1);
    EXPECT_EQ(frame_->set_video_device(full.c_str(), static_cast<unsigned>(full.size())), 0);
    // A longer buffer than the name: the name ends at its zero byte.
    EXPECT_EQ(frame_->set_video_device(full.c_str(), static_cast<unsigned>(full.size() + 1)), 0);
}

TEST_F(ZoneFrameVideoTest, WithoutDevicesEveryCallAnswersAndNothingStarts) {
    Access::dropVideoDevices(*frame_);
    char name[128] = {};
    EXPECT_EQ(frame_->get_video_dev_count(), -1);
    EXPECT_EQ(frame_->get_video_dev_name(0, name), -1);
    EXPECT_EQ(frame_->set_video_device("cam", 3), -1);
    EXPECT_EQ(frame_->start_video_view(), -1);
    EXPECT_EQ(logsWith("start_video_view: video input dev is null"), 1u);
    Parlo::Rect rect{0, 0, 1920, 1080};
    EXPECT_EQ(frame_->start_camera_recorder(rect), -1);
    EXPECT_EQ(logsWith("start_camera_recorder: video_device_opened=0, video_recorder_opened=0, video_device_num=-1"),
              1u);
    EXPECT_FALSE(Access::cameraRecorder(*frame_)->IsOpened());
    EXPECT_EQ(frame_->change_camera_recorder_res(rect), -1);
    EXPECT_EQ(frame_->start_screen_recorder(rect), -1);
    EXPECT_EQ(logsWith("start_screen_recorder: not support screen recorder"), 1u);
    frame_->stop_video_view();
    frame_->stop_video_recorders();
    // The switches answer as a camera would by default, and setting them is harmless.
    frame_->set_face_mirror_enabled(false);
    frame_->set_face_beauty_enabled(false);
    frame_->set_face_beauty_degree(0.3f);
    EXPECT_TRUE(frame_->is_face_mirror_enabled());
    EXPECT_TRUE(frame_->is_face_beauty_enabled());
    EXPECT_EQ(frame_->get_face_beauty_degree(), 0.0f);
    // Players need no device.
    EXPECT_EQ(frame_->start_video_player(20, 0), 0);
    frame_->stop_video_players();
}

TEST_F(ZoneFrameVideoTest, PreviewAndCameraRecorderExcludeEachOther) {
    LocalCounter local;
    ASSERT_EQ(frame_->add_local_video_filter(&local), 0);
    ASSERT_EQ(frame_->start_video_view(), 0);
    EXPECT_EQ(logsWith("start_video_view: succeed"), 1u);
    EXPECT_TRUE(Access::cameraPreview(*frame_));
    EXPECT_EQ(frame_->start_video_view(), -1);
    ASSERT_TRUE(waitUntil([&] { return local.count[0] >= 3; }));
    EXPECT_EQ(local.width.load(), 640u);

    // The recorder stops the preview and shows what it sends.
    Parlo::Rect big{0, 0, 1920, 1080};
    ASSERT_EQ(frame_->start_camera_recorder(big), 0);
    EXPECT_EQ(logsWith("stop_video_view: succeed"), 1u);
    EXPECT_FALSE(Access::cameraPreview(*frame_));
    EXPECT_EQ(logsWith("start_camera_recorder: succeed"), 1u);
    const Parlo::VideoCodecConfig config = Access::cameraRecorder(*frame_)->GetVideoCodecConfig();
    EXPECT_EQ(config.codec_type, 0u);
    EXPECT_EQ(config.frame_rate, 12);
    EXPECT_EQ(config.width, 640);
    EXPECT_EQ(config.height, 480);
    const int before = local.count[0];
    ASSERT_TRUE(waitUntil([&] { return local.count[0] >= before + 3; }));
    EXPECT_EQ(frame_->start_video_view(), -1);
    EXPECT_EQ(frame_->start_camera_recorder(big), -1);
    EXPECT_EQ(logsWith("start_camera_recorder: already recording"), 1u);

    // A new size is bounded by 640 x 480 too.
    EXPECT_EQ(frame_->change_camera_recorder_res(Parlo::Rect{0, 0, 320, 240}), 0);
    EXPECT_EQ(Access::cameraRecorder(*frame_)->GetVideoCodecConfig().width, 320);
    EXPECT_EQ(frame_->change_camera_recorder_res(big), 0);
    EXPECT_EQ(Access::cameraRecorder(*frame_)->GetVideoCodecConfig().width, 640);
    EXPECT_EQ(Access::cameraRecorder(*frame_)->GetVideoCodecConfig().height, 480);

    frame_->stop_camera_recorder();
    EXPECT_EQ(logsWith("stop_camera_recorder: succeed"), 1u);
    EXPECT_FALSE(Access::cameraRecorder(*frame_)->IsOpened());
    EXPECT_EQ(frame_->change_camera_recorder_res(big), -1);
    EXPECT_EQ(logsWith("change_camera_recorder_res: failed, camera is not recording"), 1u);
    // The camera closes on a thread of its own; then no picture of it reaches the facade any more: opened
    // again outside the facade, it shows two pictures to a filter of its own and none to the facade's.
    ASSERT_TRUE(waitUntil([&] { return !Access::cameraDevice(*frame_)->IsOpen(); }));
    const int after = local.count[0];
    LocalCounter direct;
    ASSERT_TRUE(Access::cameraDevice(*frame_)->AddFilter(&direct));
    ASSERT_TRUE(Access::cameraDevice(*frame_)->Open());
    ASSERT_TRUE(waitUntil([&] { return direct.count[0] >= 2; }));
    EXPECT_EQ(local.count[0], after);
    Access::cameraDevice(*frame_)->Close();
    Access::cameraDevice(*frame_)->RemoveFilter(&direct);
    EXPECT_EQ(frame_->remove_local_video_filter(&local), 0);
}

// The recorder closes the camera on a thread of its own; a preview started right after must not be
// closed by it.
TEST_F(ZoneFrameVideoTest, PreviewRightAfterTheRecorderStopsKeepsShowing) {
    LocalCounter local;
    ASSERT_EQ(frame_->add_local_video_filter(&local), 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(frame_->start_camera_recorder(Parlo::Rect{0, 0, 640, 480}), 0);
        ASSERT_TRUE(waitUntil([&] { return Access::cameraDevice(*frame_)->IsOpen(); }));
        frame_->stop_camera_recorder();
        ASSERT_EQ(frame_->start_video_view(), 0);
        // The recorder's own close of the camera is over: the camera stays open for the preview.
        Access::cameraRecorder(*frame_)->WaitForDeviceClose();
        EXPECT_TRUE(Access::cameraDevice(*frame_)->IsOpen()) << "round " << round;
        const int before = local.count[0];
        EXPECT_TRUE(waitUntil([&] { return local.count[0] >= before + 2; })) << "round " << round;
        frame_->stop_video_view();
    }
    EXPECT_EQ(frame_->remove_local_video_filter(&local), 0);
}

TEST_F(ZoneFrameVideoTest, CameraSwitchWhileRecordingReopensTheDevice) {
    ASSERT_EQ(frame_->start_camera_recorder(Parlo::Rect{0, 0, 640, 480}), 0);
    LocalCounter local;
    frame_->add_local_video_filter(&local);
    ASSERT_TRUE(waitUntil([&] { return local.count[0] >= 2; }));
    ASSERT_EQ(frame_->set_video_device(ParloCapture::kTestPatternName,
                                       static_cast<unsigned>(std::strlen(ParloCapture::kTestPatternName))),
              0);
    const int before = local.count[0];
    ASSERT_TRUE(waitUntil([&] { return local.count[0] >= before + 2; }));
    frame_->stop_video_recorders();
    frame_->remove_local_video_filter(&local);
}

TEST_F(ZoneFrameVideoTest, ScreenRecorderRefusesARegionItCannotCapture) {
    EXPECT_EQ(frame_->start_screen_recorder(Parlo::Rect{-1, 0, 320, 240}), -1);
    EXPECT_EQ(logsWith("start_screen_recorder: failed, video_device_opened=0, video_recorder_opened=0,"), 1u);
    EXPECT_FALSE(Access::screenRecorder(*frame_)->IsOpened());
    frame_->stop_screen_recorder();
    EXPECT_EQ(logsWith("stop_screen_recorder: succeed"), 0u);
}

TEST_F(ZoneFrameVideoTest, OnePlayerPerMemberAndPicture) {
    EXPECT_EQ(frame_->start_video_player(20, 0), 0);
    EXPECT_EQ(logsWith("start_video_player: succeed, uid=20, pic=0"), 1u);
    EXPECT_EQ(frame_->start_video_player(20, 0), -1);
    EXPECT_EQ(logsWith("start_video_player: uid already exist, uid=20 pic=0"), 1u);
    EXPECT_EQ(frame_->start_video_player(20, 1), 0);
    EXPECT_EQ(frame_->start_video_player(21, 0), 0);
    EXPECT_EQ(Access::players(*frame_), 3u);
    frame_->stop_video_player(20, 0);
    EXPECT_EQ(logsWith("stop_video_player, uid=20, pic=0"), 1u);
    frame_->stop_video_player(20, 0);  // gone already: nothing
    EXPECT_EQ(logsWith("stop_video_player, uid=20, pic=0"), 1u);
    EXPECT_EQ(Access::players(*frame_), 2u);
    frame_->stop_video_players();
    EXPECT_EQ(Access::players(*frame_), 0u);
    EXPECT_EQ(frame_->start_video_player(20, 0), 0);  // a stopped stream can be played again
}

TEST_F(ZoneFrameVideoTest, BeautyAndMirrorAreTheCamerasSwitches) {
    EXPECT_TRUE(frame_->is_face_mirror_enabled());  // the camera starts mirrored
    frame_->set_face_mirror_enabled(false);
    EXPECT_FALSE(frame_->is_face_mirror_enabled());
    EXPECT_FALSE(Access::cameraDevice(*frame_)->IsFaceMirrorEnabled());
    EXPECT_FALSE(frame_->is_face_beauty_enabled());  // switched off by the fixture
    frame_->set_face_beauty_enabled(true);
    EXPECT_TRUE(frame_->is_face_beauty_enabled());
    EXPECT_FLOAT_EQ(frame_->get_face_beauty_degree(), 0.6f);
    frame_->set_face_beauty_degree(0.25f);
    EXPECT_FLOAT_EQ(frame_->get_face_beauty_degree(), 0.25f);
    frame_->set_face_beauty_enabled(false);
}

TEST_F(ZoneFrameVideoTest, KeyFrameRequestsReachTheRecorderOfTheirPicture) {
    Parlo::VideoRecorder* camera = Access::cameraRecorder(*frame_);
    Parlo::VideoRecorder* screen = Access::screenRecorder(*frame_);
    EXPECT_EQ(camera->PictureIndex(), 0);
    EXPECT_EQ(screen->PictureIndex(), 1);
    frame_->on_vch_notify(VCH_EVT_KEY_FRAME, 2, 0);
    EXPECT_FALSE(camera->KeyFrameRequested());
    EXPECT_FALSE(screen->KeyFrameRequested());
    frame_->on_vch_notify(VCH_EVT_KEY_FRAME, 1, 0);
    EXPECT_FALSE(camera->KeyFrameRequested());
    EXPECT_TRUE(screen->KeyFrameRequested());
    frame_->on_vch_notify(VCH_EVT_KEY_FRAME, 0, 0);
    EXPECT_TRUE(camera->KeyFrameRequested());
}

TEST_F(ZoneFrameVideoTest, BandwidthSuggestionsNeverGoBelowTheAverageRate) {
    Parlo::VideoRecorder* camera = Access::cameraRecorder(*frame_);
    RecorderClock clock(camera);
    LocalCounter local;
    ASSERT_EQ(frame_->add_local_video_filter(&local), 0);
    ASSERT_EQ(frame_->start_camera_recorder(Parlo::Rect{0, 0, 640, 480}), 0);
    EXPECT_EQ(camera->CurrentBitrateKbps(), 640u);
    // 1000 bytes a second is below the configured average of 40 kB/s: 320 kbit/s.
    frame_->on_vch_adjust(0, 1000, 3);
    ASSERT_TRUE(waitUntil([&] { return camera->CurrentBitrateKbps() == 320u; }));
    // Other pictures are not the camera's: past its next rate check (a second of its clock), and two
    // pictures more, the camera's rate has not moved.
    frame_->on_vch_adjust(2, 250000, 3);
    const uint64_t checked_by = clock.ms() + Parlo::VideoRecorder::kRateCheckIntervalMs + 100;
    ASSERT_TRUE(waitUntil([&] { return clock.ms() >= checked_by; }));
    const int shown = local.count[0];
    ASSERT_TRUE(waitUntil([&] { return local.count[0] >= shown + 2; }));
    EXPECT_EQ(camera->CurrentBitrateKbps(), 320u);
    frame_->on_vch_adjust(0, 250000, 3);  // 2000 kbit/s, applied within the next second
    ASSERT_TRUE(waitUntil([&] { return camera->CurrentBitrateKbps() == 2000u; }));
    frame_->stop_camera_recorder();
    EXPECT_EQ(frame_->remove_local_video_filter(&local), 0);
}

TEST_F(ZoneFrameVideoTest, DestroyClosesTheDevices) {
    ASSERT_EQ(frame_->start_video_view(), 0);
    ASSERT_TRUE(Access::cameraDevice(*frame_)->IsOpen());
    frame_->destroy();
    EXPECT_FALSE(Access::cameraDevice(*frame_)->IsOpen());
    LocalCounter local;
    // The facade no longer listens to the camera: reopening the device reaches no filter of the facade,
    // though it reaches one of the device's own (the device hands each picture to all its filters).
    frame_->add_local_video_filter(&local);
    LocalCounter direct;
    ASSERT_TRUE(Access::cameraDevice(*frame_)->AddFilter(&direct));
    Access::cameraDevice(*frame_)->Open();
    ASSERT_TRUE(waitUntil([&] { return direct.count[0] >= 2; }));
    EXPECT_EQ(local.count[0], 0);
    Access::cameraDevice(*frame_)->Close();
    Access::cameraDevice(*frame_)->RemoveFilter(&direct);
    frame_->remove_local_video_filter(&local);
}

}  // namespace
