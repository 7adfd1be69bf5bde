// A wall of 16 hosts: 320 x 180 H.264 key frames from the loopback peek server through libParlo's peek
// client (its session, player and decoder), SupervisionListView::write (libyuv conversion and box scaling
// on the player thread) and the queued hand-off to the GUI-thread image, beside a plain loop over the same
// key frames with one libavcodec context and the same libyuv calls. Both report CPU per thumbnail: the wall
// as the process's CPU time (every thread, the loopback server's sending of its ready-made frames
// included) over the thumbnails that reached the GUI thread, the loop as its own thread's CPU time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <ctime>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}
#include <libyuv.h>

#include "PLogin/PLoginManager.h"
#include "PeekServer.h"
#include "SupervisionWindow/Data/SupervisionCourseManager.h"
#include "SupervisionWindow/Peeker/SupervisionPeekerService.h"
#include "SupervisionWindow/SupervisionListView.h"
#include "SupervisionWindow/SupervisionScalingSupport.h"

namespace {

constexpr int kHosts = 16;
// Thumbnails per host and second while measuring (the wall runs at 1 a second; faster gives steadier figures).
constexpr uint32_t kStreamIntervalMs = 20;
constexpr int kThumbnailsPerIteration = 160;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Lyn::SupervisionCourseInfo host(int n) {
    Lyn::SupervisionCourseInfo c;
    c.host_uid = 5000u + static_cast<unsigned>(n);
    c.room_id = 7000 + n;
    c.course_id = QStringLiteral("w%1").arg(n);
    c.course_time = 1;
    c.nick_name = QStringLiteral("Host %1").arg(n);
    return c;
}

peek_test::PeekServer::Config wallConfig() {
    peek_test::PeekServer::Config config;
    for (int n = 0; n < kHosts; ++n) {
        config.speakers.push_back({5000u + static_cast<uint32_t>(n), 7000u + static_cast<uint32_t>(n)});
    }
    config.interval_ms = kStreamIntervalMs;
    return config;
}

void BM_SupervisionWall(benchmark::State& state) {
    Lyn::SupervisionScalingSupport::setAvailableGeometryProvider([] { return QRect(0, 0, 988, 592); });
    Lyn::SupervisionScalingSupport::reset();
    PLoginManager::getInstance()->updateLoginInfo(QByteArrayLiteral(R"({"uid":10001,"token":"t","phoneno":"1"})"));
    peek_test::PeekServer server(wallConfig());
    if (!server.start()) {
        state.SkipWithError("peek server");
        return;
    }
    Lyn::SupervisionCourseManager manager;
    Lyn::SupervisionPeekerService service(&manager);
    Lyn::SupervisionListView view(&manager, &service);
    uint64_t delivered = 0;
    QObject::connect(&view, &Lyn::SupervisionListView::writeImage, &view,
                     [&](unsigned int, unsigned int, QImage image) { delivered += image.isNull() ? 0 : 1; });
    service.initHostInfo(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    QVector<Lyn::SupervisionCourseInfo> wall;
    for (int n = 0; n < kHosts; ++n) wall << host(n);
    manager.initPageMate(wall);
    // Warm up: every host has shown a picture.
    // The GUI thread sleeps until an event comes (a timer wakes it should the stream stop).
    QTimer wake;
    wake.start(50);
    while (delivered < 2 * kHosts) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    double cpu = 0;
    uint64_t counted = 0;
    for (auto _ : state) {
        const uint64_t from = delivered;
        const double start = processCpuSeconds();
        while (delivered < from + kThumbnailsPerIteration) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const double used = processCpuSeconds() - start;
        state.SetIterationTime(used / static_cast<double>(delivered - from));
        cpu += used;
        counted += delivered - from;
    }
    service.destroyService();
    server.stop();
    const double perThumbnail = counted ? cpu / static_cast<double>(counted) : 0;
    state.counters["cpu_us_per_thumbnail"] = perThumbnail * 1e6;
    // 16 hosts at one thumbnail a second.
    state.counters["core_pct_16_hosts_1fps"] = perThumbnail * kHosts * 100.0;
    Lyn::SupervisionScalingSupport::setAvailableGeometryProvider({});
}
BENCHMARK(BM_SupervisionWall)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// The same key frames through libavcodec and the same libyuv calls. freshContext opens a decoder for every
// thumbnail, as libParlo's peek player does (each thumbnail is decoded on its own), to tell that cost apart.
void plainLoop(benchmark::State& state, bool freshContext) {
    peek_test::PeekServer server(wallConfig());
    if (!server.start()) {
        state.SkipWithError("peek server");
        return;
    }
    std::vector<std::vector<uint8_t>> frames;
    for (int n = 0; n < kHosts; ++n) {
        std::vector<uint8_t> f = server.thumbnail(5000u + static_cast<uint32_t>(n));
        f.resize(f.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        frames.push_back(std::move(f));
    }
    server.stop();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    auto open = [codec] {
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        if (ctx && avcodec_open2(ctx, codec, nullptr) != 0) avcodec_free_context(&ctx);
        return ctx;
    };
    AVCodecContext* ctx = open();
    if (!ctx) {
        state.SkipWithError("decoder");
        return;
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    size_t i = 0;
    uint64_t made = 0;
    for (auto _ : state) {
        if (freshContext) {
            avcodec_free_context(&ctx);
            ctx = open();
        }
        std::vector<uint8_t>& f = frames[i++ % frames.size()];
        pkt->data = f.data();
        pkt->size = static_cast<int>(f.size() - AV_INPUT_BUFFER_PADDING_SIZE);
        if (avcodec_send_packet(ctx, pkt) != 0) continue;
        if (avcodec_receive_frame(ctx, frame) != 0) continue;
        const int w = frame->width, h = frame->height;
        auto* argb = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(w) * h * 4));
        libyuv::I420ToARGB(frame->data[0], frame->linesize[0], frame->data[1], frame->linesize[1], frame->data[2],
                           frame->linesize[2], argb, w * 4, w, h);
        auto* scaled = static_cast<uint8_t*>(std::malloc(160 * 120 * 4));
        libyuv::ARGBScale(argb, w * 4, w, h, scaled, 640, 160, 120, libyuv::kFilterBox);
        std::free(argb);
        QImage image(scaled, 160, 120, 640, QImage::Format_ARGB32, [](void* p) { std::free(p); }, scaled);
        benchmark::DoNotOptimize(image.constBits());
        ++made;
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    state.counters["thumbnails"] = static_cast<double>(made);
}

void BM_PlainLibavcodecLoop(benchmark::State& state) { plainLoop(state, false); }
BENCHMARK(BM_PlainLibavcodecLoop)->Unit(benchmark::kMicrosecond);
void BM_PlainLibavcodecFreshContext(benchmark::State& state) { plainLoop(state, true); }
BENCHMARK(BM_PlainLibavcodecFreshContext)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
