// The main drawing toolbar offscreen: shortcuts, the tool buttons' clicks, the tool sets, the late
// re-placement, both directions, the collapsed bar and the choices of the boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"
#include "ClassroomWindow/Canvas/Main/BoxView.h"
#include "ClassroomWindow/Canvas/Main/GadgetBoxView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/Main/PenBoxView.h"
#include "ClassroomWindow/Canvas/Main/ShapeBoxView.h"
#include "TestWait.h"
#include "ToolbarTestSupport.h"

namespace {

// Mesa's software GL (the boxes' Qt Quick views, through GLX) renders on the calling thread, without its
// worker threads: with them, LeakSanitizer's tracer crashed at exit now and then on a loaded machine
// while it scanned the threads' memory, in a run and in its second run alike.
const bool kNoRenderThreads = qEnvironmentVariableIsSet("LP_NUM_THREADS") || qputenv("LP_NUM_THREADS", "0");

using Lyn::MainToolbarView;

// Lists the first argument of each recorded emission, in order. For buttonClicked that is the
// button id, so one comparison checks which tools were reported, how often and in what order.
QList<int> ids(const QSignalSpy& spy) {
    QList<int> out;
    for (const QList<QVariant>& args : spy) out.append(args.at(0).toInt());
    return out;
}

// Sets up a vertical toolbar in a window of 800 x 700 for a local member of identity 9. The window
// owns the toolbar and is the parent of its boxes. Tests act through shortcuts, clickBoardButton
// or the boxes' signals, and mostly read the result from buttonClicked and the global board data.
class MainToolbarViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ToolbarTest::setUp(0, 9);
        window.resize(800, 700);
        toolbar = new MainToolbarView(&window);
        // With a slide of 1 ms the tests of the collapsed bar have next to nothing to wait for.
        toolbar->setSlideDuration(1);
        toolbar->setIdentity(true);
        toolbar->setDirection(true);
        toolbar->move(500, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Runs what the calls above have queued, so that a test counting needAdjust sees only its
        // own change.
        QApplication::processEvents();
    }

    // Returns the first box of the given type, or null if the toolbar has none; callers assert on
    // the result before using it.
    template <typename Box>
    Box* box() const {
        for (Lyn::BoxView* b : toolbar->boxes()) {
            if (auto* typed = qobject_cast<Box*>(b)) return typed;
        }
        return nullptr;
    }

    QWidget window;
    MainToolbarView* toolbar = nullptr;
};

TEST_F(MainToolbarViewTest, ShortcutSelectsTheToolOnceAndTheCurrentToolIgnoresIt) {
    EXPECT_EQ(toolbar->button(MainToolbarView::ToolPenButton)->toolTip(), QStringLiteral("笔迹(Ctrl+P)"));
    window.activateWindow();
    // Key presses trigger a shortcut only in the active window, so the test stops here if the
    // window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy clicked(toolbar, &MainToolbarView::buttonClicked);
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return clicked.size() == 1; }));
    EXPECT_EQ(ids(clicked), QList<int>{2});
    EXPECT_FALSE(toolbar->button(MainToolbarView::ToolPenButton)->isEnabled());
    EXPECT_TRUE(toolbar->button(MainToolbarView::ToolNoneButton)->isEnabled());
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    // A shortcut clicks its button after a short press; a click of the second Ctrl+P would come before
    // the one of the Ctrl+G that follows it.
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    // Waits for at least two clicks, so a wrong extra one shows up in the list below instead of
    // making the wait run out.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return clicked.size() >= 2; }));
    EXPECT_EQ(ids(clicked), (QList<int>{MainToolbarView::ToolPenButton, MainToolbarView::ToolNoneButton}));
}

TEST_F(MainToolbarViewTest, OnlyToolIdsAreClickableByTheBoard) {
    QSignalSpy clicked(toolbar, &MainToolbarView::buttonClicked);
    // Neither the screenshot nor the undo button is a tool that can stay selected, so the board's
    // call is ignored for both.
    toolbar->clickBoardButton(MainToolbarView::ToolScreenshotButton);
    toolbar->clickBoardButton(MainToolbarView::ToolUndoButton);
    EXPECT_TRUE(clicked.isEmpty());
    toolbar->clickBoardButton(MainToolbarView::ToolTextButton);
    // Going back to no tool is reported as id 0, but only once, which gives {3, 0} and not {3, 0,
    // 0}.
    toolbar->reset();
    toolbar->reset();  // no tool is current already
    EXPECT_EQ(ids(clicked), (QList<int>{3, 0}));
}

TEST_F(MainToolbarViewTest, ToolSetsShowTheirButtonsPenAndToolboxItems) {
    // Each row gives a mode and a local identity with what must follow: the ids shown, the pen
    // colour, the clicks reported by the switch, whether pen and text have a box, and the toolbox
    // items. The two restricted modes select the pen by themselves and so report 2; the full mode
    // reports nothing. Identity 6 keeps only the screen share item in the full mode and none in
    // the answer sheet mode.
    const struct {
        MainToolbarView::ToolbarOperationMode mode;
        uint32_t identity;
        QList<int> shown;
        QString colour;
        QList<int> clicks;
        bool boxes;
        QList<bool> gadgets;  // dice, race, clock, answer card, answer sheet, screen share, praise, save
    } cases[] = {
        {MainToolbarView::ModeAll, 9, {0, 1, 2, 3, 4, 5, 6, 50, 100}, "#ec3450", {}, true,
         {true, true, true, true, true, true, true, true}},
        {MainToolbarView::ModePenOnly, 9, {0, 2, 5}, "#3381ff", {2}, false, {true, true, true, true, true, true, true, true}},
        {MainToolbarView::ModeAnswerSheet, 6, {0, 1, 2, 3, 4, 5}, "#3381ff", {2}, false,
         {false, false, false, false, false, false, false, false}},
        {MainToolbarView::ModeAll, 6, {0, 1, 2, 3, 4, 5, 6, 50, 100}, "#ec3450", {}, true,
         {false, false, false, false, false, true, false, false}},
    };
    const int all[] = {0, 1, 2, 3, 4, 5, 6, 50, 100};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " identity " << c.identity);
        // Only the local member changes here; the toolbar's own setIdentity(true) from the fixture
        // stays. It has to come before setOperationMode, whose results are checked for this
        // identity.
        ToolbarTest::setUp(0, c.identity);
        QSignalSpy clicked(toolbar, &MainToolbarView::buttonClicked);
        toolbar->setOperationMode(c.mode);
        // isHidden() looks at the button's own state and not at its parents', so each id is
        // checked for being shown or hidden by the mode itself.
        for (int id : all) EXPECT_EQ(!toolbar->button(id)->isHidden(), c.shown.contains(id)) << id;
        EXPECT_FALSE(toolbar->button(MainToolbarView::ToolUndoButton)->isHidden());
        EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->getWritingColor().name(), c.colour);
        EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->getWritingWidth(), 4);
        EXPECT_EQ(ids(clicked), c.clicks);
        EXPECT_EQ(toolbar->button(MainToolbarView::ToolPenButton)->property("box").toBool(), c.boxes);
        EXPECT_EQ(toolbar->button(MainToolbarView::ToolTextButton)->property("box").toBool(), c.boxes);
        // Unlike pen and text, the shape button keeps its box in every mode.
        EXPECT_TRUE(toolbar->button(MainToolbarView::ToolShapeButton)->property("box").toBool());
        auto* gadget = box<Lyn::GadgetBoxView>();
        ASSERT_NE(gadget, nullptr);
        ASSERT_NE(gadget->rootObject(), nullptr);
        // In the same order as the gadgets list of the rows; the loop pairs them by index. A
        // property missing from the QML would read as false, which the rows expecting true would
        // catch.
        const char* props[] = {"diceBtnVisible",        "raceBtnVisible",        "clockBtnVisible",
                               "answerCardBtnVisible",  "answerSheetBtnVisible", "screenShareBtnVisible",
                               "praiseListButtonVisible", "$saveDataEnable"};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(gadget->rootObject()->property(props[i]).toBool(), c.gadgets[i]) << props[i];
        EXPECT_TRUE(gadget->isHidden());
        // The toolbar is shared by all rows and a tool that is already current is not reported
        // again. Without this the pen chosen in the second row would still be selected when the
        // third expects its click.
        toolbar->reset();
    }
}

TEST_F(MainToolbarViewTest, NeedAdjustComesAfterTheZeroDelayTimer) {
    QSignalSpy adjust(toolbar, &MainToolbarView::needAdjust);
    toolbar->setOperationMode(MainToolbarView::ModePenOnly);
    // Read before the event loop runs: the bar still has its old height after the mode change and
    // gets shorter only with the queued adjustment.
    const int tallBefore = toolbar->height();
    EXPECT_EQ(adjust.size(), 0);
    QApplication::processEvents();
    EXPECT_EQ(adjust.size(), 1);
    EXPECT_LT(toolbar->height(), tallBefore);
}

TEST_F(MainToolbarViewTest, BothDirectionsLayTheBarOutAndTurnTheBoxes) {
    QFrame* separator = nullptr;
    // The separator has no accessor, so it is looked up as a frame directly inside the container.
    // Frames nested deeper, such as labels within other widgets, are left out.
    for (QFrame* f : toolbar->container()->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QPushButton*>(f)) separator = f;
    }
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->size(), QSize(30, 2));
    EXPECT_GT(toolbar->height(), toolbar->width());
    EXPECT_EQ(toolbar->toggleButton()->size(), QSize(24, 48));
    // A box takes the opposite direction to the bar: beside a vertical bar the boxes are not
    // vertical, and along a horizontal one they are.
    for (Lyn::BoxView* b : toolbar->boxes()) EXPECT_FALSE(b->isVertical());

    toolbar->setDirection(false);
    EXPECT_EQ(separator->size(), QSize(2, 30));
    EXPECT_GT(toolbar->width(), toolbar->height());
    EXPECT_EQ(toolbar->toggleButton()->size(), QSize(48, 24));
    // The pull-tab lies below the panel.
    EXPECT_GT(toolbar->toggleButton()->y(), toolbar->container()->y());
    for (Lyn::BoxView* b : toolbar->boxes()) EXPECT_TRUE(b->isVertical());
}

TEST_F(MainToolbarViewTest, FirstHorizontalDirectionChangesNothing) {
    // A new toolbar starts out horizontal, unlike the fixture's, which has been turned already;
    // setDirection(false) therefore asks for the state it is in.
    MainToolbarView fresh(&window);
    const QString style = fresh.styleSheet();
    fresh.setDirection(false);
    EXPECT_FALSE(fresh.isVertical());
    EXPECT_EQ(fresh.styleSheet(), style);
    // Makes sure the style sheet was there from the start; two empty strings would pass the
    // comparison above too.
    EXPECT_TRUE(style.contains(QStringLiteral("ToolPenButton")));
}

TEST_F(MainToolbarViewTest, CollapsedBarTakesClicksOnlyOnItsPullTab) {
    // Fills the whole window and lies under the toolbar, so it receives each click that the
    // toolbar lets through.
    auto* below = new QPushButton(&window);
    below->setGeometry(0, 0, 800, 700);
    below->lower();
    below->show();
    QSignalSpy belowClicked(below, &QPushButton::clicked);
    const QPoint expanded = toolbar->pos();
    toolbar->onToggleButtonClicked();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return toolbar->pos() != expanded; }));
    // The bar moves right by the width of its panel plus 8 px, which leaves the pull-tab within
    // reach.
    EXPECT_EQ(toolbar->pos().x(), expanded.x() + toolbar->container()->width() + 8);
    EXPECT_TRUE(toolbar->isCollapsed());
    // The mask is what lets clicks through: outside the pull-tab's rectangle the toolbar no longer
    // takes part in hit testing.
    EXPECT_EQ(toolbar->mask(), QRegion(toolbar->toggleButton()->geometry()));
    EXPECT_TRUE(toolbar->toggleButton()->styleSheet().contains(QStringLiteral("ToggleHOutButton.png")));

    // Where the panel was, the click reaches the widget below; the pull-tab still answers.
    const QPoint panel = toolbar->mapTo(&window, toolbar->container()->geometry().center());
    // QTest sends the event straight to the widget it is given, so the receiver is looked up with
    // childAt, which respects masks. Clicking on the toolbar itself would bypass the very thing
    // being tested.
    QTest::mouseClick(window.childAt(panel), Qt::LeftButton, {}, window.childAt(panel)->mapFrom(&window, panel));
    EXPECT_EQ(belowClicked.size(), 1);
    QTest::mouseClick(toolbar->toggleButton(), Qt::LeftButton);
    EXPECT_FALSE(toolbar->isCollapsed());
    // The mask goes as soon as the bar is opened, before the slide back has ended, so the panel is
    // not cut off on its way.
    EXPECT_TRUE(toolbar->mask().isEmpty());
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return toolbar->pos() == expanded; }));

    // A re-placement keeps a collapsed bar away.
    toolbar->onToggleButtonClicked();
    const int collapsedX = expanded.x() + toolbar->container()->width() + 8;
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return toolbar->pos().x() == collapsedX; }));
    // Stands for the owner placing the bar at its expanded position. adjust(true) has to shift it
    // out again, and without a slide, since the position is read right after the call.
    toolbar->move(expanded);
    toolbar->adjust(true);
    EXPECT_EQ(toolbar->pos().x(), expanded.x() + toolbar->container()->width() + 8);
}

TEST_F(MainToolbarViewTest, BoxChoicesSetTheBoardAndReportTheTool) {
    auto* pen = box<Lyn::PenBoxView>();
    auto* shape = box<Lyn::ShapeBoxView>();
    ASSERT_TRUE(pen && shape);
    // Another tool has to be current first: choosing a colour then reports the pen twice, {2, 2},
    // while the width chosen afterwards, with the pen already current, reports it once.
    toolbar->clickBoardButton(MainToolbarView::ToolEraserButton);
    QSignalSpy clicked(toolbar, &MainToolbarView::buttonClicked);
    // The boxes' signals are emitted directly, which tests the toolbar's reaction without clicking
    // through the QML.
    emit pen->colorChosen(QColor(QStringLiteral("#48BD32")));
    EXPECT_EQ(ids(clicked), (QList<int>{2, 2}));
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->getWritingColor(), QColor(QStringLiteral("#48BD32")));
    clicked.clear();
    emit pen->widthChosen(8);
    EXPECT_EQ(ids(clicked), QList<int>{2});
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->getWritingWidth(), 8);
    clicked.clear();
    emit shape->chosen();
    emit shape->shapeChosen(3);
    emit shape->shapeChosen(99);  // unknown: ignored
    EXPECT_EQ(ids(clicked), (QList<int>{4, 4}));
    // The unknown shape 99 has neither reported the tool a third time nor replaced the 3 chosen
    // before it.
    EXPECT_EQ(Lyn::BoardShapeFactory::shape, 3);
}

TEST_F(MainToolbarViewTest, FadingLeavesUndoRedoToolboxAndContest) {
    toolbar->clickBoardButton(MainToolbarView::ToolPenButton);
    QSignalSpy clicked(toolbar, &MainToolbarView::buttonClicked);
    toolbar->setFaded(true);
    // Fading drops the current tool, here the pen, and reports this as id 0, so the board is not
    // left with a tool whose button no longer takes clicks.
    EXPECT_EQ(ids(clicked), QList<int>{0});
    for (int id : {0, 1, 2, 3, 4, 5, 6, 50}) EXPECT_TRUE(toolbar->button(id)->isFaded()) << id;
    for (int id : {100, 601, 700, 701}) EXPECT_FALSE(toolbar->button(id)->isFaded()) << id;
    EXPECT_TRUE(toolbar->button(2)->testAttribute(Qt::WA_TransparentForMouseEvents));
    toolbar->setFaded(false);
    EXPECT_FALSE(toolbar->button(2)->isFaded());
    EXPECT_FALSE(toolbar->button(2)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(MainToolbarViewTest, StudentGetsNoContestButtonAndBoxesAreBuiltOnce) {
    const int boxes = toolbar->boxes().size();
    // The count is compared again after the identity changes: switching must reuse the five boxes
    // and not add a second set.
    EXPECT_EQ(boxes, 5);
    toolbar->setIdentity(false);
    EXPECT_TRUE(toolbar->button(MainToolbarView::ToolPKButton)->isHidden());
    EXPECT_EQ(toolbar->boxes().size(), boxes);
    // The boxes are children of the window, not of the toolbar, as a child widget is clipped to
    // its parent and could not open beside the bar.
    for (Lyn::BoxView* b : toolbar->boxes()) EXPECT_EQ(b->parentWidget(), &window);
}

}  // namespace

namespace {

// With a QML file that cannot be loaded there is no root object, and each setter has to cope with
// that. The button is still marked as having a box, and the direction is kept on the C++ side, so
// isVertical() answers correctly.
TEST(BoxViewTest, BoxWhoseQmlDoesNotLoadDoesNothing) {
    QWidget window;
    QPushButton button(&window);
    Lyn::BoxView box(QStringLiteral("Box/NoSuchBox.qml"), &button, &window);
    EXPECT_EQ(box.rootObject(), nullptr);
    EXPECT_TRUE(button.property("box").toBool());
    box.setVertical(true);
    box.setMinimal(true);
    box.setSaveDataEnable(false);
    box.reset();
    EXPECT_TRUE(box.isVertical());
    // This file does load, but without a button there is nothing to place the box against, so
    // show() has to manage with a null button.
    Lyn::BoxView alone(QStringLiteral("Box/PenBoxView.qml"), nullptr, &window);
    alone.show();  // no button: no placement
    EXPECT_EQ(alone.getButton(), nullptr);
}

}  // namespace
