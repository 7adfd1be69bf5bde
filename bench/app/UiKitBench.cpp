// GUI-thread costs of the UI kit that every window pays on each paint: the skin's colour lookup, the
// status picture with its one-image cache, the nine-piece shadow (eight pictures loaded per paint)
// and the segmented level meter.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "Common/ui/CustomProgressBar.h"
#include "Common/ui/PUStatusImageObject.h"
#include "Common/ui/RORirode.h"
#include "Common/ui/ShadowView.h"

namespace {

void BM_GetStyleColorHit(benchmark::State& state) {
    const QString name = QStringLiteral("#CC03B5AD");
    for (auto _ : state) benchmark::DoNotOptimize(RORirode::getStyleColor(name));
}
BENCHMARK(BM_GetStyleColorHit);

void BM_GetStyleColorMiss(benchmark::State& state) {
    const QString name = QStringLiteral("#FFFFFF");
    for (auto _ : state) benchmark::DoNotOptimize(RORirode::getStyleColor(name));
}
BENCHMARK(BM_GetStyleColorMiss);

// Same status, size and ratio: the cached image.
void BM_StatusImageCached(benchmark::State& state) {
    PUStatusImageObject images(QStringLiteral(":/Image/Common/mac_close.png"), QString(), QString(), QString());
    for (auto _ : state) benchmark::DoNotOptimize(images.getImage(PUDefines::StatusNormal, QSize(24, 24), 1));
}
BENCHMARK(BM_StatusImageCached);

// Alternating sizes: a load and scale on every call.
void BM_StatusImageReload(benchmark::State& state) {
    PUStatusImageObject images(QStringLiteral(":/Image/Common/mac_close.png"), QString(), QString(), QString());
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(images.getImage(PUDefines::StatusNormal, QSize(24 + (i++ & 1), 24), 1));
    }
}
BENCHMARK(BM_StatusImageReload);

template <typename W>
void paintLoop(benchmark::State& state, W& widget) {
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::ClobberMemory();
    }
}

void BM_ShadowViewPaint(benchmark::State& state) {
    Lyn::ShadowView view;
    view.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 3 / 4);
    paintLoop(state, view);
}
BENCHMARK(BM_ShadowViewPaint)->Arg(200)->Arg(800);

void BM_LevelMeterPaint(benchmark::State& state) {
    Lyn::CustomProgressBar bar;
    bar.resize(200, 8);
    bar.SetValue(60);
    paintLoop(state, bar);
}
BENCHMARK(BM_LevelMeterPaint);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RORirode::init();
    RORirode::setSkinStyle(PUDefines::SkinStyleOrange);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
