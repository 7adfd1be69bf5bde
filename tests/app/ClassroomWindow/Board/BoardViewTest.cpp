// The board view: page detail, background, tool cursors and mouse pass-through, tablet input, pen
// samples and the scroll, the registry, forwarding defaults and the clipboard copy of a local picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <cmath>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Handler/BoardEventHandler.h"
#include "ClassroomWindow/Board/Indicator/BoardPenIndicator.h"
#include "ClassroomWindow/Board/Manager/BoardViewManager.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "Common/ui/RORirode.h"

using BoardTest::BoardFixture;
using BoardTest::TestBoardView;

namespace {

class BoardViewTest : public BoardFixture {};

TEST_F(BoardViewTest, PageDetailRatios) {
    // Zero, a rounding remainder on either side of it and a negative ratio all read back as 16:9;
    // 4/3 is kept as given. Each case gets a new view, so no ratio carries over into the next one.
    const struct {
        double in;
        double out;
    } cases[] = {{0, 16.0 / 9}, {1e-13, 16.0 / 9}, {-1e-13, 16.0 / 9}, {-0.5, 16.0 / 9}, {4.0 / 3, 4.0 / 3}};
    for (const auto& c : cases) {
        TestBoardView view;
        view.setPageDetail(3, c.in);
        EXPECT_EQ(view.getPageCount(), 3);
        EXPECT_DOUBLE_EQ(view.getPageRatio(), c.out) << c.in;
    }
}

TEST_F(BoardViewTest, BackgroundFromTheCourse) {
    // Looked up through getStyleColor instead of written out, so the expectation follows whatever
    // that call returns for #F6F6F6.
    const QString light = QColor(RORirode::getStyleColor(QStringLiteral("#F6F6F6"))).name();
    EXPECT_EQ(Lyn::BoardView::getBackgroundColor().name(), light);
    // White is not taken literally: the style sheet carries the light colour looked up above.
    // Transparent, below, is used as it is.
    TestBoardView white(540, 1, false, Qt::white);
    EXPECT_TRUE(white.styleSheet().contains(QStringLiteral("background-color:%1").arg(light)))
        << white.styleSheet().toStdString();
    TestBoardView clear(540, 1, false, Qt::transparent);
    EXPECT_EQ(clear.styleSheet(), QStringLiteral("QGraphicsView{ border:none; background-color:transparent }"));
}

TEST_F(BoardViewTest, MousePassThroughOnlyWithoutATool) {
    // The two views differ in the third argument alone. With no tool chosen it decides whether the
    // mouse goes through to the widgets beneath; once a tool needs the mouse, the view must take
    // it even when the argument is true.
    TestBoardView through(540, 1, true);
    TestBoardView solid(540, 1, false);
    through.setAction(Lyn::ActionNone);
    solid.setAction(Lyn::ActionNone);
    EXPECT_TRUE(through.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(solid.testAttribute(Qt::WA_TransparentForMouseEvents));
    through.setAction(Lyn::ActionWriting);
    EXPECT_FALSE(through.testAttribute(Qt::WA_TransparentForMouseEvents));
    // Without mouse tracking Qt sends moves only while a button is held, and a pointer has to
    // follow the bare hover. The next tool must switch tracking off again.
    through.setAction(Lyn::ActionPointer);
    EXPECT_TRUE(through.testAttribute(Qt::WA_MouseTracking));
    through.setAction(Lyn::ActionSelect);
    EXPECT_FALSE(through.testAttribute(Qt::WA_MouseTracking));
    EXPECT_EQ(through.getAction(), Lyn::ActionSelect);
}

TEST_F(BoardViewTest, CursorsByTool) {
    TestBoardView view;
    // The hot spots are positions in a 32 x 32 picture: (16, 16) is its centre, (0, 16) the middle
    // of its left edge, (0, 0) its top left corner. They are compared for bitmap cursors alone, so
    // the other rows leave them empty.
    const struct {
        Lyn::BoardAction action;
        Qt::CursorShape shape;
        QPoint hotSpot;
    } cases[] = {
        {Lyn::ActionSelect, Qt::BitmapCursor, {0, 0}},    {Lyn::ActionErase, Qt::BitmapCursor, {0, 16}},
        {Lyn::ActionPointer, Qt::BitmapCursor, {16, 16}}, {Lyn::ActionText, Qt::IBeamCursor, {}},
        {Lyn::ActionShape, Qt::CrossCursor, {}},          {Lyn::ActionWriting, Qt::BitmapCursor, {0, 0}},
        {Lyn::ActionNone, Qt::ArrowCursor, {}},
    };
    for (const auto& c : cases) {
        view.setAction(c.action);
        // A graphics view is a scroll area: the mouse is over its viewport, so the tool's cursor
        // has to be set there and not on the view.
        const QCursor cursor = view.viewport()->cursor();
        EXPECT_EQ(cursor.shape(), c.shape) << c.action;
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << c.action;
            EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
        }
    }
    // A writing colour outside the pens shows the arrow.
    Lyn::BoardGlobalData::getInstance()->setWritingColor(QColor("#000000"));
    // The loop ended on ActionNone, so writing has to be chosen again for the new colour to
    // matter.
    view.setAction(Lyn::ActionWriting);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Counts the mouse moves that reach the scene.
class MoveCounter : public QObject {
public:
    // The type is checked before the cast, which is valid for scene mouse events alone. Returning
    // false lets the event go on to the scene, so counting changes nothing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::GraphicsSceneMouseMove) {
            positions.append(static_cast<QGraphicsSceneMouseEvent*>(event)->scenePos());
        }
        return false;
    }
    QList<QPointF> positions;
};

// Builds a pen event with the button state Qt gives mouse events: a move changes no button but
// still has the left one held, while a release names the left button and holds none. Local and
// global position are the same value.
QTabletEvent tablet(QEvent::Type type, const QPointF& pos) {
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    return QTabletEvent(type, pos, pos, QTabletEvent::Stylus, QTabletEvent::Pen, 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, 1,
                        button, buttons);
}

TEST_F(BoardViewTest, TabletMovesWithinAPixelAreDropped) {
    TestBoardView view(720, 1);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    MoveCounter counter;
    view.getScene()->installEventFilter(&counter);
    QTabletEvent press = tablet(QEvent::TabletPress, QPointF(10.2, 19.6));
    view.tabletEvent(&press);
    EXPECT_TRUE(press.isAccepted());
    // Rounded to whole pixels, the press and this move are both (10, 20), so no scene move may
    // come out. Cutting off the fractions would give y 19 and 20 and tell them apart.
    QTabletEvent same = tablet(QEvent::TabletMove, QPointF(10.4, 20.4));
    view.tabletEvent(&same);
    EXPECT_TRUE(counter.positions.isEmpty());
    // Rounds to (13, 20), a new pixel, and gets through. The move after it, (12.7, 20.1), rounds
    // to the same pixel and is dropped, so the comparison is with the last move and not with the
    // press.
    QTabletEvent next = tablet(QEvent::TabletMove, QPointF(12.6, 20.4));
    view.tabletEvent(&next);
    ASSERT_EQ(counter.positions.size(), 1);
    QTabletEvent back = tablet(QEvent::TabletMove, QPointF(12.7, 20.1));
    view.tabletEvent(&back);
    EXPECT_EQ(counter.positions.size(), 1);
    QTabletEvent release = tablet(QEvent::TabletRelease, QPointF(12.7, 20.1));
    view.tabletEvent(&release);
    EXPECT_TRUE(release.isAccepted());
}

TEST_F(BoardViewTest, PenSamplesFollowTheScroll) {
    TestBoardView view(720, 5);
    // At 16:9 a 1280 wide page is 720 high, so the five pages make 3600 and the scroll to 1440
    // below lands on the top of the third.
    view.setPageDetail(5, 16.0 / 9);
    view.resize(1280, 720);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Lyn::BoardPenIndicator* pen = view.getScene()->getPenIndicator();
    const Lyn::PenEvent sample(Lyn::PenEvent::PenWriting, QPointF(40, 50), QPointF(50, 60), 100, 1.0);
    view.handlePenEvent(&sample);
    EXPECT_TRUE(pen->isVisible());
    // The pen stands at the sample's second point, the end of the segment.
    EXPECT_EQ(pen->pos(), QPointF(50, 60));
    view.setVerticalScrollBarPosition(1440);
    ASSERT_EQ(view.getVerticalScrollBarPosition(), 1440);
    // The same sample again: its points are relative to the visible part, so the scroll is added,
    // 60 + 1440 = 1500.
    view.handlePenEvent(&sample);
    EXPECT_EQ(pen->pos(), QPointF(50, 1500));
    view.setVerticalScrollBarPosition(-5);  // ignored
    EXPECT_EQ(view.getViewportRect(), QRect(0, 1440, 1280, 720));
    // Hidden by hand, so that a sample wrongly let through would show it again.
    pen->hide();
    const Lyn::PenEvent still(Lyn::PenEvent::PenWriting, QPointF(70, 70), QPointF(70, 70));
    view.handlePenEvent(&still);  // not valid: dropped
    EXPECT_FALSE(pen->isVisible());
    const Lyn::PenEvent down(Lyn::PenEvent::PenDown, QPointF(0, 0), QPointF(0, 0));
    view.handlePenEvent(&down);  // to the writing layer only
    EXPECT_FALSE(pen->isVisible());
}

TEST_F(BoardViewTest, IdReachesTheHandlerAndTheRegistry) {
    // A raw pointer, because the view has to be deleted in the middle of the test.
    auto* view = new TestBoardView;
    view->setId(7);
    EXPECT_EQ(view->getId(), 7);
    EXPECT_EQ(view->getEventHandler()->getTargetId(), 7);
    // As a child of the view, the handler is deleted along with it.
    EXPECT_EQ(view->getEventHandler()->parent(), view);
    Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionText);
    EXPECT_EQ(view->getAction(), Lyn::ActionText);
    TestBoardView later;
    later.setId(8);  // takes the registry's tool
    EXPECT_EQ(later.getAction(), Lyn::ActionText);
    delete view;  // unregisters
    // Goes out to the registered boards after the delete; an entry left behind for the old view
    // would be a dangling pointer here.
    Lyn::BoardViewManager::getInstance()->setAction(Lyn::ActionShape);
    EXPECT_EQ(later.getAction(), Lyn::ActionShape);
}

TEST_F(BoardViewTest, ForwardingDefaultsWithoutRoomEvents) {
    TestBoardView view;
    EXPECT_FALSE(view.canUndo());
    EXPECT_FALSE(view.canRedo());
    // An empty history writes the header alone; reading it back loads nothing; no file, nothing either.
    EXPECT_EQ(view.doSaveDataToFile(home.path() + QStringLiteral("/b.board")), 0);
    EXPECT_EQ(view.doLoadDataFromFile(home.path() + QStringLiteral("/b.board"), true), -1);
    EXPECT_EQ(view.doLoadDataFromFile(home.path() + QStringLiteral("/none.board"), true), -1);
    EXPECT_TRUE(view.isReady());
    QSignalSpy undo(&view, &Lyn::BoardView::sigCanUndoChanged);
    // The view has to pass its handler's signal on exactly once, with the value unchanged.
    emit view.getEventHandler()->sigCanUndoChanged(true);
    ASSERT_EQ(undo.count(), 1);
    EXPECT_TRUE(undo.at(0).at(0).toBool());
    // Offsets of a page height of 540.
    const Lyn::BoardOffset found = view.convertPositionToOffset(QPointF(100, 1200), -1);
    // With -1 the view finds the page itself: 1200 = 2 x 540 + 120, so page 2, counted from zero,
    // and 120 below its top.
    EXPECT_EQ(found.page, 2);
    EXPECT_EQ(found.offset, QPointF(100, 120));
    // A page given by the caller is kept even if the point lies beyond it, so the offset from the
    // top of page 0 stays 1200.
    EXPECT_EQ(view.convertPositionToOffset(QPointF(100, 1200), 0).offset, QPointF(100, 1200));
    EXPECT_EQ(view.convertOffsetToPosition(found), QPointF(100, 1200));
}

// Exposes the key handlers.
class KeyedView : public TestBoardView {
public:
    using TestBoardView::keyPressEvent;
};

TEST_F(BoardViewTest, OperableFlagsGateScrollingAndKeys) {
    KeyedView view;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    view.keyPressEvent(&press);  // operable: the view's own handling
    view.setAllOperable(false);
    EXPECT_FALSE(view.verticalScrollBar()->isEnabled());
    EXPECT_FALSE(view.horizontalScrollBar()->isEnabled());
    // Scrolling can be given back on its own, after everything was switched off together.
    view.SetSlideOperable(true);
    EXPECT_TRUE(view.verticalScrollBar()->isEnabled());
    view.SetSlideOperable(false);
    EXPECT_FALSE(view.verticalScrollBar()->isEnabled());
    view.setPenOperable(false);
    QKeyEvent ignored(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Accepted beforehand, so the false below can only come from the view ignoring the key.
    ignored.accept();
    view.keyPressEvent(&ignored);
    EXPECT_FALSE(ignored.isAccepted());  // left to the parent widget
    view.setAllOperable(true);
    EXPECT_TRUE(view.verticalScrollBar()->isEnabled());
}

TEST_F(BoardViewTest, ALocalPictureAlsoGoesToTheClipboard) {
    const QString path = home.path() + QStringLiteral("/picture.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    // Emptied first, so the null image after the remote picture shows that adding it left the
    // clipboard alone.
    QApplication::clipboard()->clear();
    TestBoardView view;
    view.addPicture(QStringLiteral("http://127.0.0.1:1/remote.png"));
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
    view.addPicture(path);
    // The size ties the clipboard image to the file written above.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(40, 30));
}

}  // namespace
