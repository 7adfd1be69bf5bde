// The viewers' shared screen: one 1920 x 1080 I420 frame handed to Lyn::ScreenShareView::OnScreenShareData
// under a mutex, as the canvas does on the session library's thread, beside a plain libyuv I420Copy of the
// same frame into a buffer of the display's strides, in the same run (offscreen).
#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <vector>

#include "Base/Locale.h"
#include "ClassroomWindow/ScreenShareView.h"

namespace {

constexpr int kW = 1920, kH = 1080;

struct Frame {
    Frame() : y(size_t(kW) * kH), u(size_t(kW / 2) * (kH / 2)), v(u.size()) {
        for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<unsigned char>(i * 7);
        for (size_t i = 0; i < u.size(); ++i) u[i] = static_cast<unsigned char>(i * 3), v[i] = static_cast<unsigned char>(i * 5);
    }
    std::vector<unsigned char> y, u, v;
};

const Frame& frame() {
    static const Frame f;
    return f;
}

void BM_OnScreenShareData(benchmark::State& state) {
    QWidget canvas;
    canvas.resize(1100, 600);
    auto* view = new Lyn::ScreenShareView(&canvas);
    QMutex lock;
    const unsigned char* planes[3] = {frame().y.data(), frame().u.data(), frame().v.data()};
    const int strides[3] = {kW, kW / 2, kW / 2};
    for (auto _ : state) {
        QMutexLocker guard(&lock);
        view->OnScreenShareData(planes, strides, kW, kH);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 3 / 2);
}
BENCHMARK(BM_OnScreenShareData)->Unit(benchmark::kMicrosecond);

void BM_PlainI420Copy(benchmark::State& state) {
    // The display's own strides (rows rounded up to 4 bytes).
    const int ys = (kW + 3) / 4 * 4, cs = (kW / 2 + 3) / 4 * 4;
    std::vector<unsigned char> y(size_t(ys) * kH), u(size_t(cs) * (kH / 2)), v(u.size());
    for (auto _ : state) {
        libyuv::I420Copy(frame().y.data(), kW, frame().u.data(), kW / 2, frame().v.data(), kW / 2, y.data(), ys,
                         u.data(), cs, v.data(), cs, kW, kH);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 3 / 2);
}
BENCHMARK(BM_PlainI420Copy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
