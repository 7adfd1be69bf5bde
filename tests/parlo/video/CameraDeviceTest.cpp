// The camera device over the camera layer's test-pattern camera (and a real V4L2 camera where the machine
// has one): listing, opening, the capability rules, filters, and the picture path's copy, mirror and
// beauty rules on pictures of the synthetic source.
#include <gtest/gtest.h>
#include <libyuv.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "CameraOpenHold.h"
#include "SdkLogCapture.h"
#include "VideoTestFrames.h"
#include "object/CVideoDeviceCamera.h"
#include "object/camera/DeviceInfo.h"
#include "object/camera/TestPatternSource.h"
#include "object/camera/Trace.h"
#include "object/camera/VideoCaptureFactory.h"

namespace {

using video_test::Picture;
using parlo_test::waitUntil;

// Keeps the last picture and counts them; keeps the next one too when asked to.
class CollectingFilter : public Parlo::ILocalVideoFilter {
public:
    // Runs on whatever thread delivers the picture while the test reads through the getters, so
    // all the state is under the mutex. The picture is copied during the call, and the strides are
    // noted from the delivered frame itself, because one test checks them.
    void on_local_video(unsigned char pic, const Parlo::VideoFrame& frame) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        last_pic_ = pic;
        last_ = Picture::copyOf(frame);
        stride_y_ = frame.stride_y;
        stride_u_ = frame.stride_u;
        if (keep_next_) kept_.push_back(last_);
        // One request keeps one picture: the flag is cleared with each delivery, and asking twice
        // before a picture comes still keeps one.
        keep_next_ = false;
    }
    // To catch the first picture of a capture this has to be called before Open, since pictures
    // may arrive before Open has returned.
    void keepNext() {
        std::lock_guard<std::mutex> lock(mutex_);
        keep_next_ = true;
    }
    // Returns a copy, so the caller can compare pictures while further ones are still being
    // delivered.
    std::vector<Picture> kept() {
        std::lock_guard<std::mutex> lock(mutex_);
        return kept_;
    }
    int count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    Picture last() {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }
    int lastPic() {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_pic_;
    }
    // Both strides are read under one lock, so they belong to the same picture.
    std::pair<int, int> strides() {
        std::lock_guard<std::mutex> lock(mutex_);
        return {stride_y_, stride_u_};
    }

private:
    std::mutex mutex_;
    int count_ = 0;
    // No picture yet; the tests expect 0 once the camera has delivered one.
    int last_pic_ = -1;
    int stride_y_ = 0, stride_u_ = 0;
    Picture last_;
    bool keep_next_ = false;
    std::vector<Picture> kept_;
};

// The default rate of 12 is below the 24 the camera reports once started, so a test can tell the
// rate asked for from the one in use.
Parlo::VideoCaptureConfig cameraConfig(int fps = 12) { return Parlo::VideoCaptureConfig{fps, 0, 0, 640, 480, 1}; }

// A picture of the synthetic source at w x h (the pattern's picture `skip` after the first).
Picture syntheticPicture(int w, int h, int skip = 0) {
    // A new source for each call makes the result repeatable: the same size and `skip` give the
    // same picture. With `skip` 3 the loop calls Next four times and the fourth picture is
    // returned.
    ParloCapture::TestPatternSource source;
    EXPECT_TRUE(source.Open(w, h, 30));
    const uint8_t* planes[3];
    int strides[3];
    for (int i = 0; i <= skip; ++i) EXPECT_TRUE(source.Next(planes, strides));
    const Parlo::VideoFrame f =
        video_test::frameOf(planes, strides, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    // The planes were handed out by the local source, so the copy is made before the source goes
    // away.
    return Picture::copyOf(f);
}

// Hands over the picture's own plane pointers, with its one chroma stride given for both U and V.
// The callers keep the picture in a local variable until the camera call has returned.
ParloCapture::VideoFrame asCaptured(const Picture& p) {
    return ParloCapture::VideoFrame(p.y.data(), p.u.data(), p.v.data(), p.stride_y, p.stride_c, p.stride_c,
                                    static_cast<int>(p.width), static_cast<int>(p.height));
}

// What the camera's mirror path makes of a picture: RGB24, every row reversed, back to I420.
Picture mirroredReference(const Picture& src) {
    const int w = static_cast<int>(src.width), h = static_cast<int>(src.height);
    // Rows are packed without padding, so pixel a of row r starts at byte (r * w + a) * 3.
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    libyuv::I420ToRGB24(src.y.data(), src.stride_y, src.u.data(), src.stride_c, src.v.data(), src.stride_c, rgb.data(),
                        w * 3, w, h);
    // Swaps whole pixels, three bytes at a time, so the order of the colours within a pixel is
    // kept. The two indices meet in the middle: for a width of 17 there are 8 swaps and pixel 8
    // stays where it is.
    for (int r = 0; r < h; ++r)
        for (int a = 0, b = w - 1; a < b; ++a, --b)
            for (int k = 0; k < 3; ++k) std::swap(rgb[(r * w + a) * 3 + k], rgb[(r * w + b) * 3 + k]);
    Picture out(src.width, src.height);
    // Passing through the same two conversions as the camera gives the same rounding and chroma
    // averaging, which is why tests can ask for an exact match with this result instead of a close
    // one.
    libyuv::RGB24ToI420(rgb.data(), w * 3, out.y.data(), out.stride_y, out.u.data(), out.stride_c, out.v.data(),
                        out.stride_c, w, h);
    return out;
}

// Fixture for the tests that must not depend on the machine's cameras or display. The environment
// is set before the test body constructs its camera.
class CameraDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable outlives the test, because it belongs to the process; the real-camera test
        // therefore removes it before it makes its camera.
        setenv("SKYVANE_CAMERA", "synthetic", 1);
        // Without a display the beauty module never opens, whatever X server the run has: these tests
        // look at the pipeline around it (the display tests look at the module itself).
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};

TEST_F(CameraDevice, ListsTheTestPatternCamera) {
    Parlo::CVideoDeviceCamera camera;
    ASSERT_EQ(camera.GetDevNumber(), 1);
    std::string name, id;
    ASSERT_TRUE(camera.GetDevInfo(0, name, id));
    EXPECT_EQ(name, ParloCapture::kTestPatternName);
    EXPECT_EQ(id, ParloCapture::kTestPatternUniqueId);
    // With one camera listed, index 1 is the first one past the end; it and a negative index are
    // refused by the return value.
    EXPECT_FALSE(camera.GetDevInfo(1, name, id));
    EXPECT_FALSE(camera.GetDevInfo(-1, name, id));
}

TEST_F(CameraDevice, DefaultsMirrorOnBeautyOnDegree) {
    Parlo::CVideoDeviceCamera camera;
    EXPECT_TRUE(camera.IsFaceMirrorEnabled());
    EXPECT_TRUE(camera.IsFaceBeautyEnabled());
    EXPECT_FALSE(camera.IsFaceBeautyModuleOpen());
    EXPECT_FLOAT_EQ(camera.GetFaceBeautyDegree(), 0.6f);
    camera.SetFaceBeautyDegree(0.3f);
    EXPECT_FLOAT_EQ(camera.GetFaceBeautyDegree(), 0.3f);
    EXPECT_FALSE(camera.IsOpen());
}

// No unique id is ever set here. Open has to give up before it asks the capture factory for
// anything, which the missing Create line in the log shows, and the state must be closed
// afterwards.
TEST_F(CameraDevice, EmptyUniqueIdFailsWithoutTouchingTheLayer) {
    SdkLogCapture log;
    Parlo::CVideoDeviceCamera camera;
    camera.SetCaptureConfig(cameraConfig());
    EXPECT_FALSE(camera.Open());
    EXPECT_EQ(log.count("webrtc::VideoCaptureFactory::Create"), 0u);
    EXPECT_EQ(camera.GetState(), Parlo::CVideoDeviceCamera::kClosed);
    EXPECT_FALSE(camera.IsOpen());
}

// The id names no listed camera, so the capability search gives -1, as it does for an unknown id
// in the capability table test below. The failed open logs both lines once and leaves the camera
// closed, not half open.
TEST_F(CameraDevice, UnknownCameraFailsWithTheCapabilityLine) {
    SdkLogCapture log;
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    camera.SetCaptureConfig(cameraConfig());
    camera.SetDevUniqueId("/dev/no-such-camera");
    EXPECT_FALSE(camera.Open());
    EXPECT_EQ(log.count("CVideoDeviceCamera: webrtc get best match capability failed, ret: -1"), 1u);
    EXPECT_EQ(log.count("Open camera failed!"), 1u);
    EXPECT_EQ(camera.GetState(), Parlo::CVideoDeviceCamera::kClosed);
}

TEST_F(CameraDevice, ThirtyFpsCapabilityStartsAt24AndDelivers) {
    SdkLogCapture log;
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    camera.SetFaceMirrorEnbaled(false);
    camera.SetCaptureConfig(cameraConfig());
    camera.SetDevUniqueId(ParloCapture::kTestPatternUniqueId);
    CollectingFilter filter;
    ASSERT_TRUE(camera.AddFilter(&filter));
    // The -7 values are markers: a refused GetRealCaptureConfig must leave the caller's structure
    // as it was, which the check of frame_rate confirms.
    Parlo::VideoCaptureConfig real{-7, -7, -7, -7, -7, -7};
    EXPECT_FALSE(camera.GetRealCaptureConfig(real));
    EXPECT_EQ(real.frame_rate, -7);
    // Asked for before Open, so the very first picture of this capture is the one kept.
    filter.keepNext();
    ASSERT_TRUE(camera.Open());
    EXPECT_TRUE(camera.IsOpen());
    EXPECT_EQ(log.count("max_fps: 30"), 1u);
    EXPECT_EQ(log.count("CVideoDeviceCamera: Start capture succeed!"), 1u);
    ASSERT_TRUE(camera.GetRealCaptureConfig(real));
    // The configuration asks for 12, the chosen capability offers up to 30, and the capture runs
    // at 24.
    EXPECT_EQ(real.frame_rate, 24);
    EXPECT_EQ(real.width, 640);
    EXPECT_EQ(real.height, 480);
    EXPECT_EQ(real.pixel_format, Parlo::kPixelI420);
    ASSERT_TRUE(waitUntil([&] { return filter.count() >= 3; }));
    EXPECT_EQ(filter.lastPic(), 0);
    EXPECT_EQ(filter.last().width, 640u);
    EXPECT_FALSE(camera.Open());  // already open
    camera.Close();
    EXPECT_FALSE(camera.IsOpen());
    EXPECT_FALSE(camera.GetRealCaptureConfig(real));
    // Read after Close has returned. The wait further down needs a count above this one, so it is
    // met just by a picture delivered later than that.
    const int after_close = filter.count();
    const Picture before_close = filter.last();
    // Filters stay registered across a close: a new open delivers to them again, from its source's first
    // picture on. A picture of the closed capture coming late would be a later one of its source.
    filter.keepNext();
    ASSERT_TRUE(camera.Open());
    ASSERT_TRUE(waitUntil([&] { return filter.count() > after_close; }));
    camera.Close();
    const std::vector<Picture> kept = filter.kept();
    // One kept picture for each of the two opens: index 0 from the first capture, index 1 from the
    // second.
    ASSERT_EQ(kept.size(), 2u);
    // These tests use 99 as the PSNR of identical pictures. This check comes first because the
    // next one would prove nothing if the source repeated one picture: a late picture of the first
    // capture would then look like a first one.
    EXPECT_LT(video_test::psnr(before_close.view(), kept[0].view()), 99.0) << "the source's pictures differ";
    EXPECT_EQ(video_test::psnr(kept[1].view(), kept[0].view()), 99.0) << "the first picture after the close";
}

// A camera whose open does not return (its driver does not answer): Close gives up after its bound, logs,
// and leaves the camera to the open. What is asked before the held open returns decides what it does then:
// alone, it closes the camera again, which then opens as before; after an open (a recorder started again)
// it keeps the camera open for it, opened again if that open asked for another size; an open taken back by
// a close leaves it closed.
TEST_F(CameraDevice, AnOpenACloseGaveUpOnDoesWhatWasAskedSince) {
    using Camera = Parlo::CVideoDeviceCamera;
    // Differs from cameraConfig() in the size alone, so a delivered width of 320 proves that the
    // later configuration was used.
    const Parlo::VideoCaptureConfig kSmaller{12, 0, 0, 320, 240, 1};
    // Each case gives what is asked while the open is held, then what the held Open must return (1
    // for true), the state it must leave, the text logged once, and the width of the pictures that
    // follow.
    struct Case {
        const char* name;
        std::function<void(Camera&)> meanwhile;
        int held_open_returns;
        int32_t state;
        const char* logged;
        uint32_t width;  // of the pictures once open
    } cases[] = {
        {"nothing asked", [](Camera&) {}, 0, Camera::kClosed,
         "CVideoDeviceCamera::Open returned after its close gave up waiting (opened=1): the camera is closed", 640},
        {"an open asked",
         [](Camera& c) {
             // The first call returns true without waiting for the camera, by leaving its request
             // with the held open. The second finds that request pending and is refused.
             EXPECT_TRUE(c.Open()) << "the open in progress opens the camera for it";
             EXPECT_FALSE(c.Open()) << "asked already";
         },
         1, Camera::kOpened, "the camera stays open for the open asked since", 640},
        {"an open at another size",
         [&](Camera& c) {
             c.SetCaptureConfig(kSmaller);
             EXPECT_TRUE(c.Open());
         },
         1, Camera::kOpened, "opened again for the camera and configuration asked since", 320},
        {"an open taken back",
         [](Camera& c) {
             // The close withdraws the request just made, so the held open ends as in the first
             // case: it returns false and the camera is closed.
             EXPECT_TRUE(c.Open());
             c.Close();
         },
         0, Camera::kClosed, "(opened=1): the camera is closed", 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log capture and the camera are new for every case, so the counts of exactly one line
        // are not disturbed by the case before.
        SdkLogCapture log;
        Camera camera;
        camera.SetFaceBeautyEnabled(false);
        camera.SetCaptureConfig(cameraConfig());
        camera.SetDevUniqueId(ParloCapture::kTestPatternUniqueId);
        // Short, so that Close gives up quickly; the log line checked below names the same 50 ms.
        camera.SetCloseBound(std::chrono::milliseconds(50));
        CollectingFilter filter;
        ASSERT_TRUE(camera.AddFilter(&filter));
        // The hold must be on before the opening thread starts, or the open could finish before
        // Close is called.
        camera_hold::hold(true);
        // -1 is neither possible answer, so a thread that stored no result cannot pass for a
        // failed open.
        std::atomic<int> opened{-1};
        std::thread opener([&] { opened = camera.Open() ? 1 : 0; });
        // Once the open is waiting at the hold, Close is certain to meet an open in progress and
        // not a closed camera.
        ASSERT_TRUE(waitUntil([] { return camera_hold::waiting() == 1; }));
        std::atomic<bool> closed{false};
        // Close runs on a thread of its own, so if it did not give up, the bounded wait below
        // would report it and the test could still lift the hold and go on.
        std::thread closer([&] {
            camera.Close();
            closed = true;
        });
        EXPECT_TRUE(waitUntil([&] { return closed.load(); })) << "Close waits for the open";
        EXPECT_EQ(log.count("CVideoDeviceCamera::Close camera still opening after 50 ms"), 1u);
        EXPECT_EQ(camera.GetState(), Camera::kLeftToOpen);
        // Runs with the hold still on: the requests reach the camera after Close gave up and
        // before the held open returns, which is the span this test is about.
        c.meanwhile(camera);
        camera_hold::hold(false);
        // Both threads are joined before the checks, because the result, the final log line and
        // the final state are there only when the held open has returned.
        closer.join();
        opener.join();
        EXPECT_EQ(opened.load(), c.held_open_returns);
        EXPECT_EQ(log.count(c.logged), 1u);
        EXPECT_EQ(camera.GetState(), c.state);
        // Where the case ends closed, the camera is opened once more to show that the abandoned
        // open left nothing behind that blocks it. In the other cases it is open already and a
        // further Open would be refused.
        if (c.state == Camera::kClosed) {
            EXPECT_FALSE(camera.IsOpen());
            ASSERT_TRUE(camera.Open()) << "the camera opens as before";
        }
        EXPECT_TRUE(camera.IsOpen());
        // Waiting for one picture more than are counted now means that last() below is one
        // delivered after the held open was settled.
        const int before = filter.count();
        ASSERT_TRUE(waitUntil([&] { return filter.count() > before; }));
        EXPECT_EQ(filter.last().width, c.width);
        camera.Close();
        EXPECT_EQ(camera.GetState(), Camera::kClosed);
    }
}

// Pictures are handed straight to the camera, without opening it. They reach the filters before
// the call returns, so the counts are checked at once with no waiting.
TEST_F(CameraDevice, FilterRegisteredTwiceGetsEachPictureOnce) {
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    CollectingFilter once, twice;
    EXPECT_TRUE(camera.AddFilter(&twice));
    // A second registration is refused, not counted, so the single RemoveFilter below is enough to
    // end delivery and a second removal finds nothing.
    EXPECT_FALSE(camera.AddFilter(&twice));
    EXPECT_TRUE(camera.AddFilter(&once));
    EXPECT_FALSE(camera.AddFilter(nullptr));
    const Picture src = syntheticPicture(320, 240);
    for (int i = 0; i < 5; ++i) camera.OnIncomingCapturedFrame(0, asCaptured(src));
    EXPECT_EQ(once.count(), 5);
    EXPECT_EQ(twice.count(), 5);
    EXPECT_TRUE(camera.RemoveFilter(&twice));
    EXPECT_FALSE(camera.RemoveFilter(&twice));
    // The sixth picture reaches just the filter still registered: 6 against 5.
    camera.OnIncomingCapturedFrame(0, asCaptured(src));
    EXPECT_EQ(once.count(), 6);
    EXPECT_EQ(twice.count(), 5);
}

// With both switches off the picture path may copy but must not alter anything, so an exact match
// is asked for. `skip` 3 takes the source's fourth picture.
TEST_F(CameraDevice, MirrorAndBeautyOffDeliverTheSourceUnchanged) {
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    camera.SetFaceMirrorEnbaled(false);
    CollectingFilter filter;
    camera.AddFilter(&filter);
    const Picture src = syntheticPicture(640, 480, 3);
    camera.OnIncomingCapturedFrame(0, asCaptured(src));
    ASSERT_EQ(filter.count(), 1);
    EXPECT_EQ(video_test::psnr(filter.last().view(), src.view()), 99);
}

TEST_F(CameraDevice, MirrorReversesEveryRow) {
    Parlo::CVideoDeviceCamera camera;  // mirror on by default
    camera.SetFaceBeautyEnabled(false);
    CollectingFilter filter;
    camera.AddFilter(&filter);
    const Picture src = syntheticPicture(640, 480, 5);
    camera.OnIncomingCapturedFrame(0, asCaptured(src));
    ASSERT_EQ(filter.count(), 1);
    const Picture got = filter.last();
    // Exactly what the RGB round trip with reversed rows gives ...
    EXPECT_EQ(video_test::psnr(got.view(), mirroredReference(src).view()), 99);
    // ... which is each source row backwards, up to the colour conversions' rounding and clipping.
    Picture reversed(src.width, src.height);
    // Mirrors the planes directly, with no trip through RGB. It is a second reference that does
    // not depend on the conversions the camera and mirroredReference share, so an error common to
    // those two would show here.
    libyuv::I420Mirror(src.y.data(), src.stride_y, src.u.data(), src.stride_c, src.v.data(), src.stride_c,
                       reversed.y.data(), reversed.stride_y, reversed.u.data(), reversed.stride_c, reversed.v.data(),
                       reversed.stride_c, static_cast<int>(src.width), static_cast<int>(src.height));
    const double to_reversed = video_test::psnr(got.view(), reversed.view());
    // Puts the measured value in the test report, where its distance from the limit of 35 can be
    // read even when the test passes.
    RecordProperty("psnr_to_reversed_rows", std::to_string(to_reversed));
    EXPECT_GT(to_reversed, 35.0);
    // The picture is not symmetric, so the mirror is visible.
    EXPECT_LT(video_test::psnr(got.view(), src.view()), 20.0);
}

TEST_F(CameraDevice, BeautyOnWithoutAnOpenModuleOnlyMirrors) {
    Parlo::CVideoDeviceCamera camera;  // beauty switch on, module never opened
    // The switch and the module are separate states: the switch is on by default, while the module
    // stays closed because this camera is never opened. The beauty step must then leave the
    // picture alone.
    ASSERT_TRUE(camera.IsFaceBeautyEnabled());
    ASSERT_FALSE(camera.IsFaceBeautyModuleOpen());
    CollectingFilter filter;
    camera.AddFilter(&filter);
    const Picture src = syntheticPicture(320, 240, 2);
    camera.OnIncomingCapturedFrame(0, asCaptured(src));
    EXPECT_EQ(video_test::psnr(filter.last().view(), mirroredReference(src).view()), 99);
    // The switch takes effect with the next picture; no new open is needed.
    camera.SetFaceMirrorEnbaled(false);
    camera.OnIncomingCapturedFrame(0, asCaptured(src));
    EXPECT_EQ(video_test::psnr(filter.last().view(), src.view()), 99);
}

TEST_F(CameraDevice, WorkingPictureStridesAreRoundedUpToFour) {
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    CollectingFilter filter;
    camera.AddFilter(&filter);
    // Width 641 gives a luma stride of 644 and, from a chroma width of 321, a chroma stride of
    // 324. Width 17 gives 20 and 12. Width 320 is a multiple of four already and stays at 320 and
    // 160.
    for (const auto& size :
         {std::pair<int, int>{641, 481}, std::pair<int, int>{320, 240}, std::pair<int, int>{17, 9}}) {
        const Picture src =
            video_test::pattern(static_cast<uint32_t>(size.first), static_cast<uint32_t>(size.second), 1);
        camera.OnIncomingCapturedFrame(0, asCaptured(src));
        const Picture got = filter.last();
        EXPECT_EQ(got.width, static_cast<uint32_t>(size.first));
        EXPECT_EQ(filter.strides().first, (size.first + 3) & ~3);
        EXPECT_EQ(filter.strides().second, ((size.first + 1) / 2 + 3) & ~3);
        // Mirroring is on by default, so the expected picture is the mirrored one; the odd sizes
        // also check that the padding at the end of a row does not get into the picture.
        EXPECT_EQ(video_test::psnr(got.view(), mirroredReference(src).view()), 99);
    }
    // A picture of no size is ignored.
    const int before = filter.count();
    // A default-constructed frame must not reach the filters at all, so the count stays the same.
    camera.OnIncomingCapturedFrame(0, ParloCapture::VideoFrame());
    EXPECT_EQ(filter.count(), before);
}

TEST_F(CameraDevice, RawTypesMapToPixelFormatCodes) {
    // The index is the raw type and the value is the code expected for it. The mapping is not a
    // fixed offset: raw 5 gives 8, raw 6 gives 2 and raw 7 gives 9. A raw type outside 0 to 13
    // gives 0.
    const int expected[] = {1, 4, 5, 6, 7, 8, 2, 9, 10, 11, 12, 13, 14, 15};
    for (int raw = 0; raw < 14; ++raw)
        EXPECT_EQ(Parlo::CVideoDeviceCamera::ConvertFromWebrtcPixelFormat(raw), expected[raw]) << raw;
    EXPECT_EQ(Parlo::CVideoDeviceCamera::ConvertFromWebrtcPixelFormat(14), 0);
    EXPECT_EQ(Parlo::CVideoDeviceCamera::ConvertFromWebrtcPixelFormat(-1), 0);
    EXPECT_EQ(Parlo::CVideoDeviceCamera::ConvertFromWebrtcPixelFormat(99), 0);
}

TEST_F(CameraDevice, TraceWarningsAndErrorsReachTheSessionLog) {
    SdkLogCapture log;
    Parlo::CVideoDeviceCamera camera;
    // Constructing the camera is enough for the layer's messages to reach the log; nothing is
    // opened. Messages at info level are left out, as the count of 0 below shows.
    ParloCapture::Trace::Add(ParloCapture::kTraceWarning, "layer warning %d", 1);
    ParloCapture::Trace::Add(ParloCapture::kTraceError, "layer error %d", 2);
    ParloCapture::Trace::Add(ParloCapture::kTraceInfo, "layer info %d", 3);
    EXPECT_EQ(log.count("layer warning 1"), 1u);
    EXPECT_EQ(log.count("layer error 2"), 1u);
    EXPECT_EQ(log.count("layer info 3"), 0u);
    EXPECT_EQ(ParloCapture::Trace::LevelFilter(), 14u);
}

TEST_F(CameraDevice, OpenAndCloseFromSeveralThreadsStayConsistent) {
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    camera.SetCaptureConfig(cameraConfig());
    camera.SetDevUniqueId(ParloCapture::kTestPatternUniqueId);
    CollectingFilter filter;
    camera.AddFilter(&filter);
    // Atomic because four threads add to it.
    std::atomic<int> opened{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                // Open may be refused when another thread has the camera open or is opening it, so
                // the number of successes depends on timing and just a lower bound of one is
                // checked.
                if (camera.Open()) ++opened;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // Called whether or not this thread's Open succeeded, so threads also close a
                // camera that another one opened. As each Open is followed by a Close on the same
                // thread, the camera must end closed once all have been joined.
                camera.Close();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_GE(opened.load(), 1);
    EXPECT_EQ(camera.GetState(), Parlo::CVideoDeviceCamera::kClosed);
    EXPECT_FALSE(camera.IsOpen());
}

// `expected` is an index into the camera's capability list, which is also what
// GetBestMatchedCapability returns.
struct MatchCase {
    ParloCapture::VideoCaptureCapability requested;
    int expected;
};

TEST(CameraDeviceInfo, BestMatchedCapabilityTable) {
    auto cap = [](int w, int h, int fps, ParloCapture::RawVideoType t) {
        ParloCapture::VideoCaptureCapability c;
        c.width = w;
        c.height = h;
        c.maxFPS = fps;
        c.rawType = t;
        return c;
    };
    // The order of the list matters, as the expected results are positions in it: 0 is the small
    // size, 1 to 3 are 640x480 as MJPEG at 30, YUY2 at 30 and YUY2 at 15, and 4 is 1280x720 at 10.
    ParloCapture::CameraEntry cam{
        "cam",
        "id",
        {cap(320, 240, 30, ParloCapture::kVideoYUY2), cap(640, 480, 30, ParloCapture::kVideoMJPEG),
         cap(640, 480, 30, ParloCapture::kVideoYUY2), cap(640, 480, 15, ParloCapture::kVideoYUY2),
         cap(1280, 720, 10, ParloCapture::kVideoYUY2)}};
    ParloCapture::DeviceInfo info({cam});
    // Size is decided before rate. For 800x600 at 12, entry 4 wins although it reaches just 10,
    // because the others are smaller than asked. For 640x480 at 24, the 15 of entry 3 is too slow,
    // and the raw type decides between entries 1 and 2.
    const MatchCase cases[] = {
        {cap(640, 480, 12, ParloCapture::kVideoI420), 3},    // the lowest rate at least as high as asked
        {cap(640, 480, 24, ParloCapture::kVideoI420), 2},    // 30 fps, YUY2 cheaper than MJPEG
        {cap(800, 600, 12, ParloCapture::kVideoI420), 4},    // a larger picture before a smaller one
        {cap(1920, 1080, 12, ParloCapture::kVideoI420), 4},  // the largest there is
        {cap(160, 120, 12, ParloCapture::kVideoI420), 0},
    };
    for (const auto& c : cases) {
        ParloCapture::VideoCaptureCapability got;
        EXPECT_EQ(info.GetBestMatchedCapability("id", c.requested, got), c.expected)
            << c.requested.width << "x" << c.requested.height << "@" << c.requested.maxFPS;
    }
    ParloCapture::VideoCaptureCapability got;
    EXPECT_EQ(info.GetBestMatchedCapability("other", cases[0].requested, got), -1);
    EXPECT_EQ(info.GetBestMatchedCapability(nullptr, cases[0].requested, got), -1);
    // Just large enough for "cam" and its terminating zero, so the exact fit must be accepted; a
    // name buffer of length 0 is refused below.
    char name[4], id[256];
    ASSERT_EQ(info.GetDeviceName(0, name, sizeof(name), id, sizeof(id)), 0);
    EXPECT_STREQ(name, "cam");
    EXPECT_EQ(info.GetDeviceName(1, name, sizeof(name), id, sizeof(id)), -1);
    EXPECT_EQ(info.GetDeviceName(0, name, 0, id, sizeof(id)), -1);
}

// The second list holds cameras that can be looked up by id but are not counted as devices. The
// real camera has no capabilities here, so the match can come from the test pattern alone.
TEST(CameraDeviceInfo, TestPatternStaysOpenableBesideRealCameras) {
    ParloCapture::CameraEntry real{"real", "/dev/video0", {}};
    ParloCapture::DeviceInfo info({real}, {ParloCapture::VideoCaptureFactory::TestPatternCamera()});
    EXPECT_EQ(info.NumberOfDevices(), 1u);
    ParloCapture::VideoCaptureCapability want, got;
    want.width = 640;
    want.height = 480;
    want.maxFPS = 12;
    EXPECT_EQ(info.GetBestMatchedCapability(ParloCapture::kTestPatternUniqueId, want, got), 1);
    EXPECT_EQ(got.maxFPS, 30);
    EXPECT_EQ(ParloCapture::VideoCaptureFactory::Create(0, ""), nullptr);
}

// Only where the machine has a camera: the first V4L2 camera delivers pictures at a listed size.
TEST(CameraDeviceV4l2, RealCameraDeliversWhereOneExists) {
    struct stat st;
    if (stat("/dev/video0", &st) != 0) GTEST_SKIP() << "no /dev/video0 on this machine";
    // Removes the setting the fixture leaves in the process, so that the camera layer looks for
    // real devices.
    unsetenv("SKYVANE_CAMERA");
    Parlo::CVideoDeviceCamera camera;
    camera.SetFaceBeautyEnabled(false);
    if (camera.GetDevNumber() < 1) GTEST_SKIP() << "/dev/video0 is not a capture device";
    std::string name, id;
    ASSERT_TRUE(camera.GetDevInfo(0, name, id));
    // A listed device may still be the test pattern, so a count of one or more does not prove that
    // a real camera was found.
    if (id == ParloCapture::kTestPatternUniqueId) GTEST_SKIP() << "no V4L2 capture device listed";
    camera.SetCaptureConfig(cameraConfig());
    camera.SetDevUniqueId(id);
    CollectingFilter filter;
    camera.AddFilter(&filter);
    ASSERT_TRUE(camera.Open()) << name;
    EXPECT_TRUE(waitUntil([&] { return filter.count() >= 2; }));
    Parlo::VideoCaptureConfig real{};
    ASSERT_TRUE(camera.GetRealCaptureConfig(real));
    // The rate stays within the same 24 that the test-pattern camera starts at; a slower camera
    // may report less.
    EXPECT_LE(real.frame_rate, 24);
    // Compared with the size the camera reports, not with the 640 asked for, since a real camera
    // may not offer that size.
    EXPECT_EQ(filter.last().width, static_cast<uint32_t>(real.width));
    camera.Close();
}

}  // namespace
