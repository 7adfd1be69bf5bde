// The viewers' shared-screen view (offscreen): frames from a worker thread are fitted into the display
// area, never enlarged, centred; each size change refits once, on the GUI thread; without an area the
// parent's rectangle serves; frames the display refuses change nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <thread>
#include <vector>

#include "CanvasTestSupport.h"
#include "ClassroomWindow/ScreenShareView.h"
#include "TestWait.h"

using namespace Lyn;

namespace {

struct I420 {
    I420(int w, int h) : w(w), h(h), y(size_t(w) * h, 81), u(size_t(w / 2) * (h / 2), 90), v(u.size(), 240) {}
    void feed(ScreenShareView* view) const {
        const unsigned char* planes[3] = {y.data(), u.data(), v.data()};
        const int strides[3] = {w, w / 2, w / 2};
        view->OnScreenShareData(planes, strides, w, h);
    }
    int w, h;
    std::vector<unsigned char> y, u, v;
};

// Counts the refits the view is asked for (its queued slot calls) and where they ran.
class RefitWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MetaCall) {
            ++refits;
            if (QThread::currentThread() != qApp->thread()) ++offGui;
        }
        return false;
    }
    int refits = 0;
    int offGui = 0;
};

class ScreenShareViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        CanvasTest::loadStrings();
        canvas.resize(1100, 600);
        view = new ScreenShareView(&canvas);
        view->resize(200, 100);
        view->installEventFilter(&watch);
        // Never shown: the view's place and size are what count, and its picture would need GL.
        QCoreApplication::processEvents();
        watch.refits = 0;
    }
    // Feeds the frames from a thread of their own, as the session library does, and waits for it.
    void feedFromWorker(const std::vector<const I420*>& frames) {
        std::thread worker([&] {
            for (const I420* f : frames) f->feed(view);
        });
        worker.join();
    }

    QWidget canvas;
    ScreenShareView* view = nullptr;
    RefitWatch watch;
};

TEST_F(ScreenShareViewTest, FramesFromAWorkerAreFittedCentredAndRefittedOncePerSize) {
    view->SetDisplayRect(QRect(50, 0, 1000, 600));
    view->AdjustSizeAndPos();
    EXPECT_EQ(view->geometry(), QRect(0, 0, 200, 100)) << "no frame yet: the view keeps its size and place";
    const I420 fullHd(1920, 1080), small(800, 600), exact(1000, 600), tall(600, 1200);
    struct Case {
        const I420* frame;
        QRect shown;  // in canvas coordinates; the area starts at x 50
    };
    const Case cases[] = {
        {&fullHd, QRect(50 + 0, 19, 1000, 562)}, {&small, QRect(50 + 100, 0, 800, 600)},
        {&exact, QRect(50, 0, 1000, 600)},       {&tall, QRect(50 + 350, 0, 300, 600)},
    };
    for (const Case& c : cases) {
        watch.refits = 0;
        feedFromWorker({c.frame, c.frame, c.frame});
        EXPECT_EQ(view->frameSize(), QSize(c.frame->w, c.frame->h));
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->geometry() == c.shown; }, SkyvaneTest::kWaitMs))
            << c.frame->w << "x" << c.frame->h << " shown at " << view->geometry().x() << "," << view->geometry().y()
            << " " << view->width() << "x" << view->height();
        QCoreApplication::processEvents();
        EXPECT_EQ(watch.refits, 1) << c.frame->w << "x" << c.frame->h;
    }
    EXPECT_EQ(watch.offGui, 0);
    EXPECT_EQ(view->frameCount(), 12u);
}

TEST_F(ScreenShareViewTest, WithoutAnAreaTheParentServesAndRefusedFramesChangeNothing) {
    const I420 fullHd(1920, 1080);
    feedFromWorker({&fullHd});
    // No area set: the canvas's 1100 x 600, where the height limits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->size() == QSize(1066, 600); }, SkyvaneTest::kWaitMs))
        << view->width();
    EXPECT_EQ(view->pos(), QPoint((1100 - 1066) / 2, 0));
    view->SetDisplayRect(QRect());
    view->AdjustSizeAndPos();
    EXPECT_EQ(view->size(), QSize(1066, 600));

    const uint64_t before = view->frameCount();
    const std::vector<unsigned char> plane(64 * 64, 0);
    const unsigned char* planes[3] = {plane.data(), plane.data(), plane.data()};
    const unsigned char* nullPlanes[3] = {plane.data(), nullptr, plane.data()};
    const int strides[3] = {64, 32, 32};
    struct Bad {
        const unsigned char** planes;
        int w, h;
    };
    const Bad bad[] = {{planes, 0, 64}, {planes, 64, 0}, {planes, 8193, 64}, {planes, 64, 8193}, {nullPlanes, 64, 64},
                       {nullptr, 64, 64}};
    for (const Bad& b : bad) view->OnScreenShareData(b.planes, strides, b.w, b.h);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->frameCount(), before);
    EXPECT_EQ(view->frameSize(), QSize(1920, 1080));
    EXPECT_EQ(view->size(), QSize(1066, 600));
}

}  // namespace
