// The OpenGL display kind on a real X display (Mesa's software renderer under Xvfb): its pictures
// must match the raster kind's and the video-range reference.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Common/ui/VideoDisplayGDIWidget.h"
#include "Common/ui/VideoDisplayOpenGLWidget.h"
#include "Common/ui/VideoDisplayOpenGLWidgetImpl.h"
#include "TestWait.h"
#include "VideoFrameFixture.h"

using Lyn::VideoDisplayGDIWidget;
using Lyn::VideoDisplayOpenGLWidget;
using Lyn::VideoDisplayOpenGLWidgetImpl;
using VideoTest::I420Frame;

namespace VideoTest {
void pinGlDriverLibraries();
}

namespace {

// Both kinds may disagree by this much per channel: rounding of libyuv's fixed-point arithmetic
// against the shader's floats.
constexpr int kTolerance = 2;

class VideoDisplayGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Other platforms, such as offscreen, skip the test instead of failing it.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with OpenGL, platform is " << qPrintable(QGuiApplication::platformName());
    }
    // googletest calls this after a skipped SetUp too. The widgets local to a test body have
    // already been destroyed by then.
    void TearDown() override { VideoTest::pinGlDriverLibraries(); }

    static void showAt(QWidget& widget, const QSize& size) {
        widget.resize(size);
        widget.show();
        // Waits for the window to be exposed, since a QOpenGLWidget has its context and
        // framebuffer set up when it is shown. ASSERT_TRUE needs a void function and, on failure,
        // leaves just this helper.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, SkyvaneTest::kWaitMs));
    }

    // Reads the picture from the inner GL widget, as grabFramebuffer() renders and reads back
    // without waiting for a paint event. A null image means there is no such child. RGB32 makes
    // the result comparable with grabRaster() and with qRgb() values.
    static QImage grabGl(VideoDisplayOpenGLWidget& display) {
        auto* impl = display.findChild<VideoDisplayOpenGLWidgetImpl*>();
        if (!impl) return QImage();
        return impl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    static QImage grabRaster(QWidget& display) {
        return display.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Blocks of one chroma each, with a luma ramp inside every block, over the whole colour range.
I420Frame patternFrame(int width, int height, int block) {
    I420Frame frame(width, height);
    int n = 0;
    for (int by = 0; by < height; by += block) {
        for (int bx = 0; bx < width; bx += block, ++n) {
            // Both chroma values stay within 16 to 240. Block 0 gets u = 16 and v = 56; for block
            // 7, 259 % 225 = 34 gives u = 50, and 537 % 225 = 87 gives v = 103.
            const uint8_t u = static_cast<uint8_t>(16 + (n * 37) % 225);
            const uint8_t v = static_cast<uint8_t>(16 + (n * 71 + 40) % 225);
            // This call is needed for the chroma; the zero luma it writes is replaced by the ramp
            // below.
            frame.fillBlock(bx, by, block, block, 0, u, v);
            // The limits cut off blocks that reach past the right or bottom edge, so the writes
            // stay inside the plane. In block 1, the pixel 2 right and 1 down gets 23 + 14 + 3 =
            // 40.
            for (int r = by; r < std::min(height, by + block); ++r)
                for (int c = bx; c < std::min(width, bx + block); ++c)
                    frame.y[static_cast<size_t>(r) * frame.strides[0] + c] =
                        static_cast<uint8_t>((n * 23 + (c - bx) * 7 + (r - by) * 3) % 256);
        }
    }
    return frame;
}

// Converts pixel by pixel with the nearest chroma sample: the pixels in rows 6 and 7, columns 4
// and 5 all use chroma row 3, column 2. Nothing is blended here, which is why the GL picture is
// compared with a margin at the block edges.
QImage referenceImage(const I420Frame& f) {
    QImage image(f.width, f.height, QImage::Format_RGB32);
    for (int r = 0; r < f.height; ++r)
        for (int c = 0; c < f.width; ++c)
            image.setPixel(c, r,
                           VideoTest::bt601VideoRange(f.y[static_cast<size_t>(r) * f.strides[0] + c],
                                                      f.u[static_cast<size_t>(r / 2) * f.strides[1] + c / 2],
                                                      f.v[static_cast<size_t>(r / 2) * f.strides[2] + c / 2])
                               .rgb());
    return image;
}

}  // namespace

TEST_F(VideoDisplayGLTest, MatchesTheRasterKindAndTheReference) {
    // An even block size keeps each 2x2 chroma sample within one block.
    constexpr int kBlock = 16;
    constexpr int kMargin = 2;  // the shader blends neighbouring chroma samples at block edges
    for (const QSize size : {QSize(128, 96), QSize(640, 480)}) {
        I420Frame frame = patternFrame(size.width(), size.height(), kBlock);
        VideoDisplayOpenGLWidget gl;
        VideoDisplayGDIWidget raster;
        // Both widgets have the size of the frame, so no scaling comes in and the pictures can be
        // compared pixel by pixel.
        showAt(gl, size);
        showAt(raster, size);
        gl.DisplayOneFrame(frame.planes, frame.strides, frame.width, frame.height);
        raster.DisplayOneFrame(frame.planes, frame.strides, frame.width, frame.height);
        const QImage gl_image = grabGl(gl);
        const QImage raster_image = grabRaster(raster);
        ASSERT_EQ(gl_image.size(), size);
        ASSERT_EQ(raster_image.size(), size);
        const QImage reference = referenceImage(frame);
        EXPECT_LE(VideoTest::maxDistance(gl_image, raster_image, kBlock, kMargin), kTolerance);
        EXPECT_LE(VideoTest::maxDistance(gl_image, reference, kBlock, kMargin), kTolerance);
        // No block or margin is passed here, unlike in the two comparisons with the GL picture.
        EXPECT_LE(VideoTest::maxDistance(raster_image, reference), kTolerance);
        // Black and white of the video range are black and white, not lifted or clipped early.
        I420Frame grey(size.width(), size.height());
        grey.fill(16, 128, 128);
        // A white square of 32 pixels is laid over a black frame. The samples at (8, 8) and 8
        // pixels in from the opposite corner are well clear of its border, where chroma or scaling
        // could matter.
        grey.fillBlock(0, 0, 32, 32, 235, 128, 128);
        gl.DisplayOneFrame(grey.planes, grey.strides, grey.width, grey.height);
        const QImage levels = grabGl(gl);
        EXPECT_LE(VideoTest::channelDistance(levels.pixel(8, 8), qRgb(255, 255, 255)), kTolerance);
        EXPECT_LE(VideoTest::channelDistance(levels.pixel(size.width() - 8, size.height() - 8), qRgb(0, 0, 0)),
                  kTolerance);
    }
}

TEST_F(VideoDisplayGLTest, OddSizeNeedsPaddedRowsAndShowsTheLastColumn) {
    // Rows are padded to a multiple of four bytes, OpenGL's default unpack alignment: 641 becomes
    // 644 and 321, the chroma width of a 641 pixel row, becomes 324. Widths that already fit stay
    // as they are.
    EXPECT_EQ(VideoDisplayOpenGLWidgetImpl::paddedStride(641), 644);
    EXPECT_EQ(VideoDisplayOpenGLWidgetImpl::paddedStride(321), 324);
    EXPECT_EQ(VideoDisplayOpenGLWidgetImpl::paddedStride(640), 640);
    EXPECT_EQ(VideoDisplayOpenGLWidgetImpl::paddedStride(320), 320);

    I420Frame frame(641, 361);
    frame.fill(81, 90, 240);
    // Starting at the even column 320 means no chroma sample is shared by red and blue. The last
    // of the 321 chroma columns serves pixel column 640 alone.
    frame.fillBlock(320, 0, 321, 361, 41, 240, 110);
    VideoDisplayOpenGLWidget gl;
    VideoDisplayGDIWidget raster;
    showAt(gl, QSize(641, 361));
    showAt(raster, QSize(641, 361));
    gl.DisplayOneFrame(frame.planes, frame.strides, 641, 361);
    raster.DisplayOneFrame(frame.planes, frame.strides, 641, 361);
    const QImage gl_image = grabGl(gl);
    const QImage raster_image = grabRaster(raster);
    ASSERT_EQ(gl_image.size(), QSize(641, 361));
    const QColor red = VideoTest::bt601VideoRange(81, 90, 240);
    const QColor blue = VideoTest::bt601VideoRange(41, 240, 110);
    // Late rows reveal a wrong row length: an error of 3 bytes per row would shift row 100 by 300
    // pixels. Row 360 also depends on the last chroma row, which serves it alone.
    for (int r : {0, 1, 180, 359, 360}) {
        // Columns 316 and 324 keep four pixels away from the edge at 320, where the shader mixes
        // red and blue chroma.
        for (int c : {0, 1, 100, 316}) EXPECT_LE(VideoTest::channelDistance(gl_image.pixel(c, r), red), kTolerance);
        for (int c : {324, 500, 639, 640})
            EXPECT_LE(VideoTest::channelDistance(gl_image.pixel(c, r), blue), kTolerance) << c << "," << r;
        for (int c : {0, 316, 324, 640})
            EXPECT_LE(VideoTest::channelDistance(gl_image.pixel(c, r), raster_image.pixel(c, r)), kTolerance);
    }
}

TEST_F(VideoDisplayGLTest, ClearColourAndClear) {
    VideoDisplayOpenGLWidget gl;
    showAt(gl, QSize(48, 32));
    EXPECT_EQ(grabGl(gl).pixel(10, 10), qRgb(0, 0, 0));
    gl.SetClearColor(QColor(20, 120, 220));
    // The clear colour does not pass through the YUV conversion, so the tolerance is tighter than
    // kTolerance.
    EXPECT_LE(VideoTest::channelDistance(grabGl(gl).pixel(10, 10), qRgb(20, 120, 220)), 1);

    I420Frame frame(48, 32);
    frame.fill(235, 128, 128);
    gl.DisplayOneFrame(frame.planes, frame.strides, 48, 32);
    EXPECT_LE(VideoTest::channelDistance(grabGl(gl).pixel(10, 10), qRgb(255, 255, 255)), kTolerance);
    gl.Clear();
    EXPECT_LE(VideoTest::channelDistance(grabGl(gl).pixel(10, 10), qRgb(20, 120, 220)), 1);
    // Clear() must not be final: the next frame replaces the clear colour again.
    gl.DisplayOneFrame(frame.planes, frame.strides, 48, 32);
    EXPECT_LE(VideoTest::channelDistance(grabGl(gl).pixel(10, 10), qRgb(255, 255, 255)), kTolerance);
}

// The context goes away when the display moves to another window; the next frame shows again.
TEST_F(VideoDisplayGLTest, SurvivesContextRecreation) {
    QWidget first;
    QWidget second;
    auto* gl = new VideoDisplayOpenGLWidget(&first);
    gl->resize(64, 48);
    showAt(first, QSize(64, 48));
    I420Frame frame(64, 48);
    frame.fill(145, 54, 34);
    gl->DisplayOneFrame(frame.planes, frame.strides, 64, 48);
    const QColor green = VideoTest::bt601VideoRange(145, 54, 34);
    EXPECT_LE(VideoTest::channelDistance(grabGl(*gl).pixel(32, 24), green), kTolerance);

    // Moving to another top-level window makes QOpenGLWidget give up its context and the resources
    // in it. setParent() also hides the widget, hence the show() below.
    gl->setParent(&second);
    gl->resize(64, 48);
    gl->show();
    showAt(second, QSize(64, 48));
    // The frame is delivered again before grabbing; the test does not ask for the old picture to
    // survive the move.
    gl->DisplayOneFrame(frame.planes, frame.strides, 64, 48);
    EXPECT_LE(VideoTest::channelDistance(grabGl(*gl).pixel(32, 24), green), kTolerance);
    // Deleting the display takes it out of the second window's children, so that window does not
    // delete it again.
    delete gl;
}

TEST_F(VideoDisplayGLTest, FramesFromFourThreadsWithSizeChange) {
    constexpr int kThreads = 4;
    constexpr int kFramesPerThread = 200;
    const uint8_t luma[kThreads] = {40, 90, 160, 220};
    VideoDisplayOpenGLWidget gl;
    showAt(gl, QSize(96, 72));
    std::atomic<int> running{kThreads};
    std::atomic<int> shown{0};
    // The direct connection counts on the delivering thread at the moment of emission, which is
    // why the counter is atomic. A queued one could leave counts undelivered when the total is
    // checked.
    QObject::connect(&gl, &Lyn::VideoDisplayWidget::displayFrame, &gl, [&] { ++shown; }, Qt::DirectConnection);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads start.
        threads.emplace_back([&, t] {
            I420Frame small(64, 48);
            I420Frame large(99, 75);
            small.fill(luma[t], 128, 128);
            large.fill(luma[t], 128, 128);
            for (int i = 0; i < kFramesPerThread; ++i) {
                // Frames 0 to 99 are 64x48 and 100 to 199 are 99x75, so sizes change while other
                // threads are still delivering and the GUI thread is painting.
                I420Frame& f = i < kFramesPerThread / 2 ? small : large;
                gl.DisplayOneFrame(f.planes, f.strides, f.width, f.height);
            }
            --running;
        });
    }
    // Black is allowed because a grab may come before the first frame; the others are the greys of
    // the four threads.
    std::vector<QRgb> allowed{qRgb(0, 0, 0)};
    for (uint8_t y : luma) allowed.push_back(VideoTest::bt601VideoRange(y, 128, 128).rgb());
    int rounds = 0;
    // The second condition guarantees one checked grab even if the threads finish before the loop
    // starts.
    while (running.load() > 0 || rounds == 0) {
        const QImage image = grabGl(gl);
        ASSERT_FALSE(image.isNull());
        const QRgb first = image.pixel(0, 0);
        bool known = false;
        for (QRgb a : allowed) known = known || VideoTest::channelDistance(first, a) <= kTolerance;
        EXPECT_TRUE(known) << qRed(first) << "," << qGreen(first) << "," << qBlue(first);
        int worst = 0;
        // Each frame has a single colour, so a sample that differs from the first pixel belongs to
        // another frame. Checking every third row and column keeps a round short.
        for (int r = 0; r < image.height(); r += 3)
            for (int c = 0; c < image.width(); c += 3)
                worst = std::max(worst, VideoTest::channelDistance(image.pixel(c, r), first));
        EXPECT_LE(worst, kTolerance) << "a paint mixed two frames";
        QApplication::processEvents();
        ++rounds;
    }
    for (auto& th : threads) th.join();
    // 4 * 200 = 800: each delivered frame is announced, including those replaced before a paint
    // could show them.
    EXPECT_EQ(shown.load(), kThreads * kFramesPerThread);
}
