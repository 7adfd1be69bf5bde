// The animation render thread: frames kept ahead per animation, the operations of the views, the
// cache size from the environment, and animations that are short, empty or no animation at all.
#include <QImage>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/ui/BatchRenderer.h"
#include "LottieTestSupport.h"
#include "TestWait.h"

using LottieTest::FakeLottie;

namespace {

// Every test starts with a fresh render thread that read the environment it set up.
class BatchRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        BatchRenderer::deleteInstance();
        qunsetenv("QLOTTIE_RENDER_CACHE_SIZE");
    }
    void TearDown() override {
        BatchRenderer::deleteInstance();
        // The variable belongs to the whole process, so a value left behind would reach tests in
        // other fixtures too.
        qunsetenv("QLOTTIE_RENDER_CACHE_SIZE");
    }

    // A started renderer whose prepared frames are recorded in order.
    BatchRenderer* startRenderer() {
        // The environment is read when an instance is built, so a test that wants another cache
        // size must call qputenv before it comes here.
        BatchRenderer* renderer = BatchRenderer::instance();
        // Without a context object the lambda runs directly in the thread that emits, which is the
        // render thread. It also captures the fixture, so the renderer has to be gone before the
        // fixture is; TearDown sees to that.
        QObject::connect(renderer, &BatchRenderer::frameReady, [this](Lyn::ILottie*, int frame) {
            std::lock_guard<std::mutex> lock(m_preparedLock);
            m_prepared.push_back(frame);
        });
        // Started only after the connection is made, so that even the first prepared frame is
        // recorded.
        renderer->start();
        return renderer;
    }
    // Returns a copy taken under the lock, so a test can compare it while the render thread goes
    // on appending.
    std::vector<int> prepared() {
        std::lock_guard<std::mutex> lock(m_preparedLock);
        return m_prepared;
    }

    // A null from getFrame means the frame is not held right now. The frames are asked for one
    // after the other, not as one snapshot, so the answer is only stable once the thread has
    // nothing more to prepare.
    static bool cached(BatchRenderer* r, Lyn::ILottie* a, std::initializer_list<int> frames) {
        for (int f : frames)
            if (!r->getFrame(a, f)) return false;
        return true;
    }
    // Frames arrive from another thread, so a test polls for them instead of asking once. It says
    // nothing about other frames being held; tests check those with getFrame or prepared().
    static bool waitCached(BatchRenderer* r, Lyn::ILottie* a, std::initializer_list<int> frames) {
        return SkyvaneTest::waitUntil([&] { return cached(r, a, frames); });
    }

private:
    // Guards m_prepared, which the render thread writes and the test thread reads.
    std::mutex m_preparedLock;
    std::vector<int> m_prepared;
};

}  // namespace

TEST_F(BatchRendererTest, CacheSizeFromTheEnvironment) {
    struct Case {
        const char* value;
        int expected;
    };
    // Only a positive number is taken over: "5" gives 5 and "12" gives 12. Unset, empty, zero,
    // negative and non-numeric values all fall back to 2.
    const Case cases[] = {{nullptr, 2}, {"5", 5}, {"0", 2}, {"-3", 2}, {"word", 2}, {"12", 12}, {"", 2}};
    for (const Case& c : cases) {
        // A living instance keeps the size it was built with, so each case needs a new one.
        BatchRenderer::deleteInstance();
        if (c.value) {
            qputenv("QLOTTIE_RENDER_CACHE_SIZE", c.value);
        } else {
            qunsetenv("QLOTTIE_RENDER_CACHE_SIZE");
        }
        EXPECT_EQ(BatchRenderer::instance()->cacheSize(), c.expected) << (c.value ? c.value : "(unset)");
    }
}

// Asking for the instance creates it but does not run it; the caller has to call start() once its
// connections stand.
TEST_F(BatchRendererTest, InstanceIsSharedAndNotStarted) {
    BatchRenderer* renderer = BatchRenderer::instance();
    EXPECT_EQ(BatchRenderer::instance(), renderer);
    EXPECT_FALSE(renderer->isRunning());
}

TEST_F(BatchRendererTest, PreparesTwoFramesAheadAndOneMorePerFrameHandedBack) {
    FakeLottie praise(0, 39, LottieTest::readResource(QStringLiteral(":/Lottie/PraiseAnimation.json")));
    ASSERT_FALSE(praise.content.isEmpty());
    BatchRenderer* renderer = startRenderer();
    renderer->registerAnimator(&praise);
    ASSERT_TRUE(waitCached(renderer, &praise, {0, 1}));
    EXPECT_EQ(renderer->getFrame(&praise, 2), nullptr);  // the cache is full, the thread sleeps
    // Checks the order and also that nothing else was prepared: a third frame would show up here
    // even if it had been dropped from the cache since.
    EXPECT_EQ(prepared(), (std::vector<int>{0, 1}));

    // The pointer leads into the renderer's cache and is used without a null check, which works
    // because the wait above saw frame 1 and nothing has handed it back.
    const BatchRenderer::Frame* frame = renderer->getFrame(&praise, 1);
    EXPECT_EQ(frame->number, 1);
    EXPECT_EQ(frame->image.size(), QSize(160, 120));
    EXPECT_EQ(frame->image.format(), QImage::Format_ARGB32_Premultiplied);

    // Handing back 0 frees one of the two places. The thread goes on after the last frame it
    // prepared, so 2 joins 1, and the record grows by exactly one entry.
    renderer->frameRendered(&praise, 0);
    EXPECT_EQ(renderer->getFrame(&praise, 0), nullptr);
    ASSERT_TRUE(waitCached(renderer, &praise, {1, 2}));
    EXPECT_EQ(prepared(), (std::vector<int>{0, 1, 2}));
    renderer->deregisterAnimator(&praise);
    // Frame 1 was still held a moment ago; removing the animation drops its frames at once,
    // without waiting for the thread.
    EXPECT_EQ(renderer->getFrame(&praise, 1), nullptr);
}

TEST_F(BatchRendererTest, FramesShowTheAnimation) {
    FakeLottie praise(0, 39, LottieTest::readResource(QStringLiteral(":/Lottie/PraiseAnimation.json")));
    BatchRenderer* renderer = startRenderer();
    renderer->registerAnimator(&praise);
    // The jump may come before or after the thread has prepared 0 and 1, so the test waits for 20
    // alone and does not look at the record.
    ASSERT_TRUE(renderer->gotoFrame(&praise, 20));
    ASSERT_TRUE(waitCached(renderer, &praise, {20}));
    const QImage& image = renderer->getFrame(&praise, 20)->image;
    // The star sits in the middle, opaque gold; the corners stay transparent.
    const QRgb centre = image.pixel(80, 60);
    EXPECT_EQ(qAlpha(centre), 255);
    EXPECT_GT(qRed(centre), 200);
    EXPECT_GT(qGreen(centre), 150);
    EXPECT_LT(qBlue(centre), 100);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
}

TEST_F(BatchRendererTest, WrapsFromTheEndFrameToTheStartFrame) {
    // The end frame counts, so 0 to 3 are four frames, and that is why the loop below calculates
    // modulo 4.
    FakeLottie short_one(0, 3, LottieTest::squareAnimation(0, 3, 25));
    BatchRenderer* renderer = startRenderer();
    renderer->registerAnimator(&short_one);
    ASSERT_TRUE(waitCached(renderer, &short_one, {0, 1}));
    for (int handed_back = 0; handed_back < 6; ++handed_back) {
        const int frame = handed_back % 4;
        // With two frames held, the one that fills the freed place is two further on. Handing back
        // 2 leaves 3 and brings (2 + 2) % 4 = 0, the first frame after the wrap.
        const int next = (handed_back + 2) % 4;
        renderer->frameRendered(&short_one, frame);
        ASSERT_TRUE(waitCached(renderer, &short_one, {next})) << "after handing back " << frame;
    }
    // Two frames at the start and one for each of the six handed back make eight, in playing order
    // and without a gap at the wrap.
    EXPECT_EQ(prepared(), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(BatchRendererTest, GotoFrameDropsFramesBehindAndKeepsThoseAhead) {
    // Must come before startRenderer(), which builds the instance that reads it.
    qputenv("QLOTTIE_RENDER_CACHE_SIZE", "4");
    FakeLottie praise(0, 39, LottieTest::readResource(QStringLiteral(":/Lottie/PraiseAnimation.json")));
    BatchRenderer* renderer = startRenderer();
    ASSERT_EQ(renderer->cacheSize(), 4);
    renderer->registerAnimator(&praise);
    ASSERT_TRUE(waitCached(renderer, &praise, {0, 1, 2, 3}));
    // All four held frames lie before 8, so all of them go and the cache fills anew with 8 to 11.
    ASSERT_TRUE(renderer->gotoFrame(&praise, 8));
    ASSERT_TRUE(waitCached(renderer, &praise, {8, 9, 10, 11}));
    EXPECT_EQ(renderer->getFrame(&praise, 0), nullptr);

    // Remembered before the jump, so that the comparison below can tell a kept frame from one
    // prepared again under the same number.
    const BatchRenderer::Frame* ten = renderer->getFrame(&praise, 10);
    ASSERT_TRUE(renderer->gotoFrame(&praise, 10));
    // Asked straight after the jump without a wait: gotoFrame itself drops the frames behind, the
    // thread is not needed for it.
    EXPECT_EQ(renderer->getFrame(&praise, 8), nullptr);
    EXPECT_EQ(renderer->getFrame(&praise, 9), nullptr);
    EXPECT_EQ(renderer->getFrame(&praise, 10), ten);  // kept, not prepared again
    EXPECT_NE(renderer->getFrame(&praise, 11), nullptr);
    // Dropping 8 and 9 freed two places, which 12 and 13 fill behind the kept 10 and 11.
    ASSERT_TRUE(waitCached(renderer, &praise, {10, 11, 12, 13}));
}

// A view jumps back to where it stands (hide, pause) or to the start (stop, reset) while the cache is
// full; the frames it asks for next must still come.
TEST_F(BatchRendererTest, JumpsWithAFullCacheKeepTheFramesComing) {
    FakeLottie praise(0, 39, LottieTest::readResource(QStringLiteral(":/Lottie/PraiseAnimation.json")));
    BatchRenderer* renderer = startRenderer();
    renderer->registerAnimator(&praise);
    ASSERT_TRUE(waitCached(renderer, &praise, {0, 1}));

    // Standing still: the held frames are not prepared again after they are handed back.
    ASSERT_TRUE(renderer->gotoFrame(&praise, 0));
    // Each round hands back the frame shown and then jumps to the next one, which is already held.
    // In round 0 frame 0 goes, 2 joins 1, and the jump to 1 finds both in place.
    for (int frame = 0; frame < 5; ++frame) {
        renderer->frameRendered(&praise, frame);
        ASSERT_TRUE(waitCached(renderer, &praise, {frame + 1, frame + 2})) << frame;
        ASSERT_TRUE(renderer->gotoFrame(&praise, frame + 1));
    }
    // Two frames at the start plus one per round make seven. A number appearing twice would mean
    // that a jump to a held frame had thrown it away.
    EXPECT_EQ(prepared(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // Back to the start with frames 5 and 6 held: they go, 0 and 1 come.
    ASSERT_TRUE(renderer->gotoFrame(&praise, 0));
    // 5 has a higher number than 0 but is not among the two frames wanted from 0 on. If it stayed,
    // the full cache would leave no room for 0 and 1.
    EXPECT_EQ(renderer->getFrame(&praise, 5), nullptr);
    ASSERT_TRUE(waitCached(renderer, &praise, {0, 1}));

    // Near the end the frames after the wrap are the ones ahead.
    ASSERT_TRUE(renderer->gotoFrame(&praise, 39));
    // 39 is the end frame, so the second place belongs to 0. A plain comparison of numbers would
    // take 0 for a frame behind.
    ASSERT_TRUE(waitCached(renderer, &praise, {39, 0}));
    renderer->frameRendered(&praise, 39);
    ASSERT_TRUE(waitCached(renderer, &praise, {0, 1}));
}

TEST_F(BatchRendererTest, UnregisteredAnimatorsAreIgnored) {
    FakeLottie stranger(0, 10, LottieTest::squareAnimation(0, 10, 25));
    BatchRenderer* renderer = startRenderer();
    // The only one of these calls that reports the unknown animator by a bool; the two further
    // down have to return without any effect.
    EXPECT_FALSE(renderer->gotoFrame(&stranger, 3));
    EXPECT_EQ(renderer->getFrame(&stranger, 0), nullptr);
    renderer->frameRendered(&stranger, 0);
    renderer->deregisterAnimator(&stranger);
    EXPECT_TRUE(prepared().empty());
}

TEST_F(BatchRendererTest, RegisteringAgainLeavesOneEntryBackAtTheStart) {
    FakeLottie animation(0, 30, LottieTest::squareAnimation(0, 30, 25));
    BatchRenderer* renderer = startRenderer();
    renderer->registerAnimator(&animation);
    ASSERT_TRUE(waitCached(renderer, &animation, {0, 1}));
    // Moves away from the start first, as otherwise a second registration that changed nothing
    // would look the same.
    ASSERT_TRUE(renderer->gotoFrame(&animation, 20));
    ASSERT_TRUE(waitCached(renderer, &animation, {20, 21}));
    renderer->registerAnimator(&animation);
    EXPECT_EQ(renderer->getFrame(&animation, 20), nullptr);
    ASSERT_TRUE(waitCached(renderer, &animation, {0, 1}));
    // Frame 21 was held under the first registration; finding it now would mean that the old entry
    // lived on beside the new one.
    EXPECT_EQ(renderer->getFrame(&animation, 21), nullptr);
}

// Animations with fewer frames than the cache, empty files and files that are no animation: the
// thread prepares what there is and goes to sleep; the GUI thread keeps getting its frames.
TEST_F(BatchRendererTest, ShortEmptyAndBrokenAnimationsNeitherHangNorCrash) {
    qputenv("QLOTTIE_RENDER_CACHE_SIZE", "5");
    struct Case {
        const char* name;
        int start;
        int end;
        QByteArray json;
        bool draws;
    };
    // "draws" tells whether the prepared frame has a picture. Files that cannot be drawn still get
    // a frame, only with a null image. In the last case the end lies before the start, and the
    // start frame 5 must come all the same.
    const Case cases[] = {
        {"one frame", 0, 0, LottieTest::squareAnimation(0, 0, 25), true},
        {"three frames, cache of five", 0, 2, LottieTest::squareAnimation(0, 2, 25), true},
        {"empty file", 0, 0, QByteArray(), false},
        {"empty object", 0, 0, QByteArray("{}"), false},
        {"not JSON", 0, 0, QByteArray("this is not an animation\n"), false},
        {"JSON array", 0, 0, QByteArray("[1,2,3]"), false},
        {"object without layers", 0, 0, QByteArray(R"({"w":10,"h":10,"ip":0,"op":0,"fr":25})"), false},
        {"end before start", 5, 2, LottieTest::squareAnimation(0, 5, 25), true},
    };
    BatchRenderer* renderer = startRenderer();
    // The renderer is given plain pointers, so each animator sits in its own allocation and keeps
    // its address when the vector grows.
    std::vector<std::unique_ptr<FakeLottie>> animators;
    for (const Case& c : cases) {
        animators.push_back(std::make_unique<FakeLottie>(c.start, c.end, c.json));
        renderer->registerAnimator(animators.back().get());
    }
    for (size_t i = 0; i < animators.size(); ++i) {
        const Case& c = cases[i];
        FakeLottie* a = animators[i].get();
        // Waiting for the start frame works for every case, since even a broken file delivers one.
        // A view that waits for its frame is therefore not left without an answer.
        ASSERT_TRUE(waitCached(renderer, a, {c.start})) << c.name;
        const BatchRenderer::Frame* frame = renderer->getFrame(a, c.start);
        EXPECT_EQ(!frame->image.isNull(), c.draws) << c.name;
        // Hand frames back a few times: each comes back, none hangs the thread.
        for (int round = 0; round < 4; ++round) {
            // With a single frame, the one handed back is also the next one due. With three frames
            // in a cache of five, all are held, so the freed 0 is the only one missing and comes
            // again.
            renderer->frameRendered(a, c.start);
            ASSERT_TRUE(waitCached(renderer, a, {c.start})) << c.name << " round " << round;
        }
        EXPECT_TRUE(renderer->gotoFrame(a, c.start)) << c.name;
    }
    // The three-frame animation holds its three frames, not five.
    FakeLottie* three = animators[1].get();
    ASSERT_TRUE(waitCached(renderer, three, {0, 1, 2}));
    EXPECT_EQ(renderer->getFrame(three, 3), nullptr);
    for (auto& a : animators) renderer->deregisterAnimator(a.get());
}

TEST_F(BatchRendererTest, CacheSizeFromTheEnvironmentIsHowFarTheThreadRunsAhead) {
    qputenv("QLOTTIE_RENDER_CACHE_SIZE", "5");
    FakeLottie animation(0, 39, LottieTest::squareAnimation(0, 39, 25));
    BatchRenderer* renderer = startRenderer();
    renderer->registerAnimator(&animation);
    ASSERT_TRUE(waitCached(renderer, &animation, {0, 1, 2, 3, 4}));
    EXPECT_EQ(renderer->getFrame(&animation, 5), nullptr);
    // The record ends at 4, so the thread stopped by itself after five frames and did not prepare
    // some and discard them.
    EXPECT_EQ(prepared(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(BatchRendererTest, DestroyingTheInstanceStopsTheThreadWithEntriesLeft) {
    FakeLottie a(0, 39, LottieTest::readResource(QStringLiteral(":/Lottie/PraiseAnimation.json")));
    FakeLottie b(0, 60, LottieTest::readResource(QStringLiteral(":/Image/Login/logining.json")));
    BatchRenderer* renderer = startRenderer();
    renderer->registerAnimator(&a);
    renderer->registerAnimator(&b);
    renderer->frameRendered(&a, 0);  // keeps the thread busy while the instance goes
    // Called while both animators are alive and still registered, so stopping must not depend on
    // the views having removed their entries.
    BatchRenderer::deleteInstance();
    // This call builds a new renderer, which like any new instance is not running until start().
    EXPECT_FALSE(BatchRenderer::instance()->isRunning());
}
