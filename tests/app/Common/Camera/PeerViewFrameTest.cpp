// The tile's frame path with the session library's own codec: a thread encodes the synthetic camera's
// test pattern with the H.264 encoder, decodes it with the H.264 decoder and hands each decoded frame to
// the tile's sink, while the GUI thread builds, stages, unstages and destroys tiles.
#include <gtest/gtest.h>

#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Common/Camera/PeerView.h"
#include "RoomModelTestSupport.h"
#include "object/VideoDecoder.h"
#include "object/VideoEncoder.h"
#include "object/VideoFramePlanes.h"
#include "object/camera/TestPatternSource.h"

namespace VideoTest {
// With an X server at hand the offscreen platform draws the video displays with Mesa (GlSanitizerOptions.cpp).
void pinGlDriverLibraries();
}

namespace {

using Lyn::PeerView;
using RoomModelTest::member;

class PeerViewFrameTest : public RoomModelTest::RoomModelFixture {
protected:
    void TearDown() override {
        RoomModelFixture::TearDown();
        // Last: a display going away may be what loads the driver.
        VideoTest::pinGlDriverLibraries();
    }
};

TEST_F(PeerViewFrameTest, DecodedFramesWhileTilesComeAndGo) {
    constexpr uint32_t kStudent = 20;
    joinLocal(member(1, 9));
    join(member(kStudent, 6, 0, Parlo::UserStateStage));
    QWidget window;
    window.show();

    std::mutex lock;
    std::shared_ptr<PeerView::FrameSink> sink;
    std::atomic<bool> stop{false};
    std::atomic<int> decoded{0};
    std::atomic<bool> codecReady{true};
    std::thread feeder([&] {
        auto enc = Parlo::CreateX264Encoder();
        Parlo::VideoEncoderInfo info{15, 320, 240};
        enc->SetCodecInfo(info);
        auto dec = Parlo::CreateX264Decoder();
        ParloCapture::TestPatternSource camera;
        if (!enc->Init() || !dec->Init() || !camera.Open(320, 240, 15)) {
            codecReady = false;
            return;
        }
        for (int n = 0; !stop.load(); ++n) {
            const uint8_t* planes[3] = {};
            int strides[3] = {};
            if (!camera.Next(planes, strides)) {
                codecReady = false;
                return;
            }
            Parlo::VideoFrame in;
            in.data_y = const_cast<uint8_t*>(planes[0]);
            in.data_u = const_cast<uint8_t*>(planes[1]);
            in.data_v = const_cast<uint8_t*>(planes[2]);
            in.width = 320;
            in.height = 240;
            in.stride_y = strides[0];
            in.stride_u = strides[1];
            in.stride_v = strides[2];
            unsigned char* data = nullptr;
            int length = 0, key = 0;
            if (!enc->EncodeVideoData(in, &data, &length, &key, n == 0) || length <= 0) continue;
            std::vector<unsigned char> bytes(data, data + length);
            Parlo::VideoFrame out{};
            if (dec->DecodeVideoData(bytes.data(), length, out)) {
                std::shared_ptr<PeerView::FrameSink> s;
                {
                    std::lock_guard<std::mutex> g(lock);
                    s = sink;
                }
                PeerView::deliverFrame(s, out);
                ++decoded;
                Parlo::FreeVideoFramePlanes(out);
            }
        }
        dec->UnInit();
        enc->UnInit();
    });
    for (int i = 0; i < 15; ++i) {
        auto* view = new PeerView(users->getUser(kStudent), 2, 0, &window);
        view->show();
        {
            std::lock_guard<std::mutex> g(lock);
            sink = view->frameSink();
        }
        QTest::qWait(20);
        emit bridge->signal_on_user_stage_state_change(kStudent, i % 2 == 0);
        QTest::qWait(10);
        view->destroySelf();
        emit bridge->signal_on_user_stage_state_change(kStudent, true);
    }
    // The codec has had its time to deliver, however slowly it started.
    const bool delivered = SkyvaneTest::waitUntil([&] { return decoded.load() > 0 || !codecReady.load(); });
    stop = true;
    feeder.join();
    ASSERT_TRUE(codecReady.load());
    EXPECT_TRUE(delivered);
    EXPECT_GT(decoded.load(), 0);
}

}  // namespace
