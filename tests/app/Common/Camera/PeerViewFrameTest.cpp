// The tile's frame path with the session library's own codec: a thread encodes moving pictures with
// the H.264 encoder, decodes them with the H.264 decoder and hands each decoded frame to the tile's
// sink, while the GUI thread builds, stages, unstages and destroys tiles.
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

namespace {

using Lyn::PeerView;
using RoomModelTest::member;

class PeerViewFrameTest : public RoomModelTest::RoomModelFixture {};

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
        if (!enc->Init() || !dec->Init()) {
            codecReady = false;
            return;
        }
        std::vector<uint8_t> y(320 * 240), u(160 * 120, 100), v(160 * 120, 150);
        for (int n = 0; !stop.load(); ++n) {
            for (int r = 0; r < 240; ++r)
                for (int c = 0; c < 320; ++c) y[r * 320 + c] = static_cast<uint8_t>((c + r + n * 4) & 0xFF);
            Parlo::VideoFrame in;
            in.data_y = y.data();
            in.data_u = u.data();
            in.data_v = v.data();
            in.width = 320;
            in.height = 240;
            in.stride_y = 320;
            in.stride_u = in.stride_v = 160;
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
    stop = true;
    feeder.join();
    ASSERT_TRUE(codecReady.load());
    EXPECT_GT(decoded.load(), 0);
}

}  // namespace
