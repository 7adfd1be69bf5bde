// The peek client's thumbnails: 320 x 180 H.264 key pictures of the loopback peek server's pattern decoded
// the way the peek player does it (its decoder restarted for every thumbnail) beside one persistent
// libavcodec context decoding the same pictures in the same run; and thumbnails end to end from the
// loopback peek server to the filter for 100 speakers, at one thumbnail a second each (the supervision
// window's load, with the process's processor time per wall second) and as fast as the server sends.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "PeekServer.h"
#include "api_peek.h"
#include "object/PeekPlayer.h"
#include "object/VideoFramePlanes.h"
#include "parlo/IPeekFrameWork.h"

namespace {

constexpr uint32_t kBaseUid = 50000;

std::vector<std::vector<uint8_t>> thumbnails(size_t count) {
    peek_test::PeekServer::Config c;
    for (uint32_t i = 0; i < count; ++i) c.speakers.push_back({kBaseUid + i, 90000 + i});
    peek_test::PeekServer server(c);
    std::vector<std::vector<uint8_t>> out;
    if (!server.start()) return out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(server.thumbnail(kBaseUid + i));
    server.stop();
    return out;
}

void BM_PeekPlayerDecodePerThumbnail(benchmark::State& state) {
    const auto pictures = thumbnails(16);
    Parlo::PeekPlayer player(nullptr);
    Parlo::VideoFrame out{};
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = pictures[i++ % pictures.size()];
        Parlo::VideoDecoder* d = player.get_decoder(kBaseUid, 0);
        if (!d || !d->DecodeVideoData(const_cast<uint8_t*>(p.data()), static_cast<int>(p.size()), out)) {
            state.SkipWithError("decode failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    Parlo::FreeVideoFramePlanes(out);
}
BENCHMARK(BM_PeekPlayerDecodePerThumbnail)->Unit(benchmark::kMicrosecond);

void BM_PersistentAvcodecContext(benchmark::State& state) {
    const auto pictures = thumbnails(16);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = pictures[i++ % pictures.size()];
        packet->data = const_cast<uint8_t*>(p.data());
        packet->size = static_cast<int>(p.size());
        if (avcodec_send_packet(ctx, packet) < 0 || avcodec_receive_frame(ctx, frame) < 0) {
            state.SkipWithError("decode failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
}
BENCHMARK(BM_PersistentAvcodecContext)->Unit(benchmark::kMicrosecond);

class NullEvent : public Parlo::IPeekEvent {
public:
    void on_connect_notify(unsigned int) override { connected = true; }
    void on_disconnect_notify() override {}
    void on_clean_pic_notify() override {}
    void on_stop_notify(unsigned int, unsigned int) override {}
    std::atomic<bool> connected{false};
};

class CountingFilter : public Parlo::IPeekerFilter {
public:
    int write(unsigned int, unsigned int, const Parlo::VideoFrame&) override {
        ++written;
        return 0;
    }
    std::atomic<uint64_t> written{0};
};

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// range(0): the server's interval per speaker in milliseconds.
void BM_PeekEndToEnd100Speakers(benchmark::State& state) {
    const uint32_t speakers = 100;
    peek_test::PeekServer::Config c;
    for (uint32_t i = 0; i < speakers; ++i) c.speakers.push_back({kBaseUid + i, 90000 + i});
    c.interval_ms = static_cast<uint32_t>(state.range(0));
    peek_test::PeekServer server(c);
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    NullEvent event;
    CountingFilter filter;
    Parlo::IPeekFrameWork* fw = Parlo::create_peeker();
    fw->set_access(peek_test::PeekServer::kDefaultAccess);
    fw->init(&event);
    std::vector<unsigned int> uids;
    for (uint32_t i = 0; i < speakers; ++i) uids.push_back(kBaseUid + i);
    fw->connect(1, "127.0.0.1", server.port(), static_cast<unsigned short>(uids.size()), uids.data(), &filter);
    while (!event.connected) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the first burst
    double cpu = 0, wall = 0;
    uint64_t written = 0;
    for (auto _ : state) {
        const uint64_t w0 = filter.written;
        const double c0 = processCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += processCpuSeconds() - c0;
        written += filter.written - w0;
    }
    state.counters["thumbnails_per_s"] = static_cast<double>(written) / wall;
    // Client and server together in this process: the client's share is below this.
    state.counters["cores_used"] = cpu / wall;
    state.counters["cpu_us_per_thumbnail"] = written ? cpu * 1e6 / static_cast<double>(written) : 0;
    Parlo::destroy_peeker();
    server.stop();
}
BENCHMARK(BM_PeekEndToEnd100Speakers)->Arg(1000)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
