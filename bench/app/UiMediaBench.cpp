// Video frame displays and animation frames: what a tile costs per frame, against the plainest way
// of doing the same with libyuv and QPainter, and what the render thread spends per animation frame.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <rlottie.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/ui/VideoDisplayGDIWidget.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"

namespace {

// A camera-like I420 frame: a moving luma ramp over varied chroma, with decoder-style padded rows.
struct Frame {
    Frame(int w, int h) : width(w), height(h) {
        strides[0] = (w + 63) / 64 * 64;
        strides[1] = strides[2] = ((w + 1) / 2 + 63) / 64 * 64;
        y.resize(static_cast<size_t>(strides[0]) * h);
        u.resize(static_cast<size_t>(strides[1]) * ((h + 1) / 2));
        v.resize(u.size());
        for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(16 + (i * 7) % 220);
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = static_cast<uint8_t>(16 + (i * 3) % 224);
            v[i] = static_cast<uint8_t>(240 - (i * 5) % 224);
        }
        planes[0] = y.data();
        planes[1] = u.data();
        planes[2] = v.data();
    }
    int width;
    int height;
    std::vector<uint8_t> y, u, v;
    const unsigned char* planes[3];
    int strides[3];
};

void setFrameSize(benchmark::State& state, int w, int h) {
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The raster display: conversion on the delivery thread plus one paint of the widget.
void BM_RasterDisplayOneFramePlusPaint(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Frame frame(w, h);
    Lyn::VideoDisplayGDIWidget display;
    display.resize(w, h);
    display.show();
    QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        display.DisplayOneFrame(frame.planes, frame.strides, w, h);
        display.render(&target);
        // The queued repaint requests would pile up without an event loop.
        QCoreApplication::removePostedEvents(&display, QEvent::MetaCall);
    }
    benchmark::DoNotOptimize(target.constBits());
    setFrameSize(state, w, h);
}

// The same work written plainly: one libyuv conversion and one QPainter::drawImage.
void BM_PlainI420ToARGBPlusDrawImage(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Frame frame(w, h);
    std::vector<uint8_t> argb(static_cast<size_t>(w) * h * 4);
    QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        libyuv::I420ToARGB(frame.planes[0], frame.strides[0], frame.planes[1], frame.strides[1], frame.planes[2],
                           frame.strides[2], argb.data(), w * 4, w, h);
        const QImage picture(argb.data(), w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        painter.drawImage(QRect(0, 0, w, h), picture);
    }
    benchmark::DoNotOptimize(target.constBits());
    setFrameSize(state, w, h);
}

// A 1080p screen share shown in a smaller tile: conversion, box scale, paint.
void BM_RasterDisplayScaledIntoTile(benchmark::State& state) {
    Frame frame(1920, 1080);
    Lyn::VideoDisplayGDIWidget display;
    display.resize(640, 360);
    display.show();
    QImage target(640, 360, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        display.DisplayOneFrame(frame.planes, frame.strides, 1920, 1080);
        display.render(&target);
        QCoreApplication::removePostedEvents(&display, QEvent::MetaCall);
    }
    benchmark::DoNotOptimize(target.constBits());
    state.SetLabel("1920x1080 into 640x360");
}

// The OpenGL display's delivery-thread share: the padded plane copy (the conversion runs on the GPU).
void BM_OpenGLDisplayOneFrameCopy(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Frame frame(w, h);
    Lyn::VideoDisplayOpenGLWidget display;
    display.resize(w, h);
    for (auto _ : state) {
        display.DisplayOneFrame(frame.planes, frame.strides, w, h);
        QCoreApplication::removePostedEvents(&display, QEvent::MetaCall);
    }
    setFrameSize(state, w, h);
}

const char* const kAnimations[] = {":/Lottie/PraiseAnimation.json", ":/Lottie/PlayingAnimation.json",
                                   ":/Image/Login/logining.json"};

// What the render thread spends on one frame of each of the program's animations.
void BM_RlottieRenderFrame(benchmark::State& state) {
    const char* path = kAnimations[state.range(0)];
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("animation resource missing");
        return;
    }
    const QByteArray json = file.readAll();
    std::unique_ptr<rlottie::Animation> animation =
        rlottie::Animation::loadFromData(json.toStdString(), std::string(), std::string(), false);
    if (!animation) {
        state.SkipWithError("animation does not load");
        return;
    }
    size_t w = 0;
    size_t h = 0;
    animation->size(w, h);
    const size_t frames = animation->totalFrame();
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    size_t n = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        animation->renderSync(n, rlottie::Surface(reinterpret_cast<uint32_t*>(image.bits()), w, h,
                                                  static_cast<size_t>(image.bytesPerLine())));
        n = (n + 1) % frames;
    }
    benchmark::DoNotOptimize(image.constBits());
    state.SetLabel(std::string(path) + " " + std::to_string(w) + "x" + std::to_string(h));
}

void frameSizes(benchmark::internal::Benchmark* b) {
    b->Args({640, 480})->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RasterDisplayOneFramePlusPaint)->Apply(frameSizes);
BENCHMARK(BM_PlainI420ToARGBPlusDrawImage)->Apply(frameSizes);
BENCHMARK(BM_RasterDisplayScaledIntoTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenGLDisplayOneFrameCopy)->Apply(frameSizes);
BENCHMARK(BM_RlottieRenderFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
