// The likes column and its toasts over the room model's member list (fake facade). The test steps the
// 200 ms animations frame by frame and ends a toast's display time itself, so no state is missed on a
// loaded machine.
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSoundEffect>
#include <QTest>
#include <QTimer>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipAnimationSequence.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipAnimations.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipWidget.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"
#include "../ManualAnimationDriver.h"
#include "RoomModelTestSupport.h"

namespace {

using RoomModelTest::member;
using SkyvaneTest::waitUntil;

// Longer than any test runs: a toast's display time ends when the test says so.
constexpr int kDisplayMs = SkyvaneTest::kWaitMs * 10;
constexpr int kFadeMs = PGiveLikesTipAnimations::kDurationMs;

class PGiveLikesViewTest : public RoomModelTest::RoomModelFixture {
protected:
    void SetUp() override {
        RoomModelFixture::SetUp();
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        course(0, 6);
        joinLocal(member(1, 9));
        join(member(20, 6));
        join(member(21, 6));
        window.resize(1000, 700);
        window.show();
        column = new PGiveLikesView(&window);
        column->setTipDisplayMs(kDisplayMs);
        column->adjustPos(anchor);
    }
    void TearDown() override {
        delete column.data();
        RoomModelFixture::TearDown();
    }
    void like(uint uid) {
        column->addGiveLikeTipWidget(uid);
        column->show();
    }
    static double opacity(PGiveLikesTipWidget* tip) { return tip->opacityEffect()->opacity(); }
    // The display time is over: the running display timer fires at the next turn of the event loop.
    static void endDisplayTime(PGiveLikesTipWidget* tip) {
        ASSERT_TRUE(tip->displayTimer()->isActive());
        tip->displayTimer()->setInterval(0);
    }

    SkyvaneTest::ManualAnimationDriver animations;

    const QPoint anchor{600, 650};
    QWidget window;
    QPointer<PGiveLikesView> column;
};

TEST_F(PGiveLikesViewTest, OneLikeFadesInStaysFoldsAwayAndTheColumnCloses) {
    like(20);
    ASSERT_EQ(column->tips().size(), 1);
    QPointer<PGiveLikesTipWidget> tip = column->tips().first();
    EXPECT_EQ(tip->nickName(), QStringLiteral("n20"));
    ASSERT_NE(tip->sound(), nullptr);
    EXPECT_EQ(tip->sound()->source(), QUrl(QStringLiteral("qrc:/sound/Praise.wav")));
    EXPECT_EQ(tip->size(), QSize(212, 40));
    EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("labelLikesTip"))->text(), QString::fromUtf8("获得点赞"));
    // 40 high, bottom 10 px above the anchor, right edge 30 px right of it.
    EXPECT_EQ(column->height(), 40);
    EXPECT_EQ(column->geometry().bottom() + 1, anchor.y() - 10);
    EXPECT_EQ(column->geometry().right() + 1, anchor.x() + 30);

    EXPECT_EQ(opacity(tip), 0.0);
    animations.step(kFadeMs / 2);
    EXPECT_GT(opacity(tip), 0.0);
    EXPECT_LT(opacity(tip), 1.0);
    EXPECT_FALSE(tip->displayTimer()->isActive());
    ASSERT_TRUE(animations.stepUntil([&] { return opacity(tip) == 1.0; }));
    EXPECT_TRUE(tip->displayTimer()->isActive());
    EXPECT_EQ(tip->displayTimer()->interval(), kDisplayMs);
    endDisplayTime(tip);
    ASSERT_TRUE(waitUntil([&] { return tip->animations()->state() == PGiveLikesTipAnimations::HideState; }));
    EXPECT_EQ(tip->maximumHeight(), 40);
    ASSERT_TRUE(animations.stepUntil([&] { return tip.isNull(); }));
    EXPECT_TRUE(column->tips().isEmpty());
    EXPECT_TRUE(column->isHidden());
    EXPECT_EQ(column->height(), 40);

    // The next like shows the column again with one toast.
    like(21);
    EXPECT_TRUE(column->isVisible());
    EXPECT_EQ(column->tips().size(), 1);
}

TEST_F(PGiveLikesViewTest, ThreeLikesStackNewestOnTopAndAnimateOneAtATime) {
    like(20);
    like(21);
    like(20);  // a second like of the same member is a toast of its own
    const QList<PGiveLikesTipWidget*> tips = column->tips();
    ASSERT_EQ(tips.size(), 3);
    EXPECT_EQ(column->height(), 140);
    EXPECT_EQ(column->geometry().bottom() + 1, anchor.y() - 10);
    QCoreApplication::processEvents();
    EXPECT_LT(tips[2]->y(), tips[1]->y());
    EXPECT_LT(tips[1]->y(), tips[0]->y());
    EXPECT_EQ(tips[0]->y() - tips[1]->y(), 50);
    // Only the oldest fades in first; the others wait in the queue.
    EXPECT_TRUE(tips[0]->animations()->isRunning());
    EXPECT_FALSE(tips[1]->animations()->isRunning());
    EXPECT_FALSE(tips[2]->animations()->isRunning());
    EXPECT_EQ(column->sequence()->queued().size(), 3);
    ASSERT_TRUE(animations.stepUntil([&] { return opacity(tips[0]) == 1.0; }));
    EXPECT_TRUE(tips[1]->animations()->isRunning());
    EXPECT_FALSE(tips[2]->animations()->isRunning());
    EXPECT_EQ(opacity(tips[2]), 0.0);
    ASSERT_TRUE(animations.stepUntil([&] { return opacity(tips[1]) == 1.0; }));
    EXPECT_TRUE(tips[2]->animations()->isRunning());
    ASSERT_TRUE(animations.stepUntil([&] { return opacity(tips[2]) == 1.0; }));

    // Every toast folds away in turn; the column shrinks with each and then closes.
    QList<int> heights{column->height()};
    QObject watcher;
    for (PGiveLikesTipWidget* tip : tips) {
        QObject::connect(tip, &QObject::destroyed, &watcher, [&] {
            if (heights.last() != column->height()) heights << column->height();
        });
    }
    for (PGiveLikesTipWidget* tip : tips) endDisplayTime(tip);
    ASSERT_TRUE(animations.stepUntil([&] { return column->tips().isEmpty(); }));
    EXPECT_EQ(heights, (QList<int>{140, 90, 40}));
    EXPECT_TRUE(column->isHidden());
}

TEST_F(PGiveLikesViewTest, AnUnknownMemberKeepsThePlaceholderAndNoSound) {
    like(99);
    PGiveLikesTipWidget* tip = column->tips().first();
    EXPECT_EQ(tip->nickName(), QString::fromUtf8("未知用户"));
    EXPECT_EQ(tip->sound(), nullptr);
}

TEST_F(PGiveLikesViewTest, TheColumnFollowsANewAnchor) {
    like(20);
    const QPoint moved(300, 400);
    column->adjustPos(moved);
    EXPECT_EQ(column->geometry().bottom() + 1, moved.y() - 10);
    EXPECT_EQ(column->geometry().right() + 1, moved.x() + 30);
    like(21);
    EXPECT_EQ(column->height(), 90);
    EXPECT_EQ(column->geometry().bottom() + 1, moved.y() - 10);
}

TEST_F(PGiveLikesViewTest, ATipGoneMidAnimationLetsTheNextOnePlay) {
    like(20);
    like(21);
    QCoreApplication::processEvents();
    const QList<PGiveLikesTipWidget*> tips = column->tips();
    ASSERT_TRUE(tips[0]->animations()->isRunning());
    ASSERT_EQ(column->sequence()->queued().size(), 2);
    QPointer<PGiveLikesTipWidget> second = tips[1];
    delete tips[0];
    EXPECT_EQ(column->tips().size(), 1);
    EXPECT_TRUE(second->animations()->isRunning());
    EXPECT_EQ(column->height(), 40);
}

TEST_F(PGiveLikesViewTest, ATipShownAgainFadesInAgainAndRestartsItsTime) {
    like(20);
    QPointer<PGiveLikesTipWidget> tip = column->tips().first();
    ASSERT_TRUE(animations.stepUntil([&] { return tip->displayTimer()->isActive(); }));
    EXPECT_EQ(tip->displayTimer()->interval(), kDisplayMs);
    // A display time of its own for the time after the fade-in again: the timer shows which start it ran
    // from.
    constexpr int kAgainMs = kDisplayMs / 2;
    tip->setDisplayMs(kAgainMs);
    column->hide();
    column->show();
    EXPECT_TRUE(tip->animations()->isRunning());
    EXPECT_EQ(opacity(tip), 0.0);
    ASSERT_TRUE(animations.stepUntil([&] { return !tip->animations()->isRunning(); }));
    // The toast still stands and its time began again with the new fade-in.
    ASSERT_FALSE(tip.isNull());
    EXPECT_EQ(opacity(tip), 1.0);
    EXPECT_EQ(tip->animations()->state(), PGiveLikesTipAnimations::ShowState);
    EXPECT_TRUE(tip->displayTimer()->isActive());
    EXPECT_EQ(tip->displayTimer()->interval(), kAgainMs);
    endDisplayTime(tip);
    ASSERT_TRUE(animations.stepUntil([&] { return tip.isNull(); }));
}

TEST_F(PGiveLikesViewTest, ClearAllEmptiesTheColumn) {
    like(20);
    like(21);
    QPointer<PGiveLikesTipWidget> tip = column->tips().first();
    column->clearAll();
    EXPECT_TRUE(column->tips().isEmpty());
    EXPECT_TRUE(column->sequence()->queued().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tip.isNull());
}

}  // namespace
