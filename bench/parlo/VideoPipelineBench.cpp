// The camera's video pipeline end to end beside the plain coding loop it is built on, in one run:
// - Pipeline: numbered 640 x 480 test-pattern pictures at 30 per second into a VideoRecorder configured for
//   H.264 at 30 pictures per second (driver process B), through the loopback video-channel server, into a
//   VideoPlayer whose filter reads each picture's number (driver process A). Per picture: latency from the
//   moment the synthetic camera hands it to the recorder to the moment A's filter has it (one monotonic
//   clock for both processes); sustained rate of pictures reaching A.
// - Plain loop: the same pictures through the H.264 encoder and decoder alone, one after the other in one
//   thread: per-picture encode plus decode time and the loop's rate.
// - Screen: H.264 encode time per 1920 x 1080 picture at the screen recorder's settings (8 per second).
// The first two seconds of the pipeline warm it up and are not counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DriverProcess.h"
#include "VchServer.h"
#include "VideoTestFrames.h"
#include "object/VideoCodecH264.h"
#include "object/VideoFramePlanes.h"
#include "object/camera/TestPatternSource.h"

using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 640, kHeight = 480, kRate = 30;
constexpr int kWarmupPictures = 60;    // two seconds
constexpr int kCountedPictures = 450;  // fifteen seconds
constexpr uint32_t kRoom = 900;

bool startsWith(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

std::vector<video_test::Picture> numberedPictures(int w, int h, int rate, int count) {
    ParloCapture::TestPatternSource source;
    source.Open(w, h, rate);
    std::vector<video_test::Picture> out;
    for (int n = 0; n < count; ++n) {
        const uint8_t* planes[3];
        int strides[3];
        if (!source.Next(planes, strides)) break;
        const Parlo::VideoFrame f =
            video_test::frameOf(planes, strides, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
        out.push_back(video_test::Picture::copyOf(f));
        video_test::writeNumber(out.back(), static_cast<uint32_t>(n));
    }
    return out;
}

void report(benchmark::State& state, const std::vector<double>& latency_ms, double fps, double min_psnr) {
    state.counters["fps"] = fps;
    state.counters["p50_ms"] = percentile(latency_ms, 0.5);
    state.counters["p99_ms"] = percentile(latency_ms, 0.99);
    state.counters["pictures"] = static_cast<double>(latency_ms.size());
    if (min_psnr > 0) state.counters["min_psnr_db"] = min_psnr;
}

void BM_PipelineRecorderToPlayer(benchmark::State& state) {
    for (auto _ : state) {
        vch_test::VchServer server;
        if (!server.start()) {
            state.SkipWithError("server");
            return;
        }
        room_test::DriverProcess a(PARLO_VIDEO_DRIVER), b(PARLO_VIDEO_DRIVER);
        auto command = [](room_test::DriverProcess& d, const std::string& line) {
            const size_t from = d.lineCount();
            d.send(line);
            return d.waitPrefix("OK " + line.substr(0, line.find(' ')) + " 0", 30s, from) >= 0;
        };
        if (a.waitPrefix("READY", 20s) < 0 || b.waitPrefix("READY", 20s) < 0) {
            state.SkipWithError("drivers");
            return;
        }
        const std::string port = std::to_string(server.port());
        bool ok = command(a, "connect " + port + " 1001 " + std::to_string(kRoom)) &&
                  command(b, "connect " + port + " 1002 " + std::to_string(kRoom)) &&
                  a.waitPrefix("EV 1000 0 0", 20s) >= 0 && b.waitPrefix("EV 1000 0 0", 20s) >= 0 &&
                  command(b, "publish 0") && b.waitPrefix("EV 1005 0 0", 20s) >= 0 &&
                  command(a, "play 1002 0 640 480 30") && command(b, "record 0 0 30 640 480 640 480 30");
        if (!ok) {
            state.SkipWithError("setup");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const int last = kWarmupPictures + kCountedPictures;
        b.waitFor([&](const std::string& l) { return startsWith(l, "CAP 0 " + std::to_string(last + 30) + " "); },
                  120s);
        std::this_thread::sleep_for(1s);  // the last pictures' way to A
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        command(b, "stoprecord 0");

        std::map<int, unsigned long long> captured;
        for (const auto& l : b.lines()) {
            if (!startsWith(l, "CAP 0 ")) continue;
            std::istringstream in(l.substr(6));
            int n = 0;
            unsigned long long t = 0;
            in >> n >> t;
            captured[n] = t;
        }
        // Sent pictures in order (the recorder's hand-over to the video channel).
        std::vector<unsigned long long> sent;
        for (const auto& l : b.lines()) {
            if (!startsWith(l, "SENT 0 ")) continue;
            std::istringstream in(l.substr(7));
            unsigned key = 0, codec = 0, length = 0;
            int rc = 0;
            unsigned long long t = 0;
            in >> key >> codec >> length >> rc >> t;
            sent.push_back(t);
        }
        std::vector<double> latency, to_send, to_player;
        double min_psnr = 99;
        size_t k = 0;  // A plays from B's first picture on: the k-th picture A shows is the k-th one B sent
        for (const auto& l : a.lines()) {
            if (!startsWith(l, "RECV ")) continue;
            std::istringstream in(l.substr(5));
            unsigned uid = 0, pic = 0;
            int n = -1;
            unsigned long long t = 0;
            double psnr = 0;
            in >> uid >> pic >> n >> t >> psnr;
            const size_t index = k++;
            if (n < kWarmupPictures || n >= last || !captured.count(n)) continue;
            latency.push_back(static_cast<double>(t - captured[n]) / 1000.0);
            if (index < sent.size() && sent[index] >= captured[n] && t >= sent[index]) {
                to_send.push_back(static_cast<double>(sent[index] - captured[n]) / 1000.0);
                to_player.push_back(static_cast<double>(t - sent[index]) / 1000.0);
            }
            min_psnr = std::min(min_psnr, psnr);
        }
        state.counters["capture_to_send_p50_ms"] = percentile(to_send, 0.5);
        state.counters["send_to_filter_p50_ms"] = percentile(to_player, 0.5);
        const double span_s = static_cast<double>(captured[last - 1] - captured[kWarmupPictures]) / 1e6 + 1.0 / kRate;
        report(state, latency, static_cast<double>(latency.size()) / span_s, min_psnr);
        a.send("quit");
        b.send("quit");
        a.finish();
        b.finish();
    }
}

void BM_PlainEncodeDecodeLoop(benchmark::State& state) {
    const auto pictures = numberedPictures(kWidth, kHeight, kRate, kWarmupPictures + kCountedPictures);
    for (auto _ : state) {
        auto enc = Parlo::CreateX264Encoder();
        Parlo::VideoEncoderInfo info{kRate, kWidth, kHeight};
        enc->SetCodecInfo(info);
        auto dec = Parlo::CreateX264Decoder();
        if (!enc->Init() || !dec->Init()) {
            state.SkipWithError("codec");
            return;
        }
        Parlo::VideoFrame out{};
        std::vector<double> latency;
        double min_psnr = 99;
        const auto start = std::chrono::steady_clock::now();
        auto counted_start = start;
        for (size_t i = 0; i < pictures.size(); ++i) {
            if (static_cast<int>(i) == kWarmupPictures) counted_start = std::chrono::steady_clock::now();
            const auto t0 = std::chrono::steady_clock::now();
            unsigned char* data = nullptr;
            int length = 0, key = 0;
            if (!enc->EncodeVideoData(pictures[i].view(), &data, &length, &key, false)) continue;
            if (!dec->DecodeVideoData(data, length, out)) continue;
            const auto t1 = std::chrono::steady_clock::now();
            if (static_cast<int>(i) >= kWarmupPictures) {
                latency.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                min_psnr = std::min(min_psnr, video_test::psnr(out, pictures[i].view()));
            }
        }
        const double counted_s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - counted_start).count();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        report(state, latency, static_cast<double>(latency.size()) / counted_s, min_psnr);
        Parlo::FreeVideoFramePlanes(out);
    }
}

void BM_ScreenEncode1080p(benchmark::State& state) {
    const auto pictures = numberedPictures(1920, 1080, 8, 48);
    auto enc = Parlo::CreateX264Encoder();
    Parlo::VideoEncoderInfo info{8, 1920, 1080};
    enc->SetCodecInfo(info);
    if (!enc->Init()) {
        state.SkipWithError("codec");
        return;
    }
    std::vector<double> ms;
    size_t i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        unsigned char* data = nullptr;
        int length = 0, key = 0;
        enc->EncodeVideoData(pictures[i % pictures.size()].view(), &data, &length, &key, false);
        const auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ++i;
    }
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
}

BENCHMARK(BM_PipelineRecorderToPlayer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainEncodeDecodeLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenEncode1080p)->Iterations(96)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
