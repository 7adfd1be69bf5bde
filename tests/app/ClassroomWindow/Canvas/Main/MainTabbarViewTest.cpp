// The canvas tab bar: widths, kinds and close buttons by flags, closing with the shrink, the ten-tab
// limit of the add button, operability, fading and its lock, and reopening an id.
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <optional>

#include "../../../Common/ui/ShownAsWritten.h"
#include "CanvasBarsTestSupport.h"
#include "ClassroomWindow/Canvas/Main/MainTabAnimation.h"
#include "ClassroomWindow/Canvas/Main/MainTabView.h"
#include "ClassroomWindow/Canvas/Main/MainTabbarView.h"
#include "../ManualAnimationDriver.h"
#include "../PostedEvents.h"
#include "RuvLogLines.h"
#include "TestWait.h"

namespace {

using Lyn::MainTabbarView;
using Lyn::MainTabView;

// Puts a tab bar into a plain host widget, inserts, clicks and removes tabs, and checks ids,
// widths, buttons and opacity. Inserting and removing start animations, so a test either waits for
// settled() or gone(), or steps the animations itself with a ManualAnimationDriver. Closing takes
// two steps: a close only emits tabClosed, and the tab goes when removeTab is called and its
// shrink has ended. The flags decide a tab's kind: 1 gives a small tab, 2 a normal one, both
// without a close button, and 0 a normal one that can be closed.
constexpr unsigned int kMainBoard = 1;
constexpr unsigned int kMainCourseware = 2;
// Short enough to wait for in real time; the tests that step animations by hand use multiples of
// it to get past the end of each one.
constexpr int kShortAnimationMs = 20;

class MainTabbarViewTest : public CanvasBarsTest::BarsFixture {
protected:
    // The base set-up runs first, and the log is open before the bar is built. The animation time
    // is set before the first insert, so no tab grows at the default speed.
    void SetUp() override {
        BarsFixture::SetUp();
        log.emplace();
        host.resize(1200, 100);
        bar = new MainTabbarView(&host);
        bar->setTabAnimationMs(kShortAnimationMs);
        host.show();
    }
    void TearDown() override {
        log.reset();
        BarsFixture::TearDown();
    }
    // True once a tab has finished growing: its title button is visible and its width has reached
    // tabSize(). An unknown id gives false instead of a null access, so it can be polled.
    bool settled(short id) const {
        MainTabView* tab = bar->tabView(id);
        return tab && tab->button()->isVisible() && tab->width() == tab->tabSize().width();
    }
    // A removed tab keeps its id while it shrinks, so this turns true at the end of the animation
    // and not at removeTab.
    bool gone(short id) const { return !bar->tabIds().contains(id); }
    QWidget host;
    QPointer<MainTabbarView> bar;
    std::optional<SkyvaneTest::RuvLogLines> log;
};

TEST_F(MainTabbarViewTest, FlagsGiveKindCloseButtonAndWidth) {
    EXPECT_TRUE(bar->tabIds().isEmpty());
    EXPECT_EQ(bar->getCurrentTab(), 0);
    EXPECT_FALSE(bar->addButton()->isVisibleTo(bar));
    EXPECT_EQ(bar->height(), 35);
    EXPECT_EQ(bar->objectName(), QStringLiteral("TabbarView"));
    // The rows build on each other, as the tabs stay in the bar. An empty bar is 38 px wide and
    // each tab adds its own width plus 10: 38 + 70 = 108, + 152 = 260, + 152 = 412, + 70 = 482.
    // With both flags set the small kind wins.
    const struct {
        short id;
        unsigned int flags;
        MainTabView::TabViewType kind;
        QSize size;
        bool closable;
        int barWidth;
    } rows[] = {
        {1, kMainBoard, MainTabView::Small, QSize(60, 26), false, 108},
        {2, kMainCourseware, MainTabView::Normal, QSize(142, 26), false, 260},
        {11, 0, MainTabView::Normal, QSize(142, 26), true, 412},
        {12, kMainBoard | kMainCourseware, MainTabView::Small, QSize(60, 26), false, 482},
    };
    for (const auto& row : rows) {
        bar->insertTab(row.id, QStringLiteral("课件"), row.flags);
        MainTabView* tab = bar->tabView(row.id);
        ASSERT_NE(tab, nullptr) << row.id;
        EXPECT_EQ(tab->type(), row.kind) << row.id;
        EXPECT_EQ(tab->tabSize(), row.size) << row.id;
        EXPECT_EQ(tab->closeButton() != nullptr, row.closable) << row.id;
        // Checked before the wait: the bar takes its full new width at the insert, while the tab
        // itself is still growing.
        EXPECT_EQ(bar->width(), row.barWidth) << row.id;
        EXPECT_TRUE(bar->addButton()->isVisibleTo(bar)) << row.id;
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return settled(row.id); })) << row.id;
        EXPECT_EQ(tab->size(), row.size) << row.id;
        if (tab->closeButton()) {
            EXPECT_TRUE(tab->closeButton()->isVisible());
        }
    }
    EXPECT_EQ(bar->tabIds(), (QList<short>{1, 2, 11, 12}));
    bar->removeAllTabs();
    // No wait here, unlike after removeTab: removing all tabs skips the shrink and brings the bar
    // back to its empty width at once.
    EXPECT_EQ(bar->width(), 38);
    EXPECT_FALSE(bar->addButton()->isVisibleTo(bar));
}

TEST_F(MainTabbarViewTest, ClosedTabStaysUntilRemovedThenShrinksAway) {
    bar->insertTab(1, QStringLiteral("白板"), kMainBoard);
    bar->insertTab(11, QStringLiteral("lesson.pdf"), 0);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return settled(11); }));
    bar->setCurrentTab(11);
    QSignalSpy closed(bar, &MainTabbarView::tabClosed);
    bar->tabView(11)->closeButton()->click();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).value<short>(), 11);
    EXPECT_TRUE(bar->tabIds().contains(11)) << "the canvas decides";
    // The canvas's own close goes the same way.
    bar->closeTab(11);
    EXPECT_EQ(closed.count(), 2);
    // An id without a tab emits nothing, so the count stays at 2.
    bar->closeTab(99);
    EXPECT_EQ(closed.count(), 2);

    bar->removeTab(11);
    EXPECT_TRUE(bar->tabIds().contains(11)) << "still counted while it shrinks";
    // 38 + 70 + 152: the bar keeps the room of the shrinking tab until the animation ends, then
    // gives up its 142 px and the 10 px beside it in one go.
    EXPECT_EQ(bar->width(), 260);
    EXPECT_FALSE(bar->tabView(11)->button()->isVisible());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return gone(11); }));
    EXPECT_EQ(bar->width(), 260 - 152);
    EXPECT_EQ(bar->getCurrentTab(), 11) << "the canvas selects the next one";
    bar->removeTab(1);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return gone(1); }));
    EXPECT_EQ(bar->width(), 38);
    bar->removeTab(1);  // no tab: nothing
}

TEST_F(MainTabbarViewTest, TenthTabHidesAddUntilAShrinkEnds) {
    // Nine tabs, 11 to 19, one below the limit; the next insert is the tenth.
    for (short id = 11; id < 20; ++id) bar->insertTab(id, QString::number(id), 0);
    EXPECT_TRUE(bar->addButton()->isVisibleTo(bar));
    EXPECT_FALSE(bar->isReachedTabMax());
    bar->insertTab(20, QStringLiteral("20"), 0);
    EXPECT_TRUE(bar->isReachedTabMax());
    EXPECT_FALSE(bar->addButton()->isVisibleTo(bar));
    bar->insertTab(21, QStringLiteral("21"), 0);  // the bar has no limit of its own
    EXPECT_EQ(bar->tabIds().size(), 11);
    // Two of eleven tabs have to go before the add button returns: with only one removed there
    // would still be ten.
    bar->removeTab(21);
    bar->removeTab(20);
    EXPECT_FALSE(bar->addButton()->isVisibleTo(bar)) << "not before the shrink ends";
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return gone(20) && gone(21); }));
    EXPECT_TRUE(bar->addButton()->isVisibleTo(bar));
    EXPECT_FALSE(bar->isReachedTabMax());
}

TEST_F(MainTabbarViewTest, ClickSelectsBeforeTabClickedAndPressesReportClicked) {
    bar->insertTab(1, QStringLiteral("白板"), kMainBoard);
    bar->insertTab(11, QStringLiteral("a"), 0);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return settled(1) && settled(11); }));
    // -1 is not the id of a tab here. The slot reads the current tab while the signal is being
    // emitted, which shows that the selection comes before tabClicked and not after it.
    short currentWhenClicked = -1;
    QObject::connect(bar, &MainTabbarView::tabClicked, bar, [&](short) { currentWhenClicked = bar->getCurrentTab(); });
    QSignalSpy clicked(bar, &MainTabbarView::tabClicked);
    QSignalSpy pressed(bar, &MainTabbarView::clicked);
    QTest::mouseClick(bar->tabView(11)->button(), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(currentWhenClicked, 11);
    EXPECT_FALSE(bar->tabView(11)->button()->isEnabled()) << "the selected tab";
    EXPECT_EQ(pressed.count(), 1);
    // The selected tab's button is disabled, so this click does not reach it as a click and
    // tabClicked is not emitted again.
    QTest::mouseClick(bar->tabView(11)->button(), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1) << "the current tab again";
    bar->setCurrentTab(1);
    EXPECT_TRUE(bar->tabView(11)->button()->isEnabled());
    EXPECT_FALSE(bar->tabView(1)->button()->isEnabled());
    CanvasBarsTest::press(bar->addButton());
    // A lower bound only, so the test holds whether or not the click on the disabled tab button
    // was reported as a press as well.
    EXPECT_GE(pressed.count(), 2);
    QSignalSpy added(bar, &MainTabbarView::added);
    bar->addButton()->click();
    EXPECT_EQ(added.count(), 1);
    bar->setCurrentTab(42);  // no tab: recorded all the same
    EXPECT_EQ(bar->getCurrentTab(), 42);
    // Choosing an id without a tab still releases the tab that was current, so no button stays
    // disabled.
    EXPECT_TRUE(bar->tabView(1)->button()->isEnabled());
}

TEST_F(MainTabbarViewTest, LongTitleElidedWholeInTooltip) {
    const QString title = QStringLiteral("高二数学第三单元函数与导数的综合应用练习题讲解.pdf");
    bar->insertTab(11, title, 0);
    MainTabView* tab = bar->tabView(11);
    EXPECT_EQ(tab->toolTip(), title);
    EXPECT_NE(tab->button()->text(), title);
    // U+2026 is the ellipsis: the button's text is cut at its end, while the tooltip keeps the
    // whole title.
    EXPECT_TRUE(tab->button()->text().endsWith(QChar(0x2026)));
    bar->insertTab(12, QStringLiteral("短"), 0);
    EXPECT_EQ(bar->tabView(12)->button()->text(), QStringLiteral("短"));
}

// A courseware's file name is the opener's choice: the tab's tip shows it as written, not as markup.
TEST_F(MainTabbarViewTest, AMarkupTitleShowsAsWrittenInTheTooltip) {
    const QString title = QStringLiteral("<img src=file:///tmp/x.png width=2000>.pdf");
    bar->insertTab(11, title, 0);
    // Compares what the tooltip displays, not its raw string, which may differ from the title when
    // the title holds markup. tabTitle gives the title back unchanged.
    EXPECT_EQ(SkyvaneTest::shownToolTip(bar->tabView(11)->toolTip()), title);
    EXPECT_EQ(bar->tabTitle(11), title);
}

TEST_F(MainTabbarViewTest, NotOperableHidesAddAndCloseAndIgnoresTheMouse) {
    // An empty bar normally hides its add button; making it operable shows the button even without
    // tabs.
    bar->setOperable(true);
    EXPECT_TRUE(bar->addButton()->isVisibleTo(bar)) << "operable without tabs";
    bar->insertTab(11, QStringLiteral("a"), 0);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return settled(11); }));
    bar->setOperable(false);
    EXPECT_FALSE(bar->operable());
    EXPECT_FALSE(bar->addButton()->isVisibleTo(bar));
    EXPECT_FALSE(bar->tabView(11)->closeButton()->isVisibleTo(bar));
    EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    bar->insertTab(12, QStringLiteral("b"), 0);
    // The wait matters: a check right after the insert would miss a close button that appears only
    // when the tab has finished growing.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return settled(12); }));
    EXPECT_FALSE(bar->tabView(12)->closeButton()->isVisibleTo(bar)) << "after its grow too";
    bar->setOperable(true);
    EXPECT_TRUE(bar->tabView(11)->closeButton()->isVisibleTo(bar));
    EXPECT_FALSE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(MainTabbarViewTest, FadesAfterTheLeaveDelayUnlessLocked) {
    bar->setFadeDelayMs(30);
    // The bar drops its effect when it is fully opaque, so no effect counts as 1.0.
    auto opacity = [&]() -> double {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(bar->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    // Shown: the delay runs, then the bar fades to 30 %.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return qFuzzyCompare(opacity(), 0.3); }));
    // Enter and Leave are sent straight to the bar, so the test does not depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bar, &enter);
    EXPECT_EQ(bar->graphicsEffect(), nullptr) << "opaque at once";
    EXPECT_FALSE(bar->isFadeTimerActive());
    bar->lockOpacity();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(bar->isFadeTimerActive()) << "locked";
    // No fade timer runs, so nothing can fade the bar; what the leave posted has been delivered.
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_EQ(bar->graphicsEffect(), nullptr);
    // Unlocking makes up for the leave ignored under the lock: the delay starts now. The second
    // unlock below finds the bar already at 0.3 and starts nothing.
    bar->unlockOpacity();
    EXPECT_TRUE(bar->isFadeTimerActive());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return qFuzzyCompare(opacity(), 0.3); }));
    bar->unlockOpacity();
    EXPECT_FALSE(bar->isFadeTimerActive()) << "already faded";
    bar->setOpacity(1.0);
    EXPECT_EQ(bar->graphicsEffect(), nullptr);
}

TEST_F(MainTabbarViewTest, ReopenedIdReplacesAShrinkingTabAndGuardsALiveOne) {
    SkyvaneTest::ManualAnimationDriver animations;  // the tabs grow and shrink as the test steps them
    bar->insertTab(11, QStringLiteral("a"), 0);
    // A guarded pointer, since the next insert may delete this tab. The comparison below then sets
    // the new tab against null, which still differs.
    QPointer<MainTabView> first = bar->tabView(11);
    bar->removeTab(11);
    bar->insertTab(11, QStringLiteral("b"), 0);
    EXPECT_NE(bar->tabView(11), first.data()) << "the shrinking tab goes at once";
    EXPECT_EQ(bar->tabIds(), (QList<short>{11}));
    EXPECT_EQ(bar->tabTitle(11), QStringLiteral("b"));
    // The first tab's end does not take the new one with it: every animation of the first has run out.
    animations.step(kShortAnimationMs * 4);
    EXPECT_EQ(bar->tabIds(), (QList<short>{11}));
    // 38 + 142 + 10: the bar has room for one tab, so the replaced one is no longer counted.
    EXPECT_EQ(bar->width(), 190);

    // Closed and gone, then opened again: the id is live, a further insert keeps the tab.
    bar->removeTab(11);
    ASSERT_TRUE(animations.stepUntil([&] { return gone(11); }));
    bar->insertTab(11, QStringLiteral("c"), 0);
    QPointer<MainTabView> live = bar->tabView(11);
    // Emptied so that the message found below can only come from the insert that follows.
    log->clear();
    bar->insertTab(11, QStringLiteral("d"), 0);
    EXPECT_EQ(bar->tabView(11), live.data());
    EXPECT_EQ(bar->tabTitle(11), QStringLiteral("c"));
    EXPECT_TRUE(log->lines().join(QLatin1Char('\n')).contains(QStringLiteral("MainTabbarView::insertTab already contains id")));
    // A rebuild forgets every id as well.
    bar->removeTab(11);
    // Called while tab 11 is still shrinking. The id must be free for "e" and then taken again, so
    // that "f" is refused and the tab of "e" stays.
    bar->removeAllTabs();
    EXPECT_TRUE(bar->tabIds().isEmpty());
    EXPECT_EQ(bar->getCurrentTab(), 0);
    bar->insertTab(11, QStringLiteral("e"), 0);
    live = bar->tabView(11);
    bar->insertTab(11, QStringLiteral("f"), 0);
    EXPECT_EQ(bar->tabView(11), live.data());
}

TEST_F(MainTabbarViewTest, RemoveAllDuringAnimationsDeletesAtOnce) {
    SkyvaneTest::ManualAnimationDriver animations;  // the tabs grow and shrink as the test steps them
    bar->insertTab(1, QStringLiteral("白板"), kMainBoard);
    bar->insertTab(11, QStringLiteral("a"), 0);
    bar->setCurrentTab(11);
    bar->removeTab(11);
    // Both pointers are taken before the removal and read right after it, without running the
    // event loop, so a deleteLater() would not pass.
    QPointer<MainTabView> board = bar->tabView(1);
    QPointer<MainTabView> shrinking = bar->tabView(11);
    bar->removeAllTabs();
    EXPECT_TRUE(board.isNull());
    EXPECT_TRUE(shrinking.isNull());
    EXPECT_EQ(bar->getCurrentTab(), 0);
    EXPECT_EQ(bar->width(), 38);
    // An animation still tied to a deleted tab would run to its end here; the bar has to stay
    // empty.
    animations.step(kShortAnimationMs * 3);  // every animation that ran has run out
    EXPECT_TRUE(bar->tabIds().isEmpty());
}

}  // namespace
