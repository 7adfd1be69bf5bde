// Teardown of the recorder's and the player's threads is bounded: a thread stuck where it waits on others
// (a get held by the channel, a device that does not open) is let go after the bound with a log line, and
// ends later without touching the object it belonged to (AddressSanitizer reports any use of the freed
// object); a close asked from inside the thread's own call returns at once. The camera itself, whose open
// does not return, is closed within a bound too, so neither the recorder's end nor its next start waits;
// let go by its owner it goes when that open returns, and a recorder started again meanwhile gets it then.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "SdkLogCapture.h"
#include "VchStub.h"
#include "CameraOpenHold.h"
#include "VideoTestFrames.h"
#include "object/CVideoDeviceCamera.h"
#include "object/CVideoInputDevice.h"
#include "object/camera/VideoCaptureFactory.h"
#include "object/VideoCodecH264.h"
#include "object/VideoPlayer.h"
#include "object/VideoRecorder.h"

using namespace std::chrono_literals;
using parlo_test::waitUntil;

namespace {

constexpr auto kShortBound = 50ms;

std::vector<uint8_t> keyPicture(uint32_t number) {
    auto enc = Parlo::CreateX264Encoder();
    Parlo::VideoEncoderInfo info{12, 320, 240};
    enc->SetCodecInfo(info);
    EXPECT_TRUE(enc->Init());
    video_test::Picture p = video_test::pattern(320, 240, number);
    for (int i = 0; i < 10; ++i) {
        unsigned char* data = nullptr;
        int length = 0, key = 0;
        if (enc->EncodeVideoData(p.view(), &data, &length, &key, true) && length > 0)
            return std::vector<uint8_t>(data, data + length);
    }
    return {};
}

// Runs `close` on a thread of its own; tells when it returned.
class Closer {
public:
    template <typename Close>
    explicit Closer(Close close)
        : thread_([this, close] {
              close();
              done_ = true;
          }) {}
    ~Closer() { thread_.join(); }
    bool returned() {
        return waitUntil([this] { return done_.load(); });
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST(PlayerTeardown, CloseIsBoundedWhileAGetIsHeld) {
    vch_stub::reset();
    SdkLogCapture log;
    auto player = std::make_unique<Parlo::VideoPlayer>(7, 0);
    player->SetCloseBound(kShortBound);
    vch_stub::holdGets(true);
    ASSERT_TRUE(player->Open());
    ASSERT_TRUE(waitUntil([] { return vch_stub::getsWaiting() == 1; }));
    // The held get then gives a picture: the thread that was let go decodes it and must not deliver it.
    vch_stub::queue({keyPicture(1), 0});
    {
        Closer closer([&] { player->Close(); });
        EXPECT_TRUE(closer.returned()) << "Close waits for the held get";
        EXPECT_EQ(log.count("VideoPlayer::Close decode thread did not end within 50 ms"), 1u);
        vch_stub::holdGets(false);
    }
    player.reset();
    ASSERT_TRUE(waitUntil([] { return vch_stub::queued() == 0; })) << "the late thread took its picture";
}

// A receiver that closes the player from inside its call (the thread's own): Close returns, no picture
// follows the close.
class ClosingReceiver : public Parlo::IRemoteVideoFilter {
public:
    explicit ClosingReceiver(Parlo::VideoPlayer* player) : player_(player) {}
    void on_remote_video(unsigned int, unsigned char, const Parlo::VideoFrame&) override {
        if (++calls == 1) {
            player_->Close();
            closed = true;
        }
    }
    std::atomic<int> calls{0};
    std::atomic<bool> closed{false};

private:
    Parlo::VideoPlayer* player_;
};

TEST(PlayerTeardown, CloseFromItsOwnReceiverReturns) {
    vch_stub::reset();
    Parlo::VideoPlayer player(7, 0);
    ClosingReceiver receiver(&player);
    ASSERT_TRUE(player.AddFilter(&receiver));
    vch_stub::queue({keyPicture(1), 0});
    ASSERT_TRUE(player.Open());
    ASSERT_TRUE(waitUntil([&] { return receiver.closed.load(); })) << "Close from the receiver did not return";
    EXPECT_FALSE(player.IsOpen());
    // A picture queued now is never taken: the thread has ended with the close.
    vch_stub::queue({keyPicture(2), 0});
    ASSERT_TRUE(player.Open()) << "the player opens again";
    ASSERT_TRUE(waitUntil([&] { return receiver.calls.load() >= 2; }));
    player.Close();
    EXPECT_EQ(receiver.calls.load(), 2);
}

// A device whose Open does not return until the test lets it.
class StuckDevice : public Parlo::CVideoInputDevice {
public:
    int GetDevNumber() override { return 1; }
    bool GetDevInfo(int, std::string& name, std::string& id) override {
        name = id = "stuck";
        return true;
    }
    bool Open() override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            opening = true;
            released_.wait(lock, [this] { return release_; });
            opening = false;
        }
        // The last the device is touched: the test may end (and the device go) as soon as it reads this.
        returned = true;
        return false;
    }
    void Close() override { ++closes; }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    std::atomic<bool> opening{false}, returned{false};
    std::atomic<int> closes{0};

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

TEST(RecorderTeardown, CloseIsBoundedWhileTheDeviceDoesNotOpen) {
    vch_stub::reset();
    SdkLogCapture log;
    StuckDevice device;
    auto recorder = std::make_unique<Parlo::VideoRecorder>(0);
    recorder->SetVideoCodecConfig({0, 12, 320, 240});
    recorder->SetCloseBound(kShortBound);
    ASSERT_TRUE(recorder->Open(nullptr, &device));
    ASSERT_TRUE(waitUntil([&] { return device.opening.load(); }));
    {
        Closer closer([&] { recorder->Close(true); });
        EXPECT_TRUE(closer.returned()) << "Close waits for the device's open";
        EXPECT_EQ(log.count("VideoRecorder::Close encode thread did not end within 50 ms"), 1u);
        device.Release();
    }
    EXPECT_EQ(device.closes.load(), 1);
    recorder.reset();
    ASSERT_TRUE(waitUntil([&] { return device.returned.load(); }));
}

// The camera (the test-pattern one) whose open is held inside the camera layer, as a camera that does not
// answer holds it, closed as the facade closes it: the recorder's close hands the camera to a closer
// thread, and the camera's close, the recorder's next start and the recorder's end all return while the
// open still hangs. Once the open returns the camera is closed and opens again.
TEST(RecorderTeardown, ACameraThatDoesNotOpenHoldsUpNeitherTheNextStartNorTheEnd) {
    vch_stub::reset();
    SdkLogCapture log;
    setenv("SKYVANE_CAMERA", "synthetic", 1);
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    camera.SetCaptureConfig(Parlo::VideoCaptureConfig{12, 0, 0, 320, 240, Parlo::kPixelI420});
    camera.SetDevUniqueId(ParloCapture::kTestPatternUniqueId);
    camera.SetCloseBound(kShortBound);
    auto recorder = std::make_unique<Parlo::VideoRecorder>(0);
    recorder->SetCloseBound(kShortBound);
    // Each step must return while the open hangs; one that does not is let through, so the test ends.
    auto returnsWhileHeld = [](const std::function<void()>& step, const char* what) {
        Closer closer(step);
        const bool returned = closer.returned();
        if (!returned) camera_hold::hold(false);
        EXPECT_TRUE(returned) << what << " waits for the camera's open";
    };
    // As the facade starts and stops the camera recorder.
    auto start = [&] {
        recorder->SetVideoCodecConfig({0, 12, 320, 240});
        camera.AddFilter(recorder.get());
        EXPECT_TRUE(recorder->Open(nullptr, &camera));
    };
    auto stop = [&] {
        recorder->Close(false);
        camera.RemoveFilter(recorder.get());
    };
    camera_hold::hold(true);
    start();
    ASSERT_TRUE(waitUntil([] { return camera_hold::waiting() == 1; }));
    returnsWhileHeld(stop, "the recorder's close");
    returnsWhileHeld(
        [&] {
            start();
            stop();
        },
        "the next start");
    returnsWhileHeld([&] { recorder.reset(); }, "the recorder's end");
    camera_hold::hold(false);
    EXPECT_GE(log.count("CVideoDeviceCamera::Close camera still opening after 50 ms"), 1u);
    ASSERT_TRUE(waitUntil([&] { return camera.GetState() == Parlo::CVideoDeviceCamera::kClosed; }));
    EXPECT_FALSE(camera.IsOpen());
    EXPECT_TRUE(camera.Open()) << "the camera opens again once its open returned";
    camera.Close();
}

// The camera let go by its last owner while its open is held, as the facade lets it go at the program's
// end (the recorder stopped, the camera closed, both destroyed): that returns while the open hangs, the
// open holds the camera, and once it returns it closes the camera and frees it. The camera is allocated by
// itself, so AddressSanitizer reports any use of it after that.
TEST(RecorderTeardown, ACameraLetGoWhileItsOpenIsHeldGoesWhenTheOpenReturns) {
    vch_stub::reset();
    SdkLogCapture log;
    setenv("SKYVANE_CAMERA", "synthetic", 1);
    std::shared_ptr<Parlo::CVideoDeviceCamera> camera(new Parlo::CVideoDeviceCamera());
    camera->SetFaceBeautyEnabled(false);
    camera->SetCaptureConfig(Parlo::VideoCaptureConfig{12, 0, 0, 320, 240, Parlo::kPixelI420});
    camera->SetDevUniqueId(ParloCapture::kTestPatternUniqueId);
    camera->SetCloseBound(kShortBound);
    const std::weak_ptr<Parlo::CVideoDeviceCamera> gone = camera;
    auto recorder = std::make_unique<Parlo::VideoRecorder>(0);
    recorder->SetCloseBound(kShortBound);
    recorder->SetVideoCodecConfig({0, 12, 320, 240});
    camera->AddFilter(recorder.get());
    camera_hold::hold(true);
    ASSERT_TRUE(recorder->Open(nullptr, camera.get()));
    ASSERT_TRUE(waitUntil([] { return camera_hold::waiting() == 1; }));
    {
        Closer closer([&] {
            recorder->Close(false);
            camera->RemoveFilter(recorder.get());
            recorder.reset();
            camera->Close();
            camera.reset();
        });
        const bool returned = closer.returned();
        if (!returned) camera_hold::hold(false);
        EXPECT_TRUE(returned) << "the camera's end waits for its open";
    }
    EXPECT_FALSE(gone.expired()) << "the open in progress holds the camera";
    camera_hold::hold(false);
    ASSERT_TRUE(waitUntil([&] { return gone.expired(); })) << "the camera outlives its open";
    EXPECT_EQ(log.count("CVideoDeviceCamera::Open returned after its close gave up waiting (opened=1)"), 1u);
    EXPECT_EQ(log.count("CVideoDeviceCamera: destroyed while an open is in progress"), 0u);
}

// The recorder stopped and started again (a stage or capture-size change) while the camera's open is held
// for longer than the close waits: the new start's open is not lost, and once the held open returns the
// camera stays open and the restarted recorder sends its pictures.
TEST(RecorderTeardown, ARestartWhileTheCameraDoesNotOpenSendsPicturesOnceItOpens) {
    vch_stub::reset();
    setenv("SKYVANE_CAMERA", "synthetic", 1);
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    camera.SetCaptureConfig(Parlo::VideoCaptureConfig{12, 0, 0, 320, 240, Parlo::kPixelI420});
    camera.SetDevUniqueId(ParloCapture::kTestPatternUniqueId);
    camera.SetCloseBound(kShortBound);
    Parlo::VideoRecorder recorder(0);
    recorder.SetCloseBound(kShortBound);
    auto start = [&] {
        recorder.SetVideoCodecConfig({0, 12, 320, 240});
        camera.AddFilter(&recorder);
        return recorder.Open(nullptr, &camera);
    };
    camera_hold::hold(true);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitUntil([] { return camera_hold::waiting() == 1; }));
    recorder.Close(false);
    camera.RemoveFilter(&recorder);
    // The start waited for the close, which left the camera to the held open; its own open comes next.
    ASSERT_TRUE(start());
    const bool asked = waitUntil([&] { return camera.GetState() != Parlo::CVideoDeviceCamera::kLeftToOpen; });
    camera_hold::hold(false);
    EXPECT_TRUE(asked) << "the start's open was refused";
    EXPECT_TRUE(waitUntil([] { return !vch_stub::sends().empty(); })) << "the restarted recorder sends nothing";
    EXPECT_EQ(camera.GetState(), Parlo::CVideoDeviceCamera::kOpened);
    recorder.Close(true);
    camera.RemoveFilter(&recorder);
    camera.Close();
}

// A device that opens at once; the test hands the recorder its pictures.
class QuietDevice : public Parlo::CVideoInputDevice {
public:
    int GetDevNumber() override { return 1; }
    bool GetDevInfo(int, std::string& name, std::string& id) override {
        name = id = "quiet";
        return true;
    }
    bool Open() override { return true; }
    void Close() override {}
};

// While the channel holds a send (its mutex taken by a callback to the recorder's owner, which waits for
// its own lock), that owner, holding its lock, can still reconfigure the recorder and read its bitrate:
// the send waits holding nothing of the recorder's.
TEST(RecorderTeardown, ASendHeldByTheChannelHoldsUpNoCallOnTheRecorder) {
    vch_stub::reset();
    Parlo::VideoRecorder recorder(0);
    recorder.SetVideoCodecConfig({0, 12, 320, 240});
    QuietDevice device;
    vch_stub::holdSends(true);
    ASSERT_TRUE(recorder.Open(nullptr, &device));
    video_test::Picture picture = video_test::pattern(320, 240, 1);
    recorder.on_local_video(0, picture.view());
    ASSERT_TRUE(waitUntil([] { return vch_stub::sendsWaiting() == 1; }));
    {
        Closer owner([&] {
            recorder.SetVideoCodecConfig({0, 12, 640, 480});
            (void)recorder.CurrentBitrateKbps();
        });
        EXPECT_TRUE(owner.returned()) << "the recorder's calls wait for the held send";
        vch_stub::holdSends(false);
    }
    recorder.Close(true);
    EXPECT_EQ(vch_stub::sends().size(), 1u);
}

// A close while the channel holds a send is bounded like any other: the send is not part of a step, so
// the close that let the thread go does not wait for it either.
TEST(RecorderTeardown, CloseIsBoundedWhileASendIsHeld) {
    vch_stub::reset();
    SdkLogCapture log;
    QuietDevice device;
    auto recorder = std::make_unique<Parlo::VideoRecorder>(0);
    recorder->SetVideoCodecConfig({0, 12, 320, 240});
    recorder->SetCloseBound(kShortBound);
    vch_stub::holdSends(true);
    ASSERT_TRUE(recorder->Open(nullptr, &device));
    video_test::Picture picture = video_test::pattern(320, 240, 1);
    recorder->on_local_video(0, picture.view());
    ASSERT_TRUE(waitUntil([] { return vch_stub::sendsWaiting() == 1; }));
    {
        Closer closer([&] { recorder->Close(true); });
        EXPECT_TRUE(closer.returned()) << "Close waits for the held send";
        EXPECT_EQ(log.count("VideoRecorder::Close encode thread did not end within 50 ms"), 1u);
        vch_stub::holdSends(false);
    }
    recorder.reset();
    // The thread that was let go sends its picture and ends.
    ASSERT_TRUE(waitUntil([] { return vch_stub::sends().size() == 1u; }));
}

}  // namespace
