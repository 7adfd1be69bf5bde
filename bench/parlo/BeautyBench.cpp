// Face beauty on 640 x 480 B, G, R pictures, as the camera calls it (skin and smoothing at 0.6,
// sharpening at 0.2): the GL pipeline on Mesa's llvmpipe, upload and read-back included, beside the
// CPU reference of the same chain (OpenCV box filters, plain C++ per pixel). Wall-clock time per
// picture: llvmpipe draws on threads of its own. Run under an X server (Xvfb).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BeautyReference.h"
#include "BeautyTestPictures.h"
#include "XServerKeeper.h"
#include "beauty_opengl/BeautyOpenGL.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kDegree = 0.6f;
constexpr float kSharpness = 0.2f;

void quiet(FaceBeauty::LogLevel, const char*) {}

const cv::Mat& source_bgr() {
    static const cv::Mat picture = BeautyReference::swap_red_blue(BeautyTestPictures::portrait(kWidth, kHeight));
    return picture;
}

void run_pipeline(benchmark::State& state, std::vector<FaceBeauty::FilterParam> params) {
    static XServerKeeper keeper;  // the server must not reset between two benchmarks' pipelines
    FaceBeauty::BeautyOpenGL beauty(quiet);
    if (!beauty.open(kWidth, kHeight, nullptr, "bgr")) {
        state.SkipWithError("no GL 3.3 context (run under Xvfb)");
        return;
    }
    cv::Mat picture = source_bgr().clone();
    unsigned char* planes[3] = {picture.data, nullptr, nullptr};
    for (auto _ : state) {
        // The same buffer each time, as the camera's RGB buffer: upload, stages, read-back, copy out.
        if (!beauty.render(planes, kWidth, kHeight, nullptr, params.empty() ? nullptr : params.data(),
                           static_cast<int>(params.size()))) {
            state.SkipWithError("render failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BeautyChainGl(benchmark::State& state) { run_pipeline(state, {{0, kDegree}, {1, kDegree}, {2, kSharpness}}); }

// What the chain costs beyond moving the picture: upload, the two channel swaps and the read-back only.
void BM_BeautyTransportGl(benchmark::State& state) { run_pipeline(state, {}); }

// One stage at a time on top of that, to see where the chain's time goes.
void BM_BeautySkinOnlyGl(benchmark::State& state) { run_pipeline(state, {{0, kDegree}}); }
void BM_BeautyBuffingOnlyGl(benchmark::State& state) { run_pipeline(state, {{1, kDegree}}); }
void BM_BeautySharpenOnlyGl(benchmark::State& state) { run_pipeline(state, {{2, kSharpness}}); }

void BM_BeautyChainCpuReference(benchmark::State& state) {
    const cv::Mat& picture = source_bgr();
    for (auto _ : state) {
        cv::Mat out = BeautyReference::camera_chain_bgr(picture, kDegree, kSharpness);
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_BeautyChainGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_BeautyChainCpuReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_BeautyTransportGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BeautySkinOnlyGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BeautyBuffingOnlyGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BeautySharpenOnlyGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
