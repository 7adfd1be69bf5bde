// The raster display kind, the shared frame checks and frames fed from several threads.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>
#include <libyuv.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Common/ui/VideoDisplayGDIWidget.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "TestWait.h"
#include "VideoFrameFixture.h"

using Lyn::VideoDisplayGDIWidget;
using Lyn::VideoDisplayWidget;
using VideoTest::I420Frame;

namespace {

// A display is shown when frames reach it; a hidden widget hears of its new size only when shown.
void showAt(QWidget& widget, const QSize& size) {
    widget.resize(size);
    widget.show();
}

// grab() renders at once, so callers see the current picture without running the event loop. RGB32
// has opaque alpha, which lets pixels be compared directly with qRgb().
QImage grabImage(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// One colour over the whole picture, within a tolerance for the box filter's rounding.
bool isUniform(const QImage& image, QRgb* colour, int tolerance = 0) {
    // The top-left pixel is the measure for all others, so the image must not be empty. The colour
    // is handed out only on success; callers check the result before they read it.
    const QRgb first = image.pixel(0, 0);
    for (int r = 0; r < image.height(); ++r)
        for (int c = 0; c < image.width(); ++c)
            if (VideoTest::channelDistance(image.pixel(c, r), first) > tolerance) return false;
    *colour = first;
    return true;
}

// libyuv's own BT.601 video-range conversion of one colour.
QRgb libyuvColour(uint8_t y, uint8_t u, uint8_t v) {
    I420Frame frame(8, 8);
    frame.fill(y, u, v);
    // Holds the 8x8 pixels at four bytes each, hence the row stride of 8 * 4 bytes in the call.
    uint32_t argb[64] = {};
    libyuv::I420ToARGB(frame.planes[0], frame.strides[0], frame.planes[1], frame.strides[1], frame.planes[2],
                       frame.strides[2], reinterpret_cast<uint8_t*>(argb), 8 * 4, 8, 8);
    // Index 27 is row 3, column 3, though all pixels of the uniform frame should agree. On a
    // little-endian machine libyuv's ARGB bytes read as one word have QRgb's layout; the alpha is
    // forced to opaque.
    return static_cast<QRgb>(argb[27]) | 0xFF000000u;
}

// Counts displayFrame emissions on whichever thread they happen.
struct FrameCounter {
    // The connection ends with the display, not with the counter, and the lambda holds this. The
    // counter must therefore stay in place for as long as frames may arrive.
    explicit FrameCounter(VideoDisplayWidget& display) {
        QObject::connect(&display, &VideoDisplayWidget::displayFrame, &display, [this] { ++count; },
                         Qt::DirectConnection);
    }
    // Atomic because direct connections raise it from several delivery threads at the same time.
    std::atomic<int> count{0};
};

}  // namespace

TEST(VideoDisplayWidgetTest, PaintTargetSizeFollowsMinimumOnlyWhenBothSidesAreSmaller) {
    struct Case {
        QSize minimum;
        QSize widget;
        QSize expected;
    };
    // With a minimum of 320x240, a 160x120 widget is smaller on both sides and the minimum is
    // used. At 320x120 the width is equal, not smaller, so the widget's own size stands.
    const Case cases[] = {
        {{-1, -1}, {160, 120}, {160, 120}},  // unset
        {{320, 240}, {160, 120}, {320, 240}},
        {{320, 240}, {400, 100}, {400, 100}},  // wider than the minimum
        {{320, 240}, {320, 120}, {320, 120}},  // one side not smaller
        {{320, -1}, {160, 120}, {160, 120}},   // negative component ignored
        {{-5, 240}, {160, 120}, {160, 120}},
    };
    for (const Case& c : cases) {
        VideoDisplayGDIWidget display;
        display.resize(c.widget);
        display.SetPaintMinimumSize(c.minimum);
        EXPECT_EQ(display.paintTargetSize(), c.expected) << c.minimum.width() << "x" << c.minimum.height();
    }
}

TEST(VideoDisplayWidgetTest, RejectsBadFramesInBothKinds) {
    I420Frame good(64, 48);
    const unsigned char* null_y[3] = {nullptr, good.planes[1], good.planes[2]};
    const unsigned char* null_u[3] = {good.planes[0], nullptr, good.planes[2]};
    const unsigned char* null_v[3] = {good.planes[0], good.planes[1], nullptr};
    // One byte short of the 64 that a row of luma needs.
    const int narrow_y[3] = {63, good.strides[1], good.strides[2]};
    // One byte short as well: a row of 64 pixels needs 32 chroma bytes.
    const int narrow_v[3] = {good.strides[0], good.strides[1], 31};
    struct Case {
        const char* name;
        const unsigned char** planes;
        const int* strides;
        int width;
        int height;
    };
    const Case cases[] = {
        {"zero width", good.planes, good.strides, 0, 48},
        {"negative width", good.planes, good.strides, -64, 48},
        {"zero height", good.planes, good.strides, 64, 0},
        {"negative height", good.planes, good.strides, 64, -1},
        {"no planes", nullptr, good.strides, 64, 48},
        {"no strides", good.planes, nullptr, 64, 48},
        {"null Y", null_y, good.strides, 64, 48},
        {"null U", null_u, good.strides, 64, 48},
        {"null V", null_v, good.strides, 64, 48},
        {"Y stride narrower than the row", good.planes, narrow_y, 64, 48},
        {"V stride narrower than the row", good.planes, narrow_v, 64, 48},
        {"huge", good.planes, good.strides, VideoDisplayWidget::kMaxFrameSide + 1, 48},
    };
    VideoDisplayGDIWidget raster;
    raster.resize(64, 48);
    Lyn::VideoDisplayOpenGLWidget gl;  // never shown: its copy runs without a context
    FrameCounter raster_frames(raster);
    FrameCounter gl_frames(gl);
    // Each frame goes through the static check and through both display kinds, which must ignore
    // it without a crash or a displayFrame signal.
    for (const Case& c : cases) {
        EXPECT_FALSE(VideoDisplayWidget::isValidFrame(c.planes, c.strides, c.width, c.height)) << c.name;
        raster.DisplayOneFrame(c.planes, c.strides, c.width, c.height);
        gl.DisplayOneFrame(c.planes, c.strides, c.width, c.height);
    }
    EXPECT_EQ(raster_frames.count.load(), 0);
    EXPECT_EQ(gl_frames.count.load(), 0);
    // A refused frame must leave no picture behind, so the raster display still paints its initial
    // black.
    EXPECT_TRUE(raster.paintedPictureSize().isEmpty());
    QRgb colour = 0;
    ASSERT_TRUE(isUniform(grabImage(raster), &colour));
    EXPECT_EQ(colour, qRgb(0, 0, 0));

    // Exactly the smallest strides are fine, and an odd size has rounded-up chroma.
    I420Frame odd(65, 33);
    // For a width of 65 the chroma rows hold (65 + 1) / 2 = 33 samples; rounding down to 32 would
    // lose the last column.
    const int tight[3] = {65, 33, 33};
    EXPECT_TRUE(VideoDisplayWidget::isValidFrame(odd.planes, tight, 65, 33));
    raster.DisplayOneFrame(good.planes, good.strides, 64, 48);
    gl.DisplayOneFrame(good.planes, good.strides, 64, 48);
    // A count of exactly 1 shows that the refused frames were not counted and did not block the
    // valid one after them.
    EXPECT_EQ(raster_frames.count.load(), 1);
    EXPECT_EQ(gl_frames.count.load(), 1);
}

TEST(VideoDisplayGDIWidgetTest, ConvertsWithVideoRangeBt601) {
    struct Case {
        const char* name;
        int y, u, v;
    };
    const Case cases[] = {
        {"black", 16, 128, 128},   {"white", 235, 128, 128}, {"grey", 126, 128, 128},
        {"red", 81, 90, 240},      {"green", 145, 54, 34},   {"blue", 41, 240, 110},
        {"below black", 4, 128, 128}, {"skin", 150, 110, 160},
    };
    constexpr int kBlock = 16;
    // Four by two blocks hold the eight colours. Case 5, blue, lands in column 1, row 1, so its
    // block starts at (16, 16) and is sampled at its centre, (24, 24).
    I420Frame frame(kBlock * 4, kBlock * 2);
    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        frame.fillBlock((i % 4) * kBlock, (i / 4) * kBlock, kBlock, kBlock, c.y, c.u, c.v);
    }
    VideoDisplayGDIWidget display;
    // The widget has the frame's size, so each sample shows the conversion alone.
    showAt(display, QSize(frame.width, frame.height));
    display.DisplayOneFrame(frame.planes, frame.strides, frame.width, frame.height);
    EXPECT_EQ(display.paintedPictureSize(), QSize(frame.width, frame.height));  // no scaling
    const QImage image = grabImage(display);
    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        const QRgb got = image.pixel((i % 4) * kBlock + kBlock / 2, (i / 4) * kBlock + kBlock / 2);
        EXPECT_LE(VideoTest::channelDistance(got, VideoTest::bt601VideoRange(c.y, c.u, c.v)), 2)
            << c.name << " got " << qRed(got) << "," << qGreen(got) << "," << qBlue(got);
    }
    // Black and white have to be exact, while the other colours may be off by 2 for rounding.
    EXPECT_EQ(image.pixel(kBlock / 2, kBlock / 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(kBlock + kBlock / 2, kBlock / 2), qRgb(255, 255, 255));
}

TEST(VideoDisplayGDIWidgetTest, OddSizeShowsWithoutSkewOrGreenEdge) {
    I420Frame frame(641, 361);
    frame.fill(81, 90, 240);                   // red
    // Column 320 is even, so red and blue share no chroma sample and the border between them stays
    // sharp.
    frame.fillBlock(320, 0, 321, 361, 41, 240, 110);  // blue right part, including the odd last column
    VideoDisplayGDIWidget display;
    showAt(display, QSize(641, 361));
    display.DisplayOneFrame(frame.planes, frame.strides, 641, 361);
    const QImage image = grabImage(display);
    const QColor red = VideoTest::bt601VideoRange(81, 90, 240);
    const QColor blue = VideoTest::bt601VideoRange(41, 240, 110);
    // Wrong strides would skew the picture more with each row, so rows far down are checked too.
    // Row 360 uses the last chroma row, which has no second pixel row.
    for (int r : {0, 180, 359, 360}) {
        EXPECT_LE(VideoTest::channelDistance(image.pixel(0, r), red), 2) << r;
        // Columns 319 and 320 touch the colour border directly; in this unscaled picture the
        // raster kind is expected not to blend chroma across it.
        EXPECT_LE(VideoTest::channelDistance(image.pixel(319, r), red), 2) << r;
        EXPECT_LE(VideoTest::channelDistance(image.pixel(320, r), blue), 2) << r;
        // Column 640 has a chroma sample to itself; zero chroma there would show as green.
        EXPECT_LE(VideoTest::channelDistance(image.pixel(640, r), blue), 2) << r;
    }
}

TEST(VideoDisplayGDIWidgetTest, ScalesToTheTargetSize) {
    struct Case {
        QSize minimum;
        QSize widget;
        QSize picture;
    };
    const Case cases[] = {
        {{320, 240}, {160, 120}, {320, 240}},  // scaled up to the minimum, then drawn down
        {{320, 240}, {400, 100}, {400, 100}},
        {{-1, 240}, {100, 50}, {100, 50}},
        {{-1, -1}, {160, 120}, {160, 120}},  // frame size: painted directly
    };
    I420Frame frame(160, 120);
    frame.fill(145, 54, 34);
    const QColor green = VideoTest::bt601VideoRange(145, 54, 34);
    for (const Case& c : cases) {
        VideoDisplayGDIWidget display;
        showAt(display, c.widget);
        // The minimum is set before the frame is delivered, because the size of the painted
        // picture is checked straight after delivery.
        display.SetPaintMinimumSize(c.minimum);
        display.DisplayOneFrame(frame.planes, frame.strides, 160, 120);
        EXPECT_EQ(display.paintedPictureSize(), c.picture) << c.widget.width() << "x" << c.widget.height();
        const QImage image = grabImage(display);
        // The grab has the widget's size even where the picture is larger: in the first case a
        // 320x240 picture ends up in a 160x120 grab.
        ASSERT_EQ(image.size(), c.widget);
        EXPECT_LE(VideoTest::channelDistance(image.pixel(c.widget.width() / 2, c.widget.height() / 2), green), 2);
    }
}

TEST(VideoDisplayGDIWidgetTest, ClearShowsTheClearColourUntilTheNextFrame) {
    I420Frame frame(32, 32);
    frame.fill(235, 128, 128);
    VideoDisplayGDIWidget display;
    showAt(display, QSize(32, 32));
    QRgb colour = 0;
    ASSERT_TRUE(isUniform(grabImage(display), &colour));
    EXPECT_EQ(colour, qRgb(0, 0, 0));  // opaque black before any frame

    display.DisplayOneFrame(frame.planes, frame.strides, 32, 32);
    ASSERT_TRUE(isUniform(grabImage(display), &colour));
    EXPECT_EQ(colour, qRgb(255, 255, 255));

    display.SetClearColor(QColor(10, 200, 30));
    ASSERT_TRUE(isUniform(grabImage(display), &colour));
    EXPECT_EQ(colour, qRgb(255, 255, 255));  // a frame is showing: the clear colour waits

    display.Clear();
    // The picture is dropped at once, without waiting for a repaint.
    EXPECT_TRUE(display.paintedPictureSize().isEmpty());
    ASSERT_TRUE(isUniform(grabImage(display), &colour));
    EXPECT_EQ(colour, qRgb(10, 200, 30));

    display.DisplayOneFrame(frame.planes, frame.strides, 32, 32);
    ASSERT_TRUE(isUniform(grabImage(display), &colour));
    EXPECT_EQ(colour, qRgb(255, 255, 255));
}

TEST(VideoDisplayGDIWidgetTest, RepaintIsQueuedToTheGuiThread) {
    VideoDisplayGDIWidget display;
    display.resize(16, 16);
    display.show();
    I420Frame frame(16, 16);
    int paints = 0;
    // Counts paint events on their way to the display. Returning false passes them on, so the
    // widget still paints normally.
    struct PaintSpy : QObject {
        int* count;
        explicit PaintSpy(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } spy(&paints);
    display.installEventFilter(&spy);
    // The display must be visible first, as Qt does not paint hidden widgets.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return display.isVisible(); }));
    std::thread delivery([&] { display.DisplayOneFrame(frame.planes, frame.strides, 16, 16); });
    delivery.join();
    // Reset after the join, so paints caused by show() do not count. The GUI thread has run no
    // event loop since the delivery started, so a repaint requested by that thread can arrive only
    // during the wait below.
    paints = 0;
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return paints > 0; }));
}

// Four delivery threads feed one display each (and a fifth display shared by all four) while the GUI
// thread paints, resizes and changes the paint minimum size; every frame size changes half-way. A
// paint must show one whole frame: every pixel of a grab has the same colour, one of the frames'.
TEST(VideoDisplayGDIWidgetTest, FramesFromFourThreadsWithSizeChange) {
    constexpr int kThreads = 4;
    constexpr int kFramesPerThread = 300;
    const uint8_t luma[kThreads] = {40, 90, 160, 220};
    std::vector<std::unique_ptr<VideoDisplayGDIWidget>> own;
    VideoDisplayGDIWidget shared;
    shared.resize(120, 90);
    shared.show();
    FrameCounter shared_frames(shared);
    // The vector is complete before the first thread starts; from then on the threads and the GUI
    // thread read it without a lock and it must not grow.
    for (int t = 0; t < kThreads; ++t) {
        own.push_back(std::make_unique<VideoDisplayGDIWidget>());
        own.back()->resize(80, 60);
        own.back()->show();
    }
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied, as the loop goes on while the thread runs. The frames are
        // local to each thread, so no two threads touch the same planes.
        threads.emplace_back([&, t] {
            I420Frame small(64, 48);
            I420Frame large(97, 73);
            small.fill(luma[t], 128, 128);
            large.fill(luma[t], 128, 128);
            for (int i = 0; i < kFramesPerThread; ++i) {
                // The first 150 frames are 64x48, the rest 97x73.
                I420Frame& f = i < kFramesPerThread / 2 ? small : large;
                own[t]->DisplayOneFrame(f.planes, f.strides, f.width, f.height);
                shared.DisplayOneFrame(f.planes, f.strides, f.width, f.height);
                if (i % 10 == 0) shared.DisplayOneFrame(nullptr, f.strides, f.width, f.height);  // refused
            }
            --running;
        });
    }
    // What the display shows for each frame is libyuv's own conversion of it (its fixed-point arithmetic
    // differs from the exact BT.601 values by up to 3 at the top of the range, depending on the row
    // function it picks for the processor); the whole-frame checks compare with that.
    std::vector<QRgb> allowed;
    for (uint8_t y : luma) allowed.push_back(libyuvColour(y, 128, 128));
    // Accepts a grab if it is one colour and that colour is black or belongs to one of the four
    // threads. A mix of two frames fails the uniform check, as the four greys lie much further
    // apart than the tolerance of 2.
    const auto shows_whole_frame = [&](QWidget& w) {
        QRgb colour = 0;
        const QImage image = grabImage(w);
        if (!isUniform(image, &colour, 2)) return false;
        // Even the darkest luma, 40, converts to a grey of about 28, so exact black cannot be
        // mistaken for a frame.
        if (colour == qRgb(0, 0, 0)) return true;  // nothing arrived yet
        for (QRgb a : allowed)
            if (VideoTest::channelDistance(colour, a) <= 2) return true;
        return false;
    };
    int round = 0;
    while (running.load() > 0) {
        // Size and minimum run through six combinations. Round 0 has 60x45 without a minimum;
        // round 1 has 120x90, which exceeds 100x80 and is kept; round 2 has 60x45, which is raised
        // to 100x80.
        shared.resize(round % 2 ? 120 : 60, round % 2 ? 90 : 45);
        shared.SetPaintMinimumSize(round % 3 ? QSize(100, 80) : QSize(-1, -1));
        EXPECT_TRUE(shows_whole_frame(shared)) << "round " << round;
        for (auto& d : own) EXPECT_TRUE(shows_whole_frame(*d));
        // Lets the repaints queued by the delivery threads run between the direct grabs.
        QApplication::processEvents();
        ++round;
    }
    // After the join no more frames arrive, so the totals and the last pictures below are final.
    for (auto& th : threads) th.join();
    QApplication::processEvents();
    // 4 * 300 = 1200; the frames without planes, 30 from each thread, must not appear in the
    // count.
    EXPECT_EQ(shared_frames.count.load(), kThreads * kFramesPerThread);
    for (int t = 0; t < kThreads; ++t) {
        // The last frame was 97x73, so the picture has been scaled to the widget's 80x60.
        EXPECT_EQ(own[t]->paintedPictureSize(), QSize(80, 60));
        QRgb colour = 0;
        ASSERT_TRUE(isUniform(grabImage(*own[t]), &colour, 2));
        // Each of these displays was fed by one thread, so it must show that thread's grey, not
        // just one of the four.
        EXPECT_LE(VideoTest::channelDistance(colour, allowed[t]), 2);
    }
}
