#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimations.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimationsSequence.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "../ManualAnimationDriver.h"
#include "../PostedEvents.h"
#include "TestWait.h"

namespace {

using Lyn::HandupItem;
using Lyn::HandupItemAnimations;
using Lyn::HandupView;

bool running(HandupItem* item) { return item->animations()->group()->state() == QAbstractAnimation::Running; }

class HandupAnimationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        view = new HandupView();
        view->resize(200, 300);
        view->show();
    }
    void TearDown() override { delete view.data(); }
    // A row that stays long enough for the test to decide when it hides.
    HandupItem* row() {
        Parlo::UserInfo info;
        info.uid = ++lastUid;
        info.nick_name = "s" + std::to_string(info.uid);
        view->AddItem(info);
        HandupItem* item = view->item(info.uid);
        item->setDisplayMs(60 * 1000);
        // Which rows animate, in the order they start.
        QObject::connect(item->animations()->group(), &QAbstractAnimation::stateChanged, item,
                         [this, item](QAbstractAnimation::State now, QAbstractAnimation::State) {
                             if (now == QAbstractAnimation::Running) {
                                 started << item;
                                 int playing = 0;
                                 for (const auto& other : view->items()) playing += other && running(other) ? 1 : 0;
                                 maxPlaying = qMax(maxPlaying, playing);
                             }
                         });
        item->show();
        return item;
    }
    static bool settled(HandupItem* item) { return !running(item); }
    // The rows' animations move only as the test steps them, frame by frame.
    SkyvaneTest::ManualAnimationDriver animations;
    QPointer<HandupView> view;
    QList<HandupItem*> started;
    int maxPlaying = 0;
    uint lastUid = 0;
};

TEST_F(HandupAnimationsTest, ThreeFadeInsPlayOneAfterAnotherInOrder) {
    HandupItem* a = row();
    HandupItem* b = row();
    HandupItem* c = row();
    EXPECT_EQ(view->sequence()->queue(), (QList<HandupItem*>{a, b, c}));
    EXPECT_TRUE(running(a));
    EXPECT_FALSE(running(b));
    ASSERT_TRUE(animations.stepUntil([&] { return started.size() == 3 && settled(c); }));
    EXPECT_EQ(started, (QList<HandupItem*>{a, b, c}));
    EXPECT_EQ(maxPlaying, 1);
    for (HandupItem* item : {a, b, c}) {
        EXPECT_DOUBLE_EQ(item->opacityEffect()->opacity(), 1.0);
        EXPECT_EQ(item->maximumHeight(), 32);
    }
    EXPECT_TRUE(view->sequence()->queue().isEmpty());
}

TEST_F(HandupAnimationsTest, AHideWaitsForTheRunningShowAndTheRowCloses) {
    HandupItem* a = row();
    // Kept after its close, to be shown again below.
    a->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(animations.stepUntil([&] { return settled(a) && a->opacityEffect()->opacity() == 1.0; }));
    HandupItem* b = row();
    ASSERT_TRUE(running(b));
    a->applyHideAnimation();
    EXPECT_FALSE(running(a));  // waits for b's fade-in
    ASSERT_TRUE(animations.stepUntil([&] { return running(a); }));
    EXPECT_TRUE(settled(b));
    // The collapse starts from the full row, whatever it showed before.
    EXPECT_EQ(a->animations()->heightAnimation()->startValue().toInt(), 32);
    EXPECT_EQ(a->animations()->opacityAnimation()->startValue().toDouble(), 1.0);
    ASSERT_TRUE(animations.stepUntil([&] { return a->isHidden(); }));
    EXPECT_EQ(a->maximumHeight(), 0);
    // A fade-in after a collapse shows the full height at once and animates only the opacity.
    a->animations()->shouldStartShowAnimation();
    a->startAnimation();
    EXPECT_EQ(a->maximumHeight(), 32);
    EXPECT_EQ(a->animations()->group()->animationCount(), 1);
}

TEST_F(HandupAnimationsTest, LockedHidesStayQueuedWhileShowsPlay) {
    HandupItem* a = row();
    HandupItem* b = row();
    ASSERT_TRUE(animations.stepUntil([&] { return started.size() == 2 && settled(b); }));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(view, &enter);
    ASSERT_TRUE(view->sequence()->isLocked());
    a->applyHideAnimation();
    b->applyHideAnimation();
    animations.step(300);  // longer than a collapse
    EXPECT_FALSE(running(a));
    EXPECT_FALSE(running(b));
    EXPECT_DOUBLE_EQ(a->opacityEffect()->opacity(), 1.0);
    // Only held-back hides queued: a show plays at once; a second show waits for it.
    HandupItem* c = row();
    EXPECT_TRUE(running(c));
    HandupItem* d = row();
    EXPECT_FALSE(running(d));
    ASSERT_TRUE(animations.stepUntil([&] { return running(d); }));
    ASSERT_TRUE(animations.stepUntil([&] { return settled(d); }));
    EXPECT_EQ(view->sequence()->queue(), (QList<HandupItem*>{a, b}));
    EXPECT_FALSE(running(a));
    // Enqueueing a queued row again adds nothing.
    a->applyHideAnimation();
    EXPECT_EQ(view->sequence()->queue(), (QList<HandupItem*>{a, b}));
}

TEST_F(HandupAnimationsTest, ClearUnlocksAndIgnoresFormerRows) {
    auto* sequence = view->sequence();
    HandupItem* a = row();
    HandupItem* b = row();
    sequence->lockAllHideAnimation();
    ASSERT_TRUE(running(a));
    sequence->clear();
    EXPECT_FALSE(sequence->isLocked());
    EXPECT_TRUE(sequence->queue().isEmpty());
    // a's end no longer reaches the sequence: b is not started by it.
    ASSERT_TRUE(animations.stepUntil([&] { return settled(a) && a->opacityEffect()->opacity() == 1.0; }));
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_FALSE(running(b));
    EXPECT_TRUE(sequence->queue().isEmpty());
    // A new row plays at once on the empty, unlocked queue.
    HandupItem* c = row();
    EXPECT_TRUE(running(c));
    view->clearAll();
    EXPECT_TRUE(view->items().isEmpty());
}

TEST_F(HandupAnimationsTest, ADestroyedRowLeavesTheQueue) {
    HandupItem* a = row();
    HandupItem* b = row();
    HandupItem* c = row();
    delete b;
    EXPECT_EQ(view->sequence()->queue(), (QList<HandupItem*>{a, c}));
    // The playing row going away hands the turn on.
    delete a;
    EXPECT_EQ(view->sequence()->queue(), (QList<HandupItem*>{c}));
    ASSERT_TRUE(animations.stepUntil([&] { return running(c); }));
    ASSERT_TRUE(animations.stepUntil([&] { return settled(c); }));
    EXPECT_TRUE(view->sequence()->queue().isEmpty());
}

}  // namespace
