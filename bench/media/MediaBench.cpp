// The media layer against plain FFmpeg, measured the same way (wall time of one whole run per iteration):
// - a 10 s 1080p H.264 clip decoded to RGB32 pictures handed to a sink, by the player without pacing, beside a
//   plain avcodec_send_packet/avcodec_receive_frame + sws_scale loop with the same decoding threads;
// - a 60 s mp3 decoded and resampled to 48 kHz stereo 16-bit, by the player without pacing, beside a plain
//   decode + swr_convert loop;
// - start latency from play() to the first samples handed to QAudioOutput (the Playing state), from a local
//   wave and mp3 file, into a private PulseAudio null sink.
// The media are made once at start-up with the fixtures' encoders (x264 "veryfast", CRF 23). On a shared
// machine run it with --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true and compare medians.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "Common/Log/RuvLog.h"
#include "Common/media/MediaFrameSink.h"
#include "Common/media/MediaPlayer.h"
#include "MediaFixtures.h"
#include "PulseAudioSink.h"

namespace {

// Both video runs use this one count, the player through setVideoThreads() and the plain loop
// through thread_count, so their times stay comparable.
constexpr int kVideoThreads = 4;

QTemporaryDir* g_dir = nullptr;
// main() fills these paths before any benchmark runs; the benchmarks only read them.
QString g_clip;
QString g_mp3;
QString g_wav;
QString g_shortMp3;
// Only selects the label of the latency results; the benchmarks run either way.
bool g_soundServer = false;

// The counters are atomic, so frames may arrive on a different thread from the one that reads the
// totals.
class CountingSink : public Lyn::MediaFrameSink {
public:
    // Detaching must happen in this destructor: once its body ends, the counters are destroyed and
    // receiveFrame() no longer resolves to this class, so a late frame would hit a dead object.
    ~CountingSink() override { detachFromPlayers(); }
    void receiveFrame(const QImage& frame, qint64) override {
        count.fetch_add(1);
        bytes.fetch_add(frame.sizeInBytes());
    }
    std::atomic<int> count{0};
    std::atomic<qint64> bytes{0};
};

// Plays a source without pacing and returns the seconds until it stopped.
double runUnpaced(const QString& file, CountingSink* sink) {
    // A new player for each run. Its construction and setSource() come before the clock starts,
    // and its destruction comes after the return value is computed, so none of them is timed.
    Lyn::MediaPlayer player;
    player.setPaced(false);
    player.setVideoThreads(kVideoThreads);
    if (sink) player.setFrameSink(sink);
    player.setSource(file);
    QEventLoop loop;
    // This is the only way out of loop.exec(), which has no time-out here, so the connection has
    // to exist before play().
    QObject::connect(&player, &Lyn::MediaPlayer::stopped, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    player.play();
    loop.exec();
    return clock.nsecsElapsed() / 1e9;
}

void BM_PlayerDecodes1080pToSink(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        // A new sink in each iteration starts the count at zero, so frames ends up as the last
        // run's count, not a sum.
        CountingSink sink;
        state.SetIterationTime(runUnpaced(g_clip, &sink));
        frames = sink.count.load();
    }
    state.counters["frames"] = frames;
    // kIsRate divides by the summed manual time, so the per-run count is multiplied by the
    // iterations: 250 frames in each of 5 runs give 1250 frames over the total seconds.
    state.counters["fps"] =
        benchmark::Counter(frames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Plain FFmpeg's opening: the file, its best stream of a type and that stream's decoder.
AVCodecContext* openPlain(const QString& file, AVMediaType type, int threads, AVFormatContext** format, int* index) {
    // Kept in a named variable because constData() points into it and must stay valid during the
    // open call.
    const QByteArray name = QFile::encodeName(file);
    avformat_open_input(format, name.constData(), nullptr, nullptr);
    avformat_find_stream_info(*format, nullptr);
    *index = av_find_best_stream(*format, type, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder((*format)->streams[*index]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    // Copies the container's stream parameters, including codec extradata, into the decoder; this
    // has to come before avcodec_open2().
    avcodec_parameters_to_context(ctx, (*format)->streams[*index]->codecpar);
    // The thread count is read when the decoder opens, so setting it later would have no effect.
    ctx->thread_count = threads;
    avcodec_open2(ctx, codec, nullptr);
    return ctx;
}

// Plain FFmpeg: demux, send/receive with the same threads, sws_scale to BGRA into a QImage per frame.
double plainVideoDecode(const QString& file, int* framesOut) {
    QElapsedTimer clock;
    clock.start();
    AVFormatContext* format = nullptr;
    int index = -1;
    AVCodecContext* ctx = openPlain(file, AVMEDIA_TYPE_VIDEO, kVideoThreads, &format, &index);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    int frames = 0;
    // Takes out frames until the decoder wants more input or reports its end. Running it after
    // each packet leaves room for the next send.
    const auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            // Returns the same context while size and pixel format stay unchanged, and replaces it
            // when they change, so the set-up cost is normally paid once.
            sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                       frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr,
                                       nullptr);
            // Allocated anew for each frame, so the allocation is part of the measured cost. On a
            // little-endian machine RGB32 lies in memory as B, G, R, A, which matches
            // AV_PIX_FMT_BGRA.
            QImage image(frame->width, frame->height, QImage::Format_RGB32);
            uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
            int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            benchmark::DoNotOptimize(image.constBits());
            ++frames;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(ctx, packet);
            drain();
        }
        // Each packet read holds a reference that must be released, also when it belongs to
        // another stream.
        av_packet_unref(packet);
    }
    // A null packet starts draining: frames still held back by frame threading or reordering come
    // out in the next drain() and are counted.
    avcodec_send_packet(ctx, nullptr);
    drain();
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    *framesOut = frames;
    return clock.nsecsElapsed() / 1e9;
}

void BM_PlainFFmpegDecodes1080p(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) state.SetIterationTime(plainVideoDecode(g_clip, &frames));
    state.counters["frames"] = frames;
    state.counters["fps"] =
        benchmark::Counter(frames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlayerDecodesMp3(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(runUnpaced(g_mp3, nullptr));
}

// Same course as plainVideoDecode(), with one decoding thread and a resampler in place of the
// scaler.
double plainAudioDecode(const QString& file) {
    QElapsedTimer clock;
    clock.start();
    AVFormatContext* format = nullptr;
    int index = -1;
    AVCodecContext* ctx = openPlain(file, AVMEDIA_TYPE_AUDIO, 1, &format, &index);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwrContext* swr = nullptr;
    AVChannelLayout out{};
    av_channel_layout_default(&out, 2);
    // The input side comes from the decoder context, which already carries the stream's layout,
    // format and rate before the first frame is decoded.
    swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, 48000, &ctx->ch_layout, ctx->sample_fmt, ctx->sample_rate, 0,
                        nullptr);
    swr_init(swr);
    std::vector<uint8_t> buffer;
    const auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            // An upper bound that includes samples buffered in the resampler. For 1152 samples at
            // 44.1 kHz the plain ratio gives about 1254 at 48 kHz.
            const int capacity = swr_get_out_samples(swr, frame->nb_samples);
            // Four bytes per sample frame: two channels of 16 bits. The format is interleaved, so
            // a single destination pointer is enough. The vector reallocates only when it has to
            // grow.
            buffer.resize(static_cast<size_t>(capacity) * 4);
            uint8_t* dst = buffer.data();
            const int n =
                swr_convert(swr, &dst, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            benchmark::DoNotOptimize(n);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            avcodec_send_packet(ctx, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
    return clock.nsecsElapsed() / 1e9;
}

void BM_PlainSwrDecodesMp3(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(plainAudioDecode(g_mp3));
}

// play() until the Playing state: the output took its first samples.
void startLatency(benchmark::State& state, const QString& file) {
    std::vector<double> samples;
    for (auto _ : state) {
        Lyn::MediaPlayer player;
        player.setSource(file);
        QEventLoop loop;
        // Other state changes are ignored. The loop is the connection's context and is destroyed
        // before the player, so a later state change cannot reach it.
        QObject::connect(&player, &Lyn::MediaPlayer::stateChanged, &loop, [&loop](Lyn::MediaPlayer::State s) {
            if (s == Lyn::MediaPlayer::State::Playing) loop.quit();
        });
        // Ends the wait if Playing is not reached; such a run enters the results at about 5000 ms.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        player.play();
        loop.exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
        // Called after the clock is read, so stopping is not part of the latency.
        player.stop();
    }
    std::sort(samples.begin(), samples.end());
    // With 20 sorted samples, p50 is index 10 and p90 is index 18, the 11th and 19th smallest. The
    // indexing needs at least one sample, which the fixed iteration count provides.
    state.counters["p50_ms"] = samples[samples.size() / 2];
    state.counters["p90_ms"] = samples[samples.size() * 9 / 10];
    state.counters["max_ms"] = samples.back();
    state.SetLabel(g_soundServer ? "null sink" : "no sound server: wall clock");
}

void BM_StartLatencyWav(benchmark::State& state) { startLatency(state, g_wav); }
void BM_StartLatencyMp3(benchmark::State& state) { startLatency(state, g_shortMp3); }

}  // namespace

// UseManualTime() makes the reported time the one given to SetIterationTime(), which leaves out
// the set-up and clean-up around each run.
BENCHMARK(BM_PlayerDecodes1080pToSink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainFFmpegDecodes1080p)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlayerDecodesMp3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainSwrDecodesMp3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartLatencyWav)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartLatencyMp3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The application object comes first because the benchmarks run Qt event loops and timers.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Ruv::setLogLevel(Ruv::LOG_LEVEL_FATAL + 1);
    SkyvaneTest::PulseAudioSink sink;
    QString error;
    // A failed start is not fatal: the message is printed and the benchmarks still run.
    g_soundServer = sink.start(&error);
    if (!g_soundServer)
        std::fprintf(stderr, "no private sound server (%s): start latency runs on a wall clock\n", qPrintable(error));
    // Deletes the media when main() returns, also on the error path, so it has to outlive the
    // benchmark run.
    QTemporaryDir dir;
    g_dir = &dir;
    g_clip = dir.filePath(QStringLiteral("clip1080.mp4"));
    g_mp3 = dir.filePath(QStringLiteral("long.mp3"));
    g_wav = dir.filePath(QStringLiteral("tone.wav"));
    g_shortMp3 = dir.filePath(QStringLiteral("tone.mp3"));
    using SkyvaneServers::MediaFixtures;
    MediaFixtures::Clip clip;
    clip.frames = 250;
    clip.audio = false;
    clip.preset = "veryfast";
    MediaFixtures::Tone long60;
    long60.durationMs = 60000;
    long60.channels = 2;
    long60.sampleRate = 44100;
    long60.bitrate = 128000;
    // One description serves both short files, so the wave and mp3 latencies are measured on the
    // same tone.
    MediaFixtures::Tone tone;
    tone.durationMs = 2000;
    // The first failure skips the remaining writes, so error still holds that failure's message.
    if (!MediaFixtures::writeClip(g_clip, clip, &error) || !MediaFixtures::writeTone(g_mp3, long60, &error) ||
        !MediaFixtures::writeTone(g_wav, tone, &error) || !MediaFixtures::writeTone(g_shortMp3, tone, &error)) {
        std::fprintf(stderr, "cannot make the media: %s\n", qPrintable(error));
        return 1;
    }
    // Flags are parsed only after the media are made, so even a filtered run encodes all four
    // files first.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
