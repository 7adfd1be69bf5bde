// The teacher's hand-up panel: rows per raised hand, heights, the expand button, the row's life (its
// times ended and its animations stepped by the test), the hover hold and the dismissal, the scroll
// arrows and the action button's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimationsSequence.h"
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"
#include "../ManualAnimationDriver.h"
#include "../PostedEvents.h"
#include "TestWait.h"

namespace {

using Lyn::HandupItem;
using Lyn::HandupView;

// The name is built from the uid, so hand(7) is called 学生7, and the identity is 6 for each hand.
// The bits go in unchanged: with 1 the row starts out as already speaking, with the default 0 it
// offers to go on stage.
Parlo::UserInfo hand(uint uid, uint32_t bits = 0) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.state_bits = bits;
    info.identity = 6;
    info.nick_name = "学生" + std::to_string(uid);
    return info;
}

// Tests move time in two ways. Some let the event loop run and poll with waitUntil; others call
// stepAnimations() first and then mix manual steps with delivered events. Enter and leave events
// are sent straight to the view, so the real pointer plays no part in the result.
class HandupViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locale is a singleton shared by the tests in the process, so it is loaded only while
        // still empty. The button texts compared below come from the Chinese table.
        if (Lyn::Locale::GetInstance().size() == 0) Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        // Over the canvas as in class: a child, so its height is its own and not its layout's.
        host = new QWidget();
        // At 800 px the host leaves room for the expanded panel, which is 564 px high.
        host->resize(800, 800);
        host->show();
        view = new HandupView(host);
        // Short, but not zero: a test must still be able to see the wait pending between leave()
        // and what follows it.
        view->setClearMs(100);
        // A minute outlasts a normal test run, so a row goes only when a test ends its time or
        // dismisses the list.
        view->setItemDisplayMs(60 * 1000);
        view->show();
    }
    // The host is the view's parent and deletes it too; the QPointer to the view then turns null
    // by itself.
    void TearDown() override { delete host; }
    void enter() {
        QEvent event(QEvent::Enter);
        QApplication::sendEvent(view, &event);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(view, &event);
    }
    // An empty list also counts as shown, so the rows must be added before this is waited for.
    bool allShown() const {
        for (HandupItem* row : view->items()) {
            if (row->opacityEffect()->opacity() < 1.0) return false;
        }
        return true;
    }
    // Deletions the test body asked for directly wait for an event loop; the class's loop runs them.
    static void runDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The row's display time is over now (its running timer starts again with no interval).
    static void endDisplayTime(HandupItem* row) {
        // A fatal assertion in a helper leaves only the helper. The test goes on with the failure
        // recorded and the display time unchanged.
        ASSERT_TRUE(row->isDisplayTimerActive());
        row->setDisplayMs(0);
    }
    // From now on the rows' animations move only as the test steps them.
    void stepAnimations() { animations = std::make_unique<SkyvaneTest::ManualAnimationDriver>(); }
    // Null until stepAnimations() is called. It is released with the fixture, after TearDown() has
    // deleted the widgets, so the driver is still there while they go.
    std::unique_ptr<SkyvaneTest::ManualAnimationDriver> animations;
    QWidget* host = nullptr;
    QPointer<HandupView> view;
};

// The heights follow one formula: 32 px for the first row and 38 more for each further one. Six
// rows give 32 + 5 * 38 = 222, the collapsed limit; fifteen give 32 + 14 * 38 = 564, the expanded
// one.
TEST_F(HandupViewTest, HeightsFollowTheRowsAndTheExpandButton) {
    // Without rows the panel already has the height of one, so the first hand does not change it.
    EXPECT_EQ(view->size(), QSize(233, 32));
    EXPECT_EQ(HandupView::expandedViewHeight(), 564);
    EXPECT_EQ(HandupView::collapsedViewHeight(), 222);
    // The last three entries repeat 222: from the seventh row on the list scrolls instead of
    // growing.
    const QList<int> heights{32, 70, 108, 146, 184, 222, 222, 222};
    for (int i = 0; i < heights.size(); ++i) {
        view->onUserHandup(hand(100 + i));
        EXPECT_EQ(view->height(), heights[i]) << "rows " << i + 1;
        EXPECT_EQ(view->width(), 233);
    }
    // Seven more rows on top of the eight make fifteen, the last count at which the expand button
    // stays hidden.
    for (uint uid = 108; uid < 115; ++uid) view->onUserHandup(hand(uid));
    EXPECT_EQ(view->items().size(), 15);
    EXPECT_TRUE(view->dropDownButton()->isHidden());
    // The sixteenth row is the first that would not fit even the expanded panel, and it brings the
    // button out with the total as its text.
    view->onUserHandup(hand(115));
    EXPECT_FALSE(view->dropDownButton()->isHidden());
    EXPECT_EQ(view->dropDownButton()->text(), QStringLiteral("16"));
    for (uint uid = 116; uid < 120; ++uid) view->onUserHandup(hand(uid));
    EXPECT_EQ(view->dropDownButton()->text(), QStringLiteral("20"));
    view->dropDownButton()->click();
    EXPECT_EQ(view->height(), 564);
    // Added while expanded: stays expanded.
    view->onUserHandup(hand(120));
    EXPECT_EQ(view->height(), 564);
    // Closing also undoes the expansion: with 21 rows still listed, the height falls back to the
    // collapsed 222.
    view->close();
    EXPECT_FALSE(view->dropDownButton()->isChecked());
    EXPECT_EQ(view->height(), 222);
}

TEST_F(HandupViewTest, OneRowPerStudentInArrivalOrder) {
    view->onUserHandup(hand(7));
    view->onUserHandup(hand(3));
    // A second hand from the same student adds no row and does not move the first one: 7 stays
    // above 3 below.
    view->onUserHandup(hand(7));
    ASSERT_EQ(view->items().size(), 2);
    EXPECT_EQ(view->height(), 70);
    EXPECT_EQ(view->dropDownButton()->text(), QStringLiteral("2"));
    // Newest at the bottom.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view->item(3)->isVisible(); }));
    // The positions are compared only after the wait above, since a row that is not yet shown need
    // not have been laid out.
    EXPECT_LT(view->item(7)->y(), view->item(3)->y());
    EXPECT_EQ(view->item(7)->nameLabel()->text(), QStringLiteral("学生7"));
    EXPECT_EQ(view->item(7)->objectName(), QStringLiteral("HandupItem"));
    EXPECT_EQ(view->item(7)->size().width(), 173);
}

TEST_F(HandupViewTest, ARowFadesInStaysFoldsAwayAndThePanelCloses) {
    // Called before the first hand, so that the row's fade-in is already under the driver's
    // control.
    stepAnimations();
    view->onUserHandup(hand(5));
    QPointer<HandupItem> row = view->item(5);
    // The display timer starts only once the fade-in is over, so its being active marks the end of
    // that phase. The row is checked first because the QPointer may be null.
    ASSERT_TRUE(animations->stepUntil([&] { return row && row->isDisplayTimerActive(); }));
    EXPECT_DOUBLE_EQ(row->opacityEffect()->opacity(), 1.0);
    EXPECT_EQ(row->maximumHeight(), 32);
    endDisplayTime(row);
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    // The QPointer turns null only when the row object is destroyed, which is more than its
    // leaving the list.
    ASSERT_TRUE(animations->stepUntil([&] { return row.isNull(); }));
    EXPECT_TRUE(view->items().isEmpty());
    EXPECT_FALSE(view->isVisible());
}

TEST_F(HandupViewTest, TheHoverHoldsRowsAndLeavingDismissesAllAtOnce) {
    stepAnimations();
    view->onUserHandup(hand(1));
    view->onUserHandup(hand(2));
    enter();
    ASSERT_TRUE(animations->stepUntil([&] { return allShown(); }));
    // Past the display time, and longer than a collapse takes: the collapses wait.
    for (HandupItem* row : view->items()) {
        ASSERT_TRUE(animations->stepUntil([row] { return row->isDisplayTimerActive(); }));
        endDisplayTime(row);
    }
    // Waits until both display times have really run out. Without this, the rows could survive the
    // next step merely because nothing had yet asked them to fold.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] {
        for (HandupItem* row : view->items()) {
            if (row->isDisplayTimerActive()) return false;
        }
        return true;
    }));
    animations->step(400);
    ASSERT_EQ(view->items().size(), 2);
    EXPECT_DOUBLE_EQ(view->item(1)->opacityEffect()->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(view->item(2)->opacityEffect()->opacity(), 1.0);
    // Leaving and coming back within the wait keeps them.
    leave();
    EXPECT_TRUE(view->isClearPending());
    enter();
    EXPECT_FALSE(view->isClearPending());
    // Delivering what is queued and stepping again shows that the cancelled wait left no dismissal
    // behind.
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    animations->step(400);
    EXPECT_EQ(view->items().size(), 2);
    // Taken before the dismissal, because afterwards the view no longer finds the row by its uid.
    QPointer<HandupItem> one = view->item(1);
    leave();
    ASSERT_TRUE(view->isClearPending());
    view->setClearMs(0);  // the wait after leaving is over
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    ASSERT_TRUE(animations->stepUntil([&] { return one.isNull(); }));
    EXPECT_TRUE(view->items().isEmpty());
    EXPECT_FALSE(view->isVisible());
    // The view outlives its rows, so a lock left on its sequence would carry over to the next
    // list.
    EXPECT_FALSE(view->sequence()->isLocked());
}

TEST_F(HandupViewTest, AHandDuringTheDismissalStartsANewList) {
    // Uid 2 repeats a student whose old row is on its way out, and uid 9 is new to the list. Both
    // must end with exactly one fresh row.
    for (const uint repeated : {2u, 9u}) {
        SCOPED_TRACE(repeated);
        // The first round ends with the panel hidden, so the second has to show it again.
        view->show();
        view->onUserHandup(hand(1));
        view->onUserHandup(hand(2));
        QPointer<HandupItem> oldTwo = view->item(2);
        leave();
        ASSERT_TRUE(view->isClearPending());
        // The new hand cancels the pending wait and drops the old rows at once, instead of joining
        // them.
        view->onUserHandup(hand(repeated));
        EXPECT_FALSE(view->isClearPending());
        ASSERT_EQ(view->items().size(), 1);
        HandupItem* fresh = view->item(repeated);
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, oldTwo.data());
        // The old rows' deferred deletions leave the new entry alone.
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return runDeletions(), oldTwo.isNull(); }));
        // For uid 2 the old and the new row share the key. A late removal that went by uid alone
        // would take the fresh entry with it.
        EXPECT_EQ(view->item(repeated), fresh);
        EXPECT_EQ(view->height(), 32);
        view->clearAll();
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return runDeletions(), view->items().isEmpty() && !view->isVisible(); }));
    }
}

TEST_F(HandupViewTest, TheButtonTextFollowsTheMicrophone) {
    view->onUserHandup(hand(4, 1));
    view->onUserHandup(hand(6));
    const QString speaking = QStringLiteral("已在发言");
    const QString goOn = QStringLiteral("上台发言");
    EXPECT_EQ(view->item(4)->actionButton()->text(), speaking);
    EXPECT_EQ(view->item(6)->actionButton()->text(), goOn);
    view->OnUserMicStateChange(6, true);
    view->OnUserMicStateChange(4, false);
    EXPECT_EQ(view->item(4)->actionButton()->text(), goOn);
    EXPECT_EQ(view->item(6)->actionButton()->text(), speaking);
    // The stage bit is kept, the text stays.
    view->OnUserStageStateChange(6, true);
    // The bits add up: uid 6 began with 0, the microphone set 1 and the stage 2, which makes 3.
    EXPECT_EQ(view->item(6)->GetUserInfo().state_bits, 3u);
    EXPECT_EQ(view->item(6)->actionButton()->text(), speaking);
    view->OnUserMicStateChange(99, true);  // nobody: nothing
    EXPECT_EQ(view->items().size(), 2);
    EXPECT_TRUE(view->item(4)->actionButton()->isEnabled());
}

TEST_F(HandupViewTest, ArrowsShowAtBothEndsAndStepOneRow) {
    for (uint uid = 1; uid <= 10; ++uid) view->onUserHandup(hand(uid));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return view->scrollArea()->verticalScrollBar()->maximum() > 0; }));
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    // Ten rows less the six that fit leave four to scroll, at 38 px each: 152.
    EXPECT_EQ(bar->maximum(), 4 * 38);
    EXPECT_TRUE(view->scrollUpButton()->isHidden());
    EXPECT_FALSE(view->scrollDownButton()->isHidden());
    view->scrollDownButton()->click();
    EXPECT_EQ(bar->value(), 38);
    EXPECT_FALSE(view->scrollUpButton()->isHidden());
    EXPECT_FALSE(view->scrollDownButton()->isHidden());
    // From 38 three clicks reach 152; the other two must stop at the end of the range.
    for (int i = 0; i < 5; ++i) view->scrollDownButton()->click();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(view->scrollUpButton()->isHidden());
    EXPECT_TRUE(view->scrollDownButton()->isHidden());
    view->scrollUpButton()->click();
    EXPECT_EQ(bar->value(), bar->maximum() - 38);
    // From 114 three clicks reach 0, and the rest are held there in the same way.
    for (int i = 0; i < 5; ++i) view->scrollUpButton()->click();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(view->scrollUpButton()->isHidden());
    // Back to one screen of rows: no arrows.
    view->clearAll();
    // Runs the deferred deletions now, so that the old rows cannot add to the range measured
    // below.
    runDeletions();
    EXPECT_FALSE(view->isVisible());
    view->show();
    view->onUserHandup(hand(50));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return bar->maximum() == 0; }));
    EXPECT_TRUE(view->scrollUpButton()->isHidden());
    EXPECT_TRUE(view->scrollDownButton()->isHidden());
}

TEST_F(HandupViewTest, HoveringARowDarkensIt) {
    view->onUserHandup(hand(8));
    HandupItem* row = view->item(8);
    QEvent enterRow(QEvent::Enter);
    QApplication::sendEvent(row, &enterRow);
    EXPECT_TRUE(row->styleSheet().contains(QStringLiteral("QFrame#HandupItem{background-color:")));
    // Kept to show that leaving really changes the style, not just that the border radius is
    // present.
    const QString hovered = row->styleSheet();
    QEvent leaveRow(QEvent::Leave);
    QApplication::sendEvent(row, &leaveRow);
    EXPECT_NE(row->styleSheet(), hovered);
    EXPECT_TRUE(row->styleSheet().contains(QStringLiteral("border-radius:4px;")));
}

}  // namespace
