// The toolbar's pop-up boxes with their real QML on an X display: opening beside the button, the hide
// delay, choices by clicks on the QML items, the minimal shape box, reset, and the pictures of the
// toolbar and of every box on both boards in <build>/classroom-display/toolbar-*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Canvas/Main/GadgetBoxView.h"
#include "ClassroomWindow/Canvas/Main/MainToolbarView.h"
#include "ClassroomWindow/Canvas/Main/PenBoxView.h"
#include "ClassroomWindow/Canvas/Main/ScreenshotBoxView.h"
#include "ClassroomWindow/Canvas/Main/ShapeBoxView.h"
#include "ClassroomWindow/Canvas/Main/TextBoxView.h"
#include "../PostedEvents.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "ToolbarTestSupport.h"

namespace {

using Lyn::BoxView;
using Lyn::MainToolbarView;

// Drives a real MainToolbarView in a plain window through synthetic events and checks both what
// the boxes show and what the toolbar reports. The fixture builds window and toolbar for one
// board, and a test then fetches a box by type, opens it with an Enter event on its button and
// clicks QML items found by object name. Effects are read back from the toolbar's buttonClicked
// ids, the boxes' own signals, the BoardGlobalData singleton and QML properties. Spies are
// connected after the opening steps, so they record only the clicks under test.
constexpr int kHideDelayMs = 120;

// sendEvent runs the handlers before it returns, so a caller can check the box's pending state on
// the next line without an event loop turn.
void sendEnter(QWidget* w) {
    QEvent e(QEvent::Enter);
    QApplication::sendEvent(w, &e);
}

void sendLeave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// A QML item by object name, searched through the visual tree (the repeaters' cells are not QObject
// children of their grid).
QQuickItem* findItem(QQuickItem* from, const QString& name) {
    // Accepting null lets item() be used on a box without a root object. The search is depth first
    // and the first match wins, so a name used in several groups has to be looked up from its own
    // group.
    if (!from) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findItem(child, name)) return found;
    }
    return nullptr;
}

QQuickItem* item(BoxView* box, const char* name) { return findItem(box->rootObject(), QLatin1String(name)); }

// A click in the middle of a QML item, delivered as the window system would.
void clickItem(BoxView* box, QQuickItem* target) {
    // A failed ASSERT leaves only this helper. The calling test goes on and fails again at its own
    // expectations.
    ASSERT_NE(target, nullptr);
    // The scene position serves as the box's widget position: a 20 by 20 item at scene (10, 30) is
    // clicked at (20, 40).
    const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons argument is the state after the event, so the left button is held in the
        // press and no longer in the release.
        QMouseEvent e(type, at, box->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
        QApplication::processEvents();
    }
}

// Takes the first argument of each emission in order, duplicates included: two reports of button 2
// give {2, 2}.
QList<int> ids(const QSignalSpy& spy) {
    QList<int> out;
    for (const QList<QVariant>& args : spy) out.append(args.at(0).toInt());
    return out;
}

class BoxViewDisplayTest : public ::testing::Test {
protected:
    void SetUp() override { build(0); }

    void build(int board) {
        // The window owns the toolbar as its child, so replacing the window deletes the old
        // toolbar. The pointer is cleared first so that it doesn't dangle. Box pointers taken
        // before a rebuild are invalid too.
        toolbar = nullptr;
        window.reset(new QWidget);
        // Comes before the toolbar is constructed, because the board reaches the toolbar only
        // through this call, not through its constructor.
        ToolbarTest::setUp(board, 9);
        window->setAutoFillBackground(true);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, board ? QColor(0x2B, 0x2E, 0x33) : QColor(0xF4, 0xF6, 0xF9));
        window->setPalette(pal);
        window->resize(700, 640);
        toolbar = new MainToolbarView(window.get());
        toolbar->setSlideDuration(1);
        toolbar->setIdentity(true);
        toolbar->setDirection(true);
        toolbar->setOperationMode(MainToolbarView::ModeAll);
        QApplication::processEvents();
        // Placement reads the toolbar's size, so it follows the mode change and the pending
        // events. A 60 by 500 toolbar in the 700 by 640 window lands at (640, 70).
        placeVertical();
        for (BoxView* b : toolbar->boxes()) b->setHideDelay(kHideDelayMs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
    }

    void placeVertical() {
        toolbar->move(window->width() - toolbar->width(), (window->height() - toolbar->height()) / 2);
    }

    template <typename Box>
    Box* box() const {
        for (BoxView* b : toolbar->boxes()) {
            if (auto* typed = qobject_cast<Box*>(b)) return typed;
        }
        return nullptr;
    }

    void open(BoxView* b) {
        sendEnter(b->getButton());
        ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return b->isVisible(); }));
        QApplication::processEvents();
    }

    // A null area means the whole window. A failed save is recorded without ending the test, so
    // the remaining pictures are still taken.
    void save(const QString& name, const QRect& area = QRect()) {
        QApplication::processEvents();
        QTest::qWait(60);
        const QImage image = window->grab(area.isNull() ? window->rect() : area).toImage();
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QStringLiteral("/toolbar-") + name + QStringLiteral(".png")));
    }

    std::unique_ptr<QWidget> window;
    MainToolbarView* toolbar = nullptr;
};

TEST_F(BoxViewDisplayTest, HoverOpensTheBoxTwelvePixelsLeftOfItsButtonCentred) {
    auto* pen = box<Lyn::PenBoxView>();
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(pen->rootObject(), nullptr);
    open(pen);
    const QWidget* button = pen->getButton();
    const QPoint at = button->mapTo(window.get(), QPoint(0, 0));
    // x plus width is the first column right of the box, so exactly 12 pixels stay free: with the
    // button at 640, a box 100 wide starts at 528.
    EXPECT_EQ(pen->x() + pen->width(), at.x() - 12);
    EXPECT_EQ(pen->y(), at.y() + button->height() / 2 - pen->height() / 2);
    EXPECT_GT(pen->width(), 70);
}

TEST_F(BoxViewDisplayTest, CrossingIntoTheBoxKeepsItRestingOutsideHidesIt) {
    auto* pen = box<Lyn::PenBoxView>();
    open(pen);
    // While the pointer crosses from the button into the box the delay is longer than any stall of the
    // event loop, so only entering the box can end the pending hide.
    pen->setHideDelay(SkyvaneTest::kWaitMs * 10);
    sendLeave(pen->getButton());
    EXPECT_TRUE(pen->isHidePending());
    sendEnter(pen);
    EXPECT_FALSE(pen->isHidePending());
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_TRUE(pen->isVisible());
    pen->setHideDelay(kHideDelayMs);
    sendLeave(pen);
    EXPECT_TRUE(pen->isHidePending());
    // No event loop turn lies between the leave and this check, so even a slow machine can't have
    // hidden the box yet.
    EXPECT_TRUE(pen->isVisible());
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return pen->isHidden(); }));
}

TEST_F(BoxViewDisplayTest, WidthEightSetsTheWritingWidthAndReportsThePen) {
    auto* pen = box<Lyn::PenBoxView>();
    toolbar->clickBoardButton(MainToolbarView::ToolEraserButton);
    open(pen);
    QSignalSpy clicked(toolbar, &MainToolbarView::buttonClicked);
    clickItem(pen, item(pen, "button8"));
    EXPECT_EQ(ids(clicked), (QList<int>{2, 2}));
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->getWritingWidth(), 8);
    // The spy accumulates. Without clearing, the colour click would be compared with {2, 2, 2}.
    clicked.clear();
    clickItem(pen, item(pen, "color#3381FF"));
    EXPECT_EQ(ids(clicked), QList<int>{2});
    EXPECT_EQ(Lyn::BoardGlobalData::getInstance()->getWritingColor(), QColor(QStringLiteral("#3381FF")));
    EXPECT_TRUE(pen->isVisible());
}

TEST_F(BoxViewDisplayTest, DashedStyleReportsChosenThenTheStyle) {
    auto* shape = box<Lyn::ShapeBoxView>();
    open(shape);
    // One shared list takes both signals, since two separate spies would show that each came but
    // not which came first.
    QStringList order;
    QObject::connect(shape, &Lyn::ShapeBoxView::chosen, shape, [&] { order << QStringLiteral("chosen"); });
    QObject::connect(shape, &Lyn::ShapeBoxView::styleChosen, shape, [&](int s) { order << QStringLiteral("style%1").arg(s); });
    QQuickItem* styles = item(shape, "styleGroup");
    ASSERT_NE(styles, nullptr);
    clickItem(shape, findItem(styles, QStringLiteral("button2")));
    EXPECT_EQ(order, (QStringList{QStringLiteral("chosen"), QStringLiteral("style2")}));
    EXPECT_TRUE(shape->isVisible());
}

TEST_F(BoxViewDisplayTest, RaceItemClosesTheBoxBeforeItIsReported) {
    auto* gadget = box<Lyn::GadgetBoxView>();
    open(gadget);
    // Starts as true so that the test also fails if the signal never arrives.
    bool visibleWhenReported = true;
    QObject::connect(gadget, &Lyn::GadgetBoxView::raceButtonClicked, gadget, [&] { visibleWhenReported = gadget->isVisible(); });
    QSignalSpy clicked(toolbar, &MainToolbarView::buttonClicked);
    clickItem(gadget, item(gadget, "item4"));
    EXPECT_EQ(ids(clicked), QList<int>{102});
    EXPECT_FALSE(visibleWhenReported);
}

TEST_F(BoxViewDisplayTest, PenOnlySetMakesTheShapeBoxMinimalAndOpensNoPenBox) {
    auto* shape = box<Lyn::ShapeBoxView>();
    auto* pen = box<Lyn::PenBoxView>();
    open(shape);
    const int fullHeight = shape->height();
    shape->hide();
    toolbar->setOperationMode(MainToolbarView::ModeAnswerSheet);
    QApplication::processEvents();
    for (const char* name : {"widthGroup", "colorGroup", "widthSeparator", "colorSeparator"}) {
        ASSERT_NE(item(shape, name), nullptr) << name;
        EXPECT_FALSE(item(shape, name)->isVisible()) << name;
    }
    // An item's visibility depends on its QML ancestors, not on the widget, so this holds while
    // the box itself is still hidden.
    EXPECT_TRUE(item(shape, "styleGroup")->isVisible());
    open(shape);
    // The QML column lays itself out again once the box is drawn.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return shape->height() < fullHeight; }));
    // Grows the picture by 4 pixels on three sides and 40 on the right, to include what stands
    // beside the box. A 100 by 200 box gives a 144 by 208 picture.
    save(QStringLiteral("shape-box-minimal"), shape->geometry().adjusted(-4, -4, 40, 4));

    toolbar->setOperationMode(MainToolbarView::ModePenOnly);
    sendEnter(pen->getButton());
    // A box opens from the button's enter event itself; whatever that event posted has run, too.
    ASSERT_TRUE(SkyvaneTest::deliverPostedEvents());
    EXPECT_TRUE(pen->isHidden());
}

TEST_F(BoxViewDisplayTest, ResetReturnsTheDefaultsAndEmitsNothing) {
    auto* pen = box<Lyn::PenBoxView>();
    open(pen);
    // Both choices must differ from the defaults, width 4 and #EC3450, or the reset would have
    // nothing to change. The spies follow these clicks, so they stay empty unless the reset itself
    // emits.
    clickItem(pen, item(pen, "button14"));
    clickItem(pen, item(pen, "color#48BD32"));
    EXPECT_EQ(item(pen, "widthGroup")->property("currentName").toInt(), 14);
    QSignalSpy widths(pen, &Lyn::PenBoxView::widthChosen);
    QSignalSpy colours(pen, &Lyn::PenBoxView::colorChosen);
    pen->reset();
    EXPECT_EQ(item(pen, "widthGroup")->property("currentName").toInt(), 4);
    EXPECT_EQ(item(pen, "colorGroup")->property("currentColor").toString(), QStringLiteral("#EC3450"));
    EXPECT_TRUE(widths.isEmpty());
    EXPECT_TRUE(colours.isEmpty());
}

TEST_F(BoxViewDisplayTest, PicturesOfTheToolbarAndItsBoxesOnBothBoards) {
    for (int board : {0, 1}) {
        build(board);
        const QString skin = board ? QStringLiteral("black") : QStringLiteral("white");
        EXPECT_EQ(toolbar->styleSheet().contains(QStringLiteral(":/Image/MainBlack/")), board == 1);
        for (BoxView* b : toolbar->boxes()) EXPECT_EQ(b->rootObject()->property("$boardColor").toInt(), board);
        sendEnter(toolbar);
        save(skin + QStringLiteral("-vertical"));
        const QList<BoxView*> boxes = toolbar->boxes();
        // Labels are matched by index, so this list must keep the order of boxes() and have an
        // entry for each box.
        const char* names[] = {"screenshot", "gadget", "pen", "text", "shape"};
        for (int i = 0; i < boxes.size(); ++i) {
            open(boxes[i]);
            save(skin + QStringLiteral("-box-") + QLatin1String(names[i]));
            // Hidden before the next one opens, so each picture shows a single box.
            boxes[i]->hide();
        }
        toolbar->onToggleButtonClicked();
        QTest::qWait(80);
        save(skin + QStringLiteral("-collapsed"));
        // Expands the toolbar again, so the horizontal pictures show it at full length. The waits
        // leave time for the slide, whose duration build() set to 1.
        toolbar->onToggleButtonClicked();
        QTest::qWait(80);
        toolbar->setDirection(false);
        toolbar->move((window->width() - toolbar->width()) / 2, 0);
        sendEnter(toolbar);
        save(skin + QStringLiteral("-horizontal"));
        // Index 2 is the pen box, as in the list of names. It may stay open, because the next
        // build() discards the whole window.
        open(boxes[2]);
        save(skin + QStringLiteral("-horizontal-pen-box"));
    }
}

}  // namespace
