// The paged boards and the scrolling board: pages and scroll positions, keys and wheel, the page bar
// in step, the student's badge.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Core/Layer/MultiplePageBoardView.h"
#include "ClassroomWindow/Board/Core/Plain/PlainBoardView.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardAbstractWritingUnit.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Canvas/Base/CoursewareCommon.h"
#include "ClassroomWindow/Canvas/Toolbar/PageToolbarView.h"
#include "Common/ui/CustomLineEdit.h"

using namespace BoardTest;

namespace {

// Drives the two kinds of multi-page board through real widgets and checks where they scroll. The
// paged board is moved by page number and reports arrow keys as signals; the scrolling board is
// moved by pixel position and keeps a page bar in step. Both stack their pages in one tall scene,
// so a position is a page index times the page height plus an offset. Boards must be shown first,
// since the geometry comes from the widget's size.
class BoardPagedViewTest : public BoardFixture {};

// The board comes back without pages, so it is not ready until the caller sets them. EXPECT is
// used because ASSERT cannot return from a function with a result.
std::unique_ptr<Lyn::LayerBoardView> pagedBoard(int width, int height) {
    auto view = std::make_unique<Lyn::MultiplePageBoardView>(nullptr);
    view->resize(width, height);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
}

// Sends just the release, with no press before it. sendEvent delivers synchronously, so the
// signals have been emitted when this returns.
void keyRelease(QWidget* view, int code) {
    QKeyEvent event(QEvent::KeyRelease, code, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

}  // namespace

TEST_F(BoardPagedViewTest, PagesStackInOneTallScene) {
    auto view = pagedBoard(1280, 720);
    QSignalSpy ready(view.get(), &Lyn::BoardView::ready);
    EXPECT_FALSE(view->isReady());
    // Zero and negative counts are ignored: no ready signal, and the page count stays 0.
    view->setPages(0);
    view->setPages(-3);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(view->pages(), 0);
    view->setPages(5);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(view->isReady());
    EXPECT_EQ(view->getScene()->sceneRect(), QRectF(0, 0, 1280, 3600));
    EXPECT_EQ(view->getLayerHeight(), 3600);
    // Pages count from 0, so with 5 pages the last is 4, and 5 is refused without moving. Page 4
    // then starts at 4 * 720 = 2880.
    view->setPage(5);
    EXPECT_EQ(view->page(), 0);
    view->setPage(4);
    EXPECT_EQ(view->getLayerPosition(), 2880);
    // 1500 = 2 * 720 + 60, which is page 2 with 60 left over; converting back must restore the
    // same point.
    const Lyn::BoardOffset offset = view->convertPositionToOffset(QPointF(5, 1500), -1);
    EXPECT_EQ(offset.page, 2);
    EXPECT_EQ(offset.offset, QPointF(5, 60));
    EXPECT_EQ(view->convertOffsetToPosition(offset), QPointF(5, 1500));

    // The page is kept across a resize, not the pixel position: page 4 now starts at 4 * 1080 =
    // 4320.
    view->resize(1920, 1080);
    EXPECT_EQ(view->getLayerPosition(), 4320);
    EXPECT_EQ(view->getScene()->sceneRect(), QRectF(0, 0, 1920, 5400));

    // The wheel scrolls nothing.
    QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPoint(100, 100)), QPoint(0, -120), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Wheel events of a scroll area arrive at its viewport, so sending this to the view itself
    // would not imitate a real wheel.
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_EQ(view->getLayerPosition(), 4320);
}

TEST_F(BoardPagedViewTest, InkOnALaterPageLandsUnderThePointer) {
    Lyn::SetLocalViewSize(800, 450);
    auto view = pagedBoard(800, 450);
    QCoreApplication::processEvents();
    view->setPages(3);
    // A later page is needed to see a lost scroll offset: on page 0 the scene and view coordinates
    // agree.
    view->setPage(1);
    ASSERT_EQ(view->getLayerPosition(), 450);
    WritingSpy spy(view->getScene());
    view->getScene()->setAction(Lyn::ActionWriting);
    // A stroke across the middle of what the view shows of page 2.
    viewStroke(view.get(), {QPointF(200, 450 + 200), QPointF(400, 450 + 220), QPointF(600, 450 + 250)});
    QCoreApplication::processEvents();
    Lyn::BoardWritingLayer* writing = view->getScene()->getWritingLayer();
    ASSERT_EQ(writing->getUnitCount(), 1);
    const QRectF ink = writing->getUnits().first()->sceneBoundingRect();
    // A stroke that lost the page offset would lie near y 200 and one that took it twice near y
    // 1100; both miss this rectangle, which starts at 640.
    EXPECT_TRUE(ink.intersects(QRectF(200, 450 + 190, 400, 70))) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_GE(ink.top(), 450 + 180);
    // The room hears the stroke.
    ASSERT_FALSE(spy.records.empty());
    // And the user sees it where the pointer went: ink in the view's middle band, none near its top.
    const QImage shown = view->viewport()->grab().toImage();
    // Tells whether a band holds a pixel more than half opaque. It relies on the bare board being
    // transparent in the grab; an opaque background would count as ink everywhere. QRect's right
    // and bottom are inclusive, hence <=.
    auto inkIn = [&](const QRect& band) {
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (qAlpha(shown.pixel(x, y)) > 128) return true;
        return false;
    };
    EXPECT_TRUE(inkIn(QRect(250, 190, 300, 70)));
    EXPECT_FALSE(inkIn(QRect(0, 0, 800, 120)));
}

// Without pages there is no page to return to, so a resize must neither scroll nor make the board
// ready.
TEST_F(BoardPagedViewTest, ResizeBeforePagesLeavesTheScroll) {
    auto view = pagedBoard(800, 450);
    view->resize(1600, 900);
    EXPECT_EQ(view->getLayerPosition(), 0);
    EXPECT_FALSE(view->isReady());
}

TEST_F(BoardPagedViewTest, ArrowsTurnPagesOnlyInTheWritingAndPointerTools) {
    auto view = pagedBoard(1280, 720);
    view->setPages(3);
    QSignalSpy previous(view.get(), &Lyn::LayerBoardView::sigPreClicked);
    QSignalSpy next(view.get(), &Lyn::LayerBoardView::sigNextClicked);
    struct Case {
        Lyn::BoardAction action;
        int key;
        int previous;
        int next;
    };
    const Case cases[] = {
        {Lyn::ActionSelect, Qt::Key_Right, 0, 0}, {Lyn::ActionWriting, Qt::Key_Right, 0, 1},
        {Lyn::ActionWriting, Qt::Key_Down, 0, 1}, {Lyn::ActionPointer, Qt::Key_Left, 1, 0},
        {Lyn::ActionPointer, Qt::Key_Up, 1, 0},   {Lyn::ActionText, Qt::Key_Left, 0, 0},
        {Lyn::ActionWriting, Qt::Key_A, 0, 0},
    };
    for (const Case& c : cases) {
        // The spies live across the cases, so they are emptied for the counts to belong to one key
        // alone.
        previous.clear();
        next.clear();
        view->setAction(c.action);
        keyRelease(view.get(), c.key);
        EXPECT_EQ(previous.count(), c.previous) << c.action << " " << c.key;
        EXPECT_EQ(next.count(), c.next) << c.action << " " << c.key;
    }
}

TEST_F(BoardPagedViewTest, ScrollingBoardGeometryAndResize) {
    auto view = plainBoard(1920, 1080);
    EXPECT_EQ(view->getPageHeight(), 1080);
    EXPECT_EQ(view->getScene()->sceneRect(), QRectF(0, 0, 1920, 54000));
    // 2200 = 2 * 1080 + 40, hence page 2 and offset 40.
    const Lyn::BoardOffset offset = view->convertPositionToOffset(QPointF(10, 2200), -1);
    EXPECT_EQ(offset.page, 2);
    EXPECT_EQ(offset.offset, QPointF(10, 40));

    view->resize(1000, 600);
    // The page height follows the width at 16:9, not the widget's height of 600: 1000 * 9 / 16 =
    // 562.5, cut to 562. The scene holds 50 such pages, 28100 in all.
    EXPECT_EQ(view->getPageHeight(), 562);
    EXPECT_EQ(view->getScene()->sceneRect(), QRectF(0, 0, 1000, 28100));
    view->setBoardPosition(5620);
    ASSERT_EQ(view->getBoardPosition(), 5620);
    view->resize(2000, 600);
    // The position scales with the page height: 5620 was the top of page index 10, and at width
    // 2000 a page is 1125 high, so it becomes 11250.
    EXPECT_EQ(view->getBoardPosition(), 11250);
    // The page bar sits centred, 11 pixels above the bottom edge.
    Lyn::PageToolbarView* bar = view->getPageToolbar();
    EXPECT_EQ(bar->x(), (2000 - bar->width()) / 2);
    EXPECT_EQ(bar->y(), 600 - bar->height() - 11);
}

TEST_F(BoardPagedViewTest, FirstResizeDoesNotScroll) {
    Lyn::PlainBoardView view(nullptr);
    view.resize(1000, 562);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.getScene()->sceneRect(), QRectF(0, 0, 1000, 28100));
    EXPECT_EQ(view.getBoardPosition(), 0);
}

TEST_F(BoardPagedViewTest, PageBarAndScrollInStep) {
    auto view = plainBoard(1000, 562);
    Lyn::PageToolbarView* bar = view->getPageToolbar();
    EXPECT_EQ(bar->getTotalPage(), 50);
    EXPECT_EQ(bar->getCurrentPage(), 1);
    EXPECT_FALSE(bar->getPreviousButton()->isEnabled());
    QSignalSpy positions(view.get(), &Lyn::PlainBoardView::boardPositionChanged);
    // The user picks page 3 in the bar.
    bar->getPageEdit()->setText(QStringLiteral("3"));
    // setText does not emit returnPressed, so the signal that commits the typed page is emitted by
    // hand.
    emit bar->getPageEdit()->returnPressed();
    // The bar counts from 1 and positions from 0, so page 3 is two page heights down.
    EXPECT_EQ(view->getBoardPosition(), 2 * 562);
    EXPECT_EQ(bar->getCurrentPage(), 3);
    EXPECT_GE(positions.count(), 1);
    // Scrolled by other means: a view one page high shows the page at its top.
    view->setBoardPosition(4 * 562);
    EXPECT_EQ(bar->getCurrentPage(), 5);
    bar->getNextButton()->click();
    EXPECT_EQ(view->getBoardPosition(), 5 * 562);
    // A view one and a half pages high counts the page under its lower part.
    view->resize(1000, 843);
    view->setBoardPosition(2 * 562);
    EXPECT_EQ(bar->getCurrentPage(), 4);
}

TEST_F(BoardPagedViewTest, StudentsBadge) {
    {
        Lyn::PlainBoardView teacher(nullptr);
        EXPECT_EQ(teacher.getIcon(), nullptr);
        // A teacher's board has no badge, and asking to show it must be harmless.
        teacher.setIconVisible(true);
    }
    // The role has to be set before the board is built, as the badge's existence is already
    // settled when the board is first asked for it.
    setRole(Role::Student);
    Lyn::PlainBoardView student(nullptr);
    student.resize(1000, 562);
    student.show();
    ASSERT_NE(student.getIcon(), nullptr);
    EXPECT_EQ(student.getIcon()->objectName(), QStringLiteral("BoardIcon"));
    EXPECT_EQ(student.getIcon()->geometry(), QRect(6, 6, 60, 26));
    student.setAllOperable(false);
    // Badge and page bar trade places: a board that cannot be operated shows the badge, an
    // operable one the bar. isVisible is true only because the board itself was shown.
    EXPECT_TRUE(student.getIcon()->isVisible());
    EXPECT_FALSE(student.getPageToolbar()->isVisible());
    // A student never sees the slide-following switch.
    student.setAllOperable(true);
    EXPECT_FALSE(student.getIcon()->isVisible());
    EXPECT_TRUE(student.getPageToolbar()->isVisible());
    EXPECT_FALSE(student.getPageToolbar()->getSyncSlideButton()->isVisible());
}
