// The page bar: the page and total rules, paging by the buttons, the edit and a pen, the fade, the
// teacher's sync switch.
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabletEvent>

#include "CanvasBarsTestSupport.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/ui/CustomLineEdit.h"
#include "TestWait.h"

namespace {

using Lyn::PageToolbarView;
using namespace CanvasBarsTest;

// Drives a real PageToolbarView, a child of a 600 by 200 host, through its setters and through
// mouse, key, pen and enter or leave events. The bar holds a total and a current page counted from
// 1, and the total must be set first because it decides which pages are accepted. Signal spies
// separate a page turned by the user, which is announced, from one set by the owner, which is not.
// The last test builds two more bars on the same host to compare a teacher's sync switch with a
// student's.
class PageToolbarViewTest : public BarsFixture {
protected:
    void SetUp() override {
        BarsFixture::SetUp();
        host.resize(600, 200);
        bar = new PageToolbarView(&host);
        host.show();
    }
    // setText replaces what the edit holds, so successive calls do not add up to one number.
    // Nothing is asked for until the Return key.
    void returnWith(const QString& text) {
        bar->getPageEdit()->setFocus();
        bar->getPageEdit()->setText(text);
        QTest::keyClick(bar->getPageEdit(), Qt::Key_Return);
    }
    // sendEvent delivers straight to the widget and returns when it is handled, so counts can be
    // checked on the next line. It also bypasses the mouse events Qt makes from unaccepted pen
    // input, so a page turn here comes from the handling of the tablet event itself.
    static void tablet(QWidget* target, QEvent::Type type) {
        QTabletEvent event(type, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5).toPoint()), QTabletEvent::Stylus,
                           QTabletEvent::Pen, type == QEvent::TabletPress ? 0.5 : 0.0, 0, 0, 0, 0, 0, Qt::NoModifier,
                           1, Qt::LeftButton, type == QEvent::TabletPress ? Qt::LeftButton : Qt::NoButton);
        QCoreApplication::sendEvent(target, &event);
    }
    QWidget host;
    // Owned by the host as its child, so it goes with the host and must not be deleted here.
    PageToolbarView* bar = nullptr;
};

TEST_F(PageToolbarViewTest, NewBarAndTheEdgeTable) {
    EXPECT_EQ(bar->size(), QSize(188, 30));
    EXPECT_EQ(bar->objectName(), QStringLiteral("MainBoardToolbarView"));
    EXPECT_DOUBLE_EQ(bar->opacity(), 0.3);
    EXPECT_FALSE(bar->getSyncSlideButton()->isVisibleTo(bar));
    EXPECT_EQ(bar->getTotalPage(), 0);
    EXPECT_EQ(bar->getCurrentPage(), 0);
    EXPECT_TRUE(bar->setTotalPage(12));
    EXPECT_EQ(bar->getTotalLabel()->text(), QStringLiteral("/12"));
    EXPECT_FALSE(bar->setTotalPage(12));
    // The rows run in order on one bar, so each starts from the page the row before it left.
    // Setting the current page again returns false, as the second 1 shows. After 12 is accepted,
    // 13, 0 and -3 are refused and the page, the text and both buttons stay as they were for 12.
    const struct {
        int page;
        bool accepted;
        int current;
        bool prev, next;
    } rows[] = {
        {1, true, 1, false, true},    {1, false, 1, false, true},  {12, true, 12, true, false},
        {13, false, 12, true, false}, {0, false, 12, true, false}, {-3, false, 12, true, false},
        {5, true, 5, true, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(bar->setCurrentPage(row.page), row.accepted) << row.page;
        EXPECT_EQ(bar->getCurrentPage(), row.current) << row.page;
        EXPECT_EQ(bar->getPageEdit()->text(), QString::number(row.current)) << row.page;
        EXPECT_EQ(bar->getPreviousButton()->isEnabled(), row.prev) << row.page;
        EXPECT_EQ(bar->getNextButton()->isEnabled(), row.next) << row.page;
    }
    // A lower total leaves the page and buttons until the next page is set.
    bar->setCurrentPage(8);
    EXPECT_TRUE(bar->setTotalPage(5));
    EXPECT_EQ(bar->getCurrentPage(), 8);
    EXPECT_TRUE(bar->getNextButton()->isEnabled());
    EXPECT_TRUE(bar->setTotalPage(1));
    // With a total of 1, page 1 is both the first and the last, so neither button has anywhere to
    // go.
    EXPECT_TRUE(bar->setCurrentPage(1));
    EXPECT_FALSE(bar->getPreviousButton()->isEnabled());
    EXPECT_FALSE(bar->getNextButton()->isEnabled());
}

TEST_F(PageToolbarViewTest, ButtonsTurnOnePageWithinTheBounds) {
    bar->setTotalPage(12);
    bar->setCurrentPage(3);
    QSignalSpy pages(bar, &PageToolbarView::currentPageChanged);
    QTest::mouseClick(bar->getNextButton(), Qt::LeftButton);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.at(0).at(0).toInt(), 4);
    EXPECT_EQ(bar->getCurrentPage(), 4);
    // Setting the page from code emits nothing: the count is still 1 after this call and the next.
    bar->setCurrentPage(1);
    bar->OnPreClicked();  // also while the button is disabled: the bounds hold
    EXPECT_EQ(pages.count(), 1);
    bar->setCurrentPage(12);
    bar->OnNextClicked();
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(bar->getCurrentPage(), 12);
    bar->OnPreClicked();
    EXPECT_EQ(pages.count(), 2);
    EXPECT_EQ(bar->getCurrentPage(), 11);
}

TEST_F(PageToolbarViewTest, ReturnAsksForThePageAndLeavingRestoresTheNumber) {
    QSignalSpy pages(bar, &PageToolbarView::currentPageChanged);
    // Before a total nothing is a page yet.
    for (const char* text : {"3", "0", "x", ""}) returnWith(QString::fromLatin1(text));
    EXPECT_EQ(pages.count(), 0);
    bar->setTotalPage(12);
    bar->setCurrentPage(3);
    returnWith(QStringLiteral("7"));
    ASSERT_EQ(pages.count(), 1);
    // Unlike a click on a button, which moves the bar from 3 to 4 as well as emitting 4, Return
    // only emits the number.
    EXPECT_EQ(pages.at(0).at(0).toInt(), 7);
    EXPECT_EQ(bar->getCurrentPage(), 3) << "the owner turns, then sets the page";
    for (const char* text : {"13", "0"}) returnWith(QString::fromLatin1(text));
    EXPECT_EQ(pages.count(), 1);
    bar->getPageEdit()->setText(QStringLiteral("9"));
    // The typed 9 was not confirmed with Return, so leaving drops it and the edit shows the
    // current page 3 again, with no signal.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    EXPECT_EQ(bar->getPageEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(pages.count(), 1);
}

TEST_F(PageToolbarViewTest, PenTapOnNextTurnsOnePage) {
    bar->setTotalPage(12);
    bar->setCurrentPage(3);
    QSignalSpy pages(bar, &PageToolbarView::currentPageChanged);
    tablet(bar->getNextButton(), QEvent::TabletPress);
    EXPECT_EQ(pages.count(), 0) << "on the release, like a click";
    tablet(bar->getNextButton(), QEvent::TabletRelease);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(bar->getCurrentPage(), 4);
}

TEST_F(PageToolbarViewTest, FadesAwayFromThePointer) {
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(bar, &enter);
    // A new bar already stands at 0.3, so full opacity has to be reached before the leave event;
    // otherwise the second wait would pass at once.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return qFuzzyCompare(bar->opacity(), 1.0); }));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return qFuzzyCompare(bar->opacity(), 0.3); }));
}

TEST_F(PageToolbarViewTest, TeachersSwitchAlternatesAndMembersNeverSeeIt) {
    PageToolbarView teacher(&host);
    EXPECT_TRUE(teacher.syncImagePath().endsWith(QStringLiteral("switch_on.svg")));
    teacher.setSyncSlideVisible(true);
    EXPECT_EQ(teacher.size(), QSize(290, 30));
    EXPECT_TRUE(teacher.getSyncSlideButton()->isVisibleTo(&teacher));
    QSignalSpy types(&teacher, &PageToolbarView::sigSyncSlideChanged);
    QStringList images;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(teacher.getSyncSlideButton(), Qt::LeftButton);
        images << teacher.syncImagePath().section(QLatin1Char('/'), -1);
    }
    ASSERT_EQ(types.count(), 3);
    // The signal carries 1 when the switch goes off and 0 when it goes on, the reverse of the
    // boolean setSyncSlide takes. The switch starts on, so three clicks give 1, 0, 1.
    EXPECT_EQ(types.at(0).at(0).toInt(), 1);
    EXPECT_EQ(types.at(1).at(0).toInt(), 0);
    EXPECT_EQ(types.at(2).at(0).toInt(), 1);
    EXPECT_EQ(images, (QStringList{QStringLiteral("switch_off.svg"), QStringLiteral("switch_on.svg"),
                                   QStringLiteral("switch_off.svg")}));
    // The third click left the switch off, so this call really changes it.
    teacher.setSyncSlide(true);
    EXPECT_TRUE(teacher.isSyncSlide());
    teacher.setSyncSlideVisible(false);
    EXPECT_EQ(teacher.size(), QSize(188, 30));

    // The identity changes before the second bar is made, and the same calls that widened the
    // teacher's bar to 290 now leave it at 188.
    setIdentity(kStudent);
    PageToolbarView member(&host);
    member.setSyncSlideVisible(true);
    EXPECT_EQ(member.size(), QSize(188, 30));
    EXPECT_FALSE(member.getSyncSlideButton()->isVisibleTo(&member));
    EXPECT_TRUE(member.syncImagePath().isEmpty());
    member.setSyncSlide(false);
    EXPECT_TRUE(member.isSyncSlide()) << "ignored for a member";
    EXPECT_EQ(member.getSyncSlideImage()->size(), QSize(20, 20));
}

}  // namespace
