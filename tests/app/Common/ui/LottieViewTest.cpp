// The animation views: what they read from a file, flags and loop counts, playing, pausing and
// finishing, scaling, and files that are missing, empty or no animation.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Common/ui/BatchRenderer.h"
#include "Common/ui/LottieView.h"
#include "Common/ui/SimpleLottieView.h"
#include "LottieTestSupport.h"
#include "TestWait.h"

using Lyn::LottieView;

namespace {

// Records every frame a paint drew (a paint that finds its frame ready draws it and moves on).
class RecordingView : public LottieView {
public:
    using LottieView::LottieView;
    std::vector<int> drawn;

protected:
    // Frame and readiness are read before the base paint, because that paint moves on: afterwards
    // currentFrame() would already name the next frame. A paint that finds no frame is left out of
    // the record.
    void paintEvent(QPaintEvent* event) override {
        const int before = currentFrame();
        const bool ready = BatchRenderer::instance()->getFrame(this, before) != nullptr;
        LottieView::paintEvent(event);
        if (ready) drawn.push_back(before);
    }
};

// Gives each test its own temporary directory for generated animation files, and helpers to wait
// for a rendered frame and to measure what was drawn.
class LottieViewTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs with paths
    // into a directory that doesn't exist.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Opening for writing truncates, so a loop may reuse one file name for different contents. The
    // local QFile closes on return, so the content is flushed before a view reads it. A file that
    // can't be opened gives an empty path.
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write(content);
        return path;
    }

    // Rendering doesn't finish within the call that asks for it, so this polls the renderer until
    // it holds the frame. Assert the result before using the frame: getFrame may still return
    // null.
    static bool frameReady(LottieView& view, int frame) {
        return SkyvaneTest::waitUntil([&] { return BatchRenderer::instance()->getFrame(&view, frame) != nullptr; });
    }

    // Unites a one-pixel rectangle for every pixel that isn't fully transparent. Pixels (3,4) and
    // (10,4) give a rectangle at (3,4), 8 wide and 1 high; a blank image gives an empty rectangle,
    // which callers have to rule out before comparing sizes.
    static QRect opaqueBounds(const QImage& image) {
        QRect bounds;
        for (int r = 0; r < image.height(); ++r)
            for (int c = 0; c < image.width(); ++c)
                if (qAlpha(image.pixel(c, r)) > 0) bounds |= QRect(c, r, 1, 1);
        return bounds;
    }

    // Removed with its files when the fixture is destroyed, after the views local to a test body
    // are gone.
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(LottieViewTest, ReadsTheProgramsAnimationFiles) {
    struct Case {
        const char* path;
        QSize size;
        int end_frame;
        int interval_ms;
        QPoint opaque_at;  // a pixel that the middle frame covers
    };
    const Case cases[] = {
        {":/Lottie/PraiseAnimation.json", {160, 120}, 39, 40, {80, 60}},
        {":/Lottie/PlayingAnimation.json", {65, 65}, 20, 40, {32, 32}},
        {":/Image/Login/logining.json", {40, 40}, 60, 16, {5, 20}},
    };
    for (const Case& c : cases) {
        // Without AutoPlay the view stays still, so the renderer is moved by the explicit
        // gotoFrame below and not by a timer. FixedSize is what makes minimum, maximum and current
        // size all equal the animation's.
        LottieView view(QString::fromLatin1(c.path), LottieView::FixedSize);
        EXPECT_EQ(view.animationWidth(), c.size.width()) << c.path;
        EXPECT_EQ(view.animationHeight(), c.size.height()) << c.path;
        EXPECT_EQ(view.size(), c.size) << c.path;
        EXPECT_EQ(view.minimumSize(), c.size) << c.path;
        EXPECT_EQ(view.maximumSize(), c.size) << c.path;
        EXPECT_EQ(view.getStartFrame(), 0) << c.path;
        EXPECT_EQ(view.getEndFrame(), c.end_frame) << c.path;
        EXPECT_EQ(view.interval(), c.interval_ms) << c.path;
        EXPECT_FALSE(view.isPlaying()) << c.path;
        EXPECT_EQ(view.loop(), -1);

        BatchRenderer* renderer = BatchRenderer::instance();
        // Integer halves: 39 gives frame 19, 20 gives 10 and 60 gives 30.
        const int middle = c.end_frame / 2;
        ASSERT_TRUE(renderer->gotoFrame(&view, middle));
        ASSERT_TRUE(frameReady(view, middle)) << c.path;
        // A reference into the renderer's frame, not a copy, so it's used up before the renderer
        // is asked for anything else.
        const QImage& image = renderer->getFrame(&view, middle)->image;
        EXPECT_EQ(image.size(), c.size) << c.path;
        // More than half opaque rather than exactly 255, which leaves room for smoothed edges.
        EXPECT_GT(qAlpha(image.pixel(c.opaque_at)), 128) << c.path;
    }
}

TEST_F(LottieViewTest, TimerIntervalFollowsTheFrameRate) {
    struct Case {
        const char* fr;
        int interval_ms;
    };
    // Whole milliseconds, cut and not rounded: 1000 / 60 = 16.67 gives 16. For 24.5 the expected
    // 41 is what a rate cut to 24 gives (1000 / 24 = 41.67), whereas 1000 / 24.5 = 40.8 would cut
    // to 40. Zero and negative rates fall back to 16, and 5000, which would come to 0 ms, is held
    // at 1.
    const Case cases[] = {{"0", 16}, {"25", 40}, {"60", 16}, {"30", 33}, {"24.5", 41}, {"-10", 16}, {"5000", 1}};
    for (const Case& c : cases) {
        QByteArray json = LottieTest::squareAnimation(0, 10, 25);
        // Depends on the exact text the generator writes for a rate of 25. If the two stop
        // matching, nothing is replaced and the interval stays at 40.
        json.replace("\"fr\":25", QByteArray("\"fr\":") + c.fr);
        LottieView view(writeFile(QStringLiteral("fr.json"), json), {});
        EXPECT_EQ(view.interval(), c.interval_ms) << c.fr;
    }
    QByteArray no_rate = LottieTest::squareAnimation(0, 10, 25);
    // Takes the comma along, so the rest is still valid JSON and the missing rate alone is tested.
    no_rate.replace("\"fr\":25,", "");
    LottieView view(writeFile(QStringLiteral("nofr.json"), no_rate), {});
    EXPECT_EQ(view.interval(), 16);
}

TEST_F(LottieViewTest, PlayOnceSetsTheLoopCountOnlyWhenTheFlagsChange) {
    LottieView view;
    EXPECT_EQ(view.loop(), -1);
    view.setLoop(3);
    view.setLottieFlags(LottieView::PlayOnce);
    EXPECT_EQ(view.loop(), 1);
    view.setLottieFlags(LottieView::PlayOnce);  // same flags: nothing changes
    view.setLoop(3);
    view.setLottieFlags(LottieView::PlayOnce);
    EXPECT_EQ(view.loop(), 3);
    // Adding AutoPlay counts as a change, so PlayOnce is applied again and overwrites the loop
    // count of 3 set just before.
    view.setLottieFlags(LottieView::PlayOnce | LottieView::AutoPlay);
    EXPECT_EQ(view.loop(), 1);
}

TEST_F(LottieViewTest, PraisePlaysOnceThenFinishesOnceAndDeletesItself) {
    // On the heap because DeleteOnFinished makes the view delete itself; a local object would be
    // destroyed twice.
    auto* view = new RecordingView(QStringLiteral(":/Lottie/PraiseAnimation.json"),
                                   LottieView::PlayOnce | LottieView::AutoPlay | LottieView::DeleteOnFinished);
    QPointer<RecordingView> alive(view);
    QSignalSpy finished(view, &LottieView::finished);
    std::vector<int> drawn;
    // The record is copied while the view still exists, since it's gone by the time of the
    // comparison. RecordingView adds a frame after the base paint returns, so finding 39 in the
    // copy also shows that finished isn't emitted from within the last frame's paint.
    QObject::connect(view, &LottieView::finished, [&] { drawn = view->drawn; });
    EXPECT_TRUE(view->isPlaying());
    view->show();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] {
        // Deferred deletions are normally left to a running event loop. Sending them by hand lets
        // the view disappear during this wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }));
    EXPECT_EQ(finished.count(), 1);
    // Frames 0 to 39 in order, 40 entries: a skipped or a repeated frame fails the comparison.
    std::vector<int> all_frames;
    for (int f = 0; f <= 39; ++f) all_frames.push_back(f);
    EXPECT_EQ(drawn, all_frames);
}

TEST_F(LottieViewTest, LoopCountsWrapAndFinishOnce) {
    struct Case {
        const char* name;
        int end_frame;
        int loops;
        std::vector<int> drawn;
    };
    // The end frame is included, so an end of 2 means three frames a loop. The list {-1} is a
    // marker for "don't compare the frames", not a frame number.
    const Case cases[] = {
        {"three loops of three frames", 2, 3, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
        {"one frame twice", 0, 2, {0, 0}},
        {"one frame once", 0, 1, {0}},
        {"no loop at all", 5, 0, {-1}},  // finished at the first tick; a paint may still draw frame 0
    };
    for (const Case& c : cases) {
        // A rate of 1000 gives a 1 ms timer, which keeps the loops short.
        const QString path = writeFile(QStringLiteral("loop.json"), LottieTest::squareAnimation(0, c.end_frame, 1000));
        RecordingView view(path, {});
        // Set before play, because with no flags the view would keep its default of -1 and loop
        // without end.
        view.setLoop(c.loops);
        QSignalSpy finished(&view, &LottieView::finished);
        view.show();
        view.play();
        ASSERT_TRUE(SkyvaneTest::waitForSignal(finished)) << c.name;
        EXPECT_FALSE(view.isPlaying()) << c.name;
        // Nothing more happens: the timer is stopped, so the repaint still asked for is all that can come.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(finished.count(), 1) << c.name;
        if (c.drawn != std::vector<int>{-1}) {
            EXPECT_EQ(view.drawn, c.drawn) << c.name;
        }
        // For the marker case this is the sole limit on drawing: one entry plus one, so at most
        // two recorded paints.
        EXPECT_LE(view.drawn.size(), c.drawn.size() + 1) << c.name;
    }
}

// With start and end both 0 the frame number can't show progress, so the test counts recorded
// paints instead.
TEST_F(LottieViewTest, ForeverLoopsOverAOneFrameAnimation) {
    const QString path = writeFile(QStringLiteral("one.json"), LottieTest::squareAnimation(0, 0, 1000));
    RecordingView view(path, LottieView::AutoPlay);
    QSignalSpy finished(&view, &LottieView::finished);
    view.show();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view.drawn.size() >= 5; }));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(view.isPlaying());
}

TEST_F(LottieViewTest, HideStopsAndShowResumesAtTheSameFrame) {
    // At 1 ms a tick, 100001 frames last at least 100 seconds, so the animation can't reach its
    // end or wrap while the test compares frame numbers.
    const QString path = writeFile(QStringLiteral("long.json"), LottieTest::squareAnimation(0, 100000, 1000));
    RecordingView view(path, LottieView::AutoPlay);
    view.show();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view.drawn.size() >= 3; }));
    view.hide();
    EXPECT_FALSE(view.isPlaying());
    const int paused_at = view.currentFrame();
    QCoreApplication::sendPostedEvents();  // a repaint asked for before the hide: a hidden view draws nothing
    EXPECT_EQ(view.currentFrame(), paused_at);
    view.show();
    EXPECT_TRUE(view.isPlaying());
    const size_t drawn_before = view.drawn.size();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view.drawn.size() > drawn_before; }));
    // The first frame recorded after the count was taken. Equality shows that resuming neither
    // skips the paused frame nor starts again at 0.
    EXPECT_EQ(view.drawn[drawn_before], paused_at);

    view.pause();
    EXPECT_FALSE(view.isPlaying());
    view.play();
    EXPECT_TRUE(view.isPlaying());
}

TEST_F(LottieViewTest, StopAndResetReturnToTheStartFrame) {
    // Slow enough, and enough loops, that the animation is still running at every check below even on
    // a loaded machine.
    const QString path = writeFile(QStringLiteral("stop.json"), LottieTest::squareAnimation(0, 3, 200));
    RecordingView view(path, LottieView::AutoPlay);
    view.setLoop(1000);
    view.show();
    // Waits until both the loop count and the frame are above zero; otherwise finding them at 0
    // after stop would prove nothing.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view.playedLoops() >= 1 && view.currentFrame() == 2; }));
    view.stop();
    EXPECT_FALSE(view.isPlaying());
    EXPECT_EQ(view.playedLoops(), 0);
    EXPECT_EQ(view.currentFrame(), 0);
    // Stopping goes back to frame 0, which has to be rendered before a paint can draw it.
    ASSERT_TRUE(frameReady(view, 0));
    view.drawn.clear();
    // repaint() paints before it returns, so the record can be checked at once. It was cleared
    // just before, so it holds this paint alone.
    view.repaint();
    EXPECT_EQ(view.drawn, std::vector<int>{0});

    view.play();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view.currentFrame() == 3; }));
    view.reset();
    EXPECT_EQ(view.currentFrame(), 0);
    EXPECT_EQ(view.playedLoops(), 0);
    EXPECT_TRUE(view.isPlaying());  // reset leaves the timer as it was
}

TEST_F(LottieViewTest, StretchesToTheWidgetUnlessFixedSize) {
    const QString path = QStringLiteral(":/Lottie/PlayingAnimation.json");
    LottieView fixed(path, LottieView::FixedSize);
    LottieView stretched(path, {});
    // Same file without FixedSize: the resize to 130 by 65 doubles the width and keeps the height,
    // while the fixed view's limits hold it at 65 by 65.
    fixed.resize(130, 65);
    stretched.resize(130, 65);
    EXPECT_EQ(fixed.size(), QSize(65, 65));
    EXPECT_EQ(stretched.size(), QSize(130, 65));
    ASSERT_TRUE(frameReady(fixed, 0));
    ASSERT_TRUE(frameReady(stretched, 0));
    // grab() runs paintEvent without showing the widget. The frames have to be ready first, since
    // a paint without its frame draws nothing.
    const QImage fixed_image = fixed.grab().toImage();
    const QImage stretched_image = stretched.grab().toImage();
    const QRect a = opaqueBounds(fixed_image);
    const QRect b = opaqueBounds(stretched_image);
    ASSERT_FALSE(a.isEmpty());
    // The fixed picture is the yardstick. Doubling also doubles the error of a partly covered edge
    // pixel, hence 3 pixels across and 1 down.
    EXPECT_NEAR(b.width(), 2 * a.width(), 3);
    EXPECT_NEAR(b.height(), a.height(), 1);
    EXPECT_NEAR(b.left(), 2 * a.left(), 3);
    EXPECT_EQ(fixed.currentFrame(), 1);  // each paint that found its frame advanced
    EXPECT_EQ(stretched.currentFrame(), 1);
}

TEST_F(LottieViewTest, MissingEmptyAndBrokenFiles) {
    struct Case {
        const char* name;
        QString path;
        // Whether the renderer knows the view. A file that can be read is enough, even when its
        // content is no animation; a missing file leaves the view unregistered.
        bool registered;
    };
    const Case cases[] = {
        {"missing", m_dir.filePath(QStringLiteral("no-such.json")), false},
        {"empty", writeFile(QStringLiteral("empty.json"), QByteArray()), true},
        {"empty object", writeFile(QStringLiteral("object.json"), QByteArray("{}")), true},
        {"not JSON", writeFile(QStringLiteral("text.json"), QByteArray("\x01\x02 not json at all")), true},
    };
    for (const Case& c : cases) {
        RecordingView view(c.path, LottieView::PlayOnce | LottieView::AutoPlay);
        QSignalSpy finished(&view, &LottieView::finished);
        EXPECT_EQ(view.animationWidth(), 0) << c.name;
        EXPECT_EQ(view.getEndFrame(), 0) << c.name;
        EXPECT_EQ(view.interval(), 16) << c.name;
        // The return value of gotoFrame is used here to ask whether the view is registered.
        EXPECT_EQ(BatchRenderer::instance()->gotoFrame(&view, 0), c.registered) << c.name;
        EXPECT_EQ(view.isPlaying(), c.registered) << c.name;
        // These files give the view no size of its own, and a widget without area gets no paint
        // events.
        view.resize(30, 30);
        view.show();
        if (c.registered) {
            // Frame 0 comes ready (and draws nothing), so the single loop ends.
            ASSERT_TRUE(SkyvaneTest::waitForSignal(finished)) << c.name;
            EXPECT_EQ(view.drawn, std::vector<int>{0}) << c.name;
        } else {
            // Shown, the view's timer ticks on, each tick a render that finds no frame: after two of them
            // and the repaints they asked for, nothing has been drawn.
            QTimer* timer = nullptr;
            // The view offers no access to its timer, so it's looked up among the direct children
            // by its interval, 16 ms here.
            for (QTimer* t : view.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (t->interval() == view.interval()) timer = t;
            }
            ASSERT_NE(timer, nullptr) << c.name;
            QSignalSpy ticks(timer, &QTimer::timeout);
            ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return ticks.count() >= 2; })) << c.name;
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(view.drawn.empty()) << c.name;
        }
        QCoreApplication::sendPostedEvents();
        // Checked after the posted events have run, so a second finished signal arriving late
        // would be counted too.
        EXPECT_EQ(finished.count(), c.registered ? 1 : 0) << c.name;
    }
}

TEST_F(LottieViewTest, SimpleViewPlaysForeverAtItsOwnSize) {
    Lyn::SimpleLottieView view(QStringLiteral(":/Image/Login/logining.json"));
    EXPECT_EQ(view.lottieFlags(), LottieView::AutoPlay | LottieView::FixedSize);
    EXPECT_EQ(view.loop(), -1);
    EXPECT_EQ(view.size(), QSize(40, 40));
    EXPECT_TRUE(view.isPlaying());
    view.show();
    // Nobody called play: reaching frame 3 shows that the view's own flags start it.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view.currentFrame() >= 3; }));
}
