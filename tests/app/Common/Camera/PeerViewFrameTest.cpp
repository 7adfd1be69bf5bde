// The tile's frame path with the session library's own codec: a thread encodes the synthetic camera's
// test pattern with the H.264 encoder, decodes it with the H.264 decoder and hands each decoded frame to
// the tile's sink, while the GUI thread builds, stages, unstages and destroys tiles.
#include <gtest/gtest.h>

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
    bool detached = false;  // the sink's tile is gone (the feeder goes on handing it frames)
    std::atomic<bool> stop{false};
    std::atomic<int> decoded{0};
    std::atomic<int> decodedDetached{0};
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
                bool gone = false;
                {
                    std::lock_guard<std::mutex> g(lock);
                    s = sink;
                    gone = detached;
                }
                PeerView::deliverFrame(s, out);
                ++decoded;
                if (gone) ++decodedDetached;
                Parlo::FreeVideoFramePlanes(out);
            }
        }
        dec->UnInit();
        enc->UnInit();
    });
    // A failed assertion below still ends the feeder.
    struct Stop {
        std::atomic<bool>& stop;
        std::thread& feeder;
        ~Stop() {
            stop = true;
            if (feeder.joinable()) feeder.join();
        }
    } stopper{stop, feeder};
    // A live tile's sink takes the decoded frames; a removed one's count stops, frames handed to it still.
    const auto frameCame = [&](const std::shared_ptr<PeerView::FrameSink>& own, uint64_t after) {
        return SkyvaneTest::waitUntil([&] { return own->frames.load() > after || !codecReady.load(); });
    };
    for (int i = 0; i < 15; ++i) {
        auto* view = new PeerView(users->getUser(kStudent), 2, 0, &window);
        view->show();
        const std::shared_ptr<PeerView::FrameSink> own = view->frameSink();
        {
            std::lock_guard<std::mutex> g(lock);
            sink = own;
            detached = false;
        }
        ASSERT_TRUE(frameCame(own, 0)) << i;
        ASSERT_TRUE(codecReady.load());
        emit bridge->signal_on_user_stage_state_change(kStudent, i % 2 == 0);
        ASSERT_TRUE(frameCame(own, own->frames.load())) << i;
        view->destroySelf();
        const uint64_t last = own->frames.load();
        int handed = 0;
        {
            std::lock_guard<std::mutex> g(lock);
            detached = true;
            handed = decodedDetached.load();
        }
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return decodedDetached.load() > handed || !codecReady.load(); })) << i;
        EXPECT_EQ(own->frames.load(), last) << i;
        emit bridge->signal_on_user_stage_state_change(kStudent, true);
    }
    stop = true;
    feeder.join();
    ASSERT_TRUE(codecReady.load());
    EXPECT_GT(decoded.load(), 0);
}

}  // namespace
