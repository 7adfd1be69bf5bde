// The screen-region capture tool on an X display over a window of known coloured blocks: the picture a
// drag cuts out (in device pixels, so twice the size when built with CAPTURE_SCALE 2), the size label and
// the buttons beside the selection and their edge placements, handle drags, the magnifier near the edges,
// and the ways out (click without drag, right click, Escape, Return). Pictures of the tool while drawing
// and once drawn in <build>/classroom-display/capture-*.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "Base/Locale.h"
#include "ClassroomWindow/OEAmplifier.h"
#include "ClassroomWindow/OERect.h"
#include "ClassroomWindow/OEScreen.h"
#include "ClassroomWindow/OEScreenshot.h"
#include "TestWait.h"

#ifndef CAPTURE_SCALE
// Drives the capture tool with synthetic mouse and key events and checks what it cuts out, where
// it puts its helpers and when it closes. The fixture first shows a window of coloured blocks,
// waits until they are really on the screen, and only then creates the tool, because the tool
// grabs whatever the screen shows. Most positions are in logical units. CAPTURE_SCALE enters
// through kScale, which main turns into Qt's scale factor and the tests multiply into each
// expected pixel size, so one set of tests serves both the plain and the scaled build.
#define CAPTURE_SCALE 1
#endif

namespace {

constexpr int kScale = CAPTURE_SCALE;
// Any two of these colours differ by at least 102 in some channel, far above the tolerance of
// near(), so a sampled pixel can match only one of them.
const QColor kRed(220, 20, 20);
const QColor kGreen(20, 200, 40);
const QColor kBlue(30, 40, 230);
const QColor kYellow(240, 220, 10);
const QColor kGrey(128, 128, 128);

// Four blocks filling 100,100 - 300,250 (each 100 x 75), a red strip down the left edge, grey elsewhere.
class Blocks : public QWidget {
protected:
    // Grey goes down first and the blocks over it, so the order matters. The window covers the
    // primary screen, so these coordinates are also the ones the tests drag over.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kGrey);
        p.fillRect(0, 0, 30, height(), kRed);
        p.fillRect(100, 100, 100, 75, kRed);
        p.fillRect(200, 100, 100, 75, kGreen);
        p.fillRect(100, 175, 100, 75, kBlue);
        p.fillRect(200, 175, 100, 75, kYellow);
    }
};

// Sends the event straight to the widget and returns once it is handled, so a test can check the
// result on the next line. As in Qt's own events, a move names no button but reports the held
// ones, and a release no longer counts its button as held. A move sent without a press before it
// still reports the left button as held.
void mouse(QWidget* w, QEvent::Type type, const QPoint& local, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Each channel may be off by up to 7: a red of 227 still matches 220, and 228 does not.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

class CaptureDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a window manager nothing moves or decorates the window, so the blocks stay at
        // the coordinates the tests use.
        blocks.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        blocks.setGeometry(QGuiApplication::primaryScreen()->geometry());
        blocks.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&blocks));
        // Exposure alone does not prove that the pixels have arrived, so the screen itself is
        // sampled before the tool is made.
        ASSERT_TRUE(QTest::qWaitFor(blocksOnScreen, SkyvaneTest::kWaitMs))
            << "the blocks reach the screen the tool grabs";
        tool = new OEScreenshot(nullptr);
        tool->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
        screenSize = tool->size();
    }
    void TearDown() override {
        if (tool) tool->close();
        // No event loop runs between tests, so a pending deletion is carried out here, before the
        // next test makes its own tool.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The screen shows the four blocks as they are, with nothing over them: a tool made now grabs them.
    static bool blocksOnScreen() {
        // The grab covers just the four blocks, so block coordinates start at 0,0 here. A failed
        // or short grab returns false, and the caller's wait tries again.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, 100, 100, 200, 150).toImage();
        if (screen.width() < 200) return false;
        // The grab may come back in device pixels. An image 400 wide gives s = 2, and the sample
        // at 50,37 is then read from pixel 100,74.
        const double s = screen.width() / 200.0;
        const auto at = [&](int x, int y) {
            return screen.pixelColor(static_cast<int>(x * s), static_cast<int>(y * s));
        };
        // The four points are the centres of the 100 x 75 blocks, away from any blended border.
        return near(at(50, 37), kRed) && near(at(150, 37), kGreen) && near(at(50, 112), kBlue) &&
               near(at(150, 112), kYellow);
    }

    // Goes through the midpoint, so the tool sees a selection grow instead of jump: from 100,100
    // to 300,250 it passes 200,175. On return the selection is finished and still open for
    // changes.
    void drag(const QPoint& from, const QPoint& to) {
        mouse(tool, QEvent::MouseButtonPress, from);
        mouse(tool, QEvent::MouseMove, (from + to) / 2);
        mouse(tool, QEvent::MouseMove, to);
        mouse(tool, QEvent::MouseButtonRelease, to);
    }

    void shoot(const QString& name) {
        QTest::qWait(300);  // the tool's drawing reaches the screen, for the picture only
        const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        // A scaled build adds its factor to the name, as in capture-drawing-x2.png, so its
        // pictures do not overwrite those of the plain build.
        const QString file =
            kScale == 1 ? name : QString(name).replace(QStringLiteral(".png"), QStringLiteral("-x%1.png").arg(kScale));
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + file);
    }

    Blocks blocks;
    // The tool deletes itself after closing. The guarded pointer then turns null, which the tests
    // use as proof of deletion and TearDown uses to avoid a second close.
    QPointer<OEScreenshot> tool;
    QSize screenSize;
};

TEST_F(CaptureDisplayTest, DragCutsThosePixelsWithTheLabelAboveAndTheButtonsBelow) {
    QSignalSpy shots(tool.data(), &OEScreenshot::gotScreenshot);
    QSignalSpy closes(tool.data(), &OEScreenshot::signalClose);
    mouse(tool, QEvent::MouseButtonPress, QPoint(100, 100));
    mouse(tool, QEvent::MouseMove, QPoint(200, 180));
    mouse(tool, QEvent::MouseMove, QPoint(300, 250));
    ASSERT_TRUE(tool->isDrawing());
    EXPECT_TRUE(tool->amplifierTool()->isVisible());
    // The magnifier sits 4 right of and 26 below the cursor: 300 + 4 and 250 + 26.
    EXPECT_EQ(tool->amplifierTool()->pos(), QPoint(304, 276));
    shoot(QStringLiteral("capture-drawing.png"));
    mouse(tool, QEvent::MouseButtonRelease, QPoint(300, 250));

    OEScreen* screen = tool->screenTool();
    ASSERT_NE(screen, nullptr);
    // The end point of the drag is not part of the selection: 300 - 100 gives 200 columns, the
    // last of them 299.
    EXPECT_EQ(screen->geometry(), QRect(100, 100, 200, 150));
    EXPECT_EQ(screen->pixelRect(), QRect(100 * kScale, 100 * kScale, 200 * kScale, 150 * kScale));
    EXPECT_FALSE(tool->amplifierTool()->isVisible());
    OERect* label = tool->rectTool();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("200 × 150"));
    EXPECT_EQ(label->size(), QSize(95, 20)) << "factor 1 on a 1920 x 1080 screen, and not less when scaled up";
    EXPECT_EQ(tool->amplifierTool()->size(), QSize(130, 130));
    // QRect::bottom() is the last row inside. A label 20 high at y 79 covers rows 79 to 98, row 99
    // stays empty and the selection starts at 100.
    EXPECT_EQ(label->geometry().bottom(), 98) << "one empty row above the selection";
    EXPECT_EQ(label->x(), 100);
    ASSERT_TRUE(tool->confirmButton()->isVisible());
    // The buttons hang from the selection's last column 299 and last row 249: 299 - 140 = 159 and
    // 249 + 5 = 254.
    EXPECT_EQ(tool->confirmButton()->pos(), QPoint(159, 254));
    EXPECT_EQ(tool->cancelButton()->pos(), QPoint(233, 254));
    EXPECT_EQ(tool->cancelButton()->geometry().right(), 297);
    shoot(QStringLiteral("capture-selected.png"));

    QTest::mouseClick(tool->confirmButton(), Qt::LeftButton);
    ASSERT_EQ(shots.size(), 1);
    EXPECT_EQ(closes.size(), 1);
    const QImage picture = shots.first().first().value<QPixmap>().toImage();
    ASSERT_EQ(picture.size(), QSize(200 * kScale, 150 * kScale));
    const int s = kScale;
    EXPECT_TRUE(near(picture.pixelColor(10 * s, 10 * s), kRed));
    EXPECT_TRUE(near(picture.pixelColor(150 * s, 10 * s), kGreen));
    EXPECT_TRUE(near(picture.pixelColor(10 * s, 100 * s), kBlue));
    // At scale 1 this is the very last pixel, so a picture shifted by one towards the bottom right
    // would show grey here.
    EXPECT_TRUE(near(picture.pixelColor(199 * s, 149 * s), kYellow));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tool.isNull()) << "deleted on close";
}

TEST_F(CaptureDisplayTest, ButtonsAndLabelKeepInsideTheScreenAtItsEdges) {
    const int H = screenSize.height();
    struct Case {
        QPoint from, to;
        QPoint confirm;
    };
    // Confirm's x is the selection's last column less 140, but not below 0: 599 - 140 = 459, while
    // 119 - 140 = -21 becomes 0. Its y is the last row plus 5, or the last row less 40 when the
    // buttons would not fit below.
    const Case cases[] = {
        {{400, H - 60}, {600, H - 20}, {459, H - 21 - 40}},  // no room below: inside the selection's bottom
        {{400, H - 100}, {600, H - 41}, {459, H - 42 + 5}},  // just room below
        {{20, 300}, {120, 400}, {0, 404}},                   // right edge at 119: confirm at 0
        {{300, 10}, {500, 100}, {359, 104}},                 // the label goes inside the top
        {{300, 21}, {500, 100}, {359, 104}},                 // the label just fits above at factor 1
    };
    const int lh = tool->rectTool()->height();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y());
        drag(c.from, c.to);
        ASSERT_NE(tool->screenTool(), nullptr);
        EXPECT_EQ(tool->confirmButton()->pos(), c.confirm);
        const int top = c.from.y();
        // With a label 20 high, a top of 21 puts it at 0, which still fits. A top of 10 would give
        // -11, so the label starts at the selection's own top instead.
        EXPECT_EQ(tool->rectTool()->y(), top - lh - 1 >= 0 ? top - lh - 1 : top);
        // The right click must only drop the selection, since the same tool serves the next case.
        mouse(tool, QEvent::MouseButtonPress, c.to + QPoint(30, 30), Qt::RightButton);
        mouse(tool, QEvent::MouseButtonRelease, c.to + QPoint(30, 30), Qt::RightButton);
        ASSERT_EQ(tool->screenTool(), nullptr) << "a right click drops the selection";
        ASSERT_FALSE(tool.isNull());
    }
}

TEST_F(CaptureDisplayTest, TheTopHandleMovesOnlyTheTopAndFlipsPastTheBottom) {
    drag(QPoint(100, 100), QPoint(300, 250));
    OEScreen* screen = tool->screenTool();
    ASSERT_NE(screen, nullptr);
    mouse(screen, QEvent::MouseMove, QPoint(100, 2));
    EXPECT_EQ(screen->direction(), OEScreen::UPPER);
    EXPECT_EQ(screen->cursor().shape(), Qt::SizeVerCursor);
    mouse(screen, QEvent::MouseButtonPress, QPoint(100, 2));
    // Positions are local to the selection, whose top is at 100, so 50 means 150 in the tool. The
    // bottom edge stays at 250, which leaves a height of 100.
    mouse(screen, QEvent::MouseMove, QPoint(100, 50));
    EXPECT_EQ(screen->geometry(), QRect(100, 150, 200, 100));
    // The selection has moved since the press, so the target is mapped from the tool's coordinates
    // afresh. Row 300 lies past the fixed edge at 250, which now becomes the top.
    mouse(screen, QEvent::MouseMove, screen->mapFromParent(QPoint(200, 300)));
    EXPECT_EQ(screen->geometry(), QRect(100, 250, 200, 50)) << "turned over below the old bottom";
    mouse(screen, QEvent::MouseButtonRelease, screen->mapFromParent(QPoint(200, 300)));

    // Hovering inside moves the whole selection.
    mouse(screen, QEvent::MouseMove, QPoint(100, 25));
    EXPECT_EQ(screen->direction(), OEScreen::NONE);
    mouse(screen, QEvent::MouseButtonPress, QPoint(100, 25));
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 45), QPointF(screen->mapToGlobal(QPoint(130, 45))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(screen, &move);
    // The cursor went from 100,25 to 130,45, so the selection shifts by 30,20 and keeps its size.
    EXPECT_EQ(screen->geometry(), QRect(130, 270, 200, 50));
    EXPECT_EQ(tool->rectTool()->y(), 270 - tool->rectTool()->height() - 1);
}

TEST_F(CaptureDisplayTest, MagnifierEnlargesAwayFromTheEdgesAndFlipsAtTheRightAndBottom) {
    OEAmplifier* amp = tool->amplifierTool();
    const int W = screenSize.width();
    const int H = screenSize.height();
    mouse(tool, QEvent::MouseMove, QPoint(150, 130));
    EXPECT_EQ(amp->pos(), QPoint(154, 156));
    QImage inside = amp->grab().toImage();
    const int ih = amp->imageHeight();
    const qreal r = inside.devicePixelRatio();
    // The grab is in device pixels, hence the factor r. The cursor is deep inside the red block,
    // so the enlarged picture is red near its corner.
    EXPECT_TRUE(near(inside.pixelColor(static_cast<int>(10 * r), static_cast<int>(10 * r)), kRed));

    mouse(tool, QEvent::MouseMove, QPoint(5, 300));  // over the red strip, but within 15 of the edge
    QImage edge = amp->grab().toImage();
    EXPECT_FALSE(near(edge.pixelColor(static_cast<int>(10 * r), static_cast<int>(10 * r)), kRed));
    EXPECT_GT(ih, 0);

    mouse(tool, QEvent::MouseMove, QPoint(W - 10, H - 10));
    // With no room right or below, the same gaps of 4 and 26 are kept on the other side of the
    // cursor, measured from the magnifier's far edges.
    EXPECT_EQ(amp->pos(), QPoint(W - 10 - amp->width() - 4, H - 10 - amp->height() - 26));
}

TEST_F(CaptureDisplayTest, ClickWithoutDragRightClickEscapeAndReturn) {
    QSignalSpy shots(tool.data(), &OEScreenshot::gotScreenshot);
    mouse(tool, QEvent::MouseButtonPress, QPoint(400, 400));
    mouse(tool, QEvent::MouseButtonRelease, QPoint(400, 400));
    EXPECT_EQ(tool->screenTool(), nullptr) << "a click draws nothing";
    ASSERT_FALSE(tool.isNull());
    QTest::keyClick(tool, Qt::Key_A);
    ASSERT_FALSE(tool.isNull());
    mouse(tool, QEvent::MouseButtonPress, QPoint(400, 400), Qt::RightButton);
    mouse(tool, QEvent::MouseButtonRelease, QPoint(400, 400), Qt::RightButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tool.isNull()) << "a right click with no selection closes";
    EXPECT_EQ(shots.size(), 0);

    // A new tool grabs the screen as it is made, so it must wait until the old overlay is gone or
    // it would capture that instead of the blocks.
    ASSERT_TRUE(QTest::qWaitFor(blocksOnScreen, SkyvaneTest::kWaitMs)) << "the closed overlay leaves the screen";
    tool = new OEScreenshot(nullptr);
    tool->show();
    // A spy listens to one object only, so each new tool needs its own.
    QSignalSpy escaped(tool.data(), &OEScreenshot::gotScreenshot);
    drag(QPoint(100, 100), QPoint(300, 250));
    QTest::keyClick(tool, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tool.isNull());
    EXPECT_EQ(escaped.size(), 0);

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        ASSERT_TRUE(QTest::qWaitFor(blocksOnScreen, SkyvaneTest::kWaitMs)) << "the closed overlay leaves the screen";
        tool = new OEScreenshot(nullptr);
        tool->show();
        QSignalSpy confirmed(tool.data(), &OEScreenshot::gotScreenshot);
        // This drag covers exactly the green block, so both the size and the centre colour of the
        // picture are known.
        drag(QPoint(200, 100), QPoint(300, 175));
        QTest::keyClick(tool, key);
        ASSERT_EQ(confirmed.size(), 1);
        const QImage picture = confirmed.first().first().value<QPixmap>().toImage();
        EXPECT_EQ(picture.size(), QSize(100 * kScale, 75 * kScale));
        EXPECT_TRUE(near(picture.pixelColor(50 * kScale, 37 * kScale), kGreen));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tool.isNull());
    }
}

}  // namespace

namespace VideoTest {
void pinGlDriverLibraries();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Qt reads this variable while the application object is constructed, so it has to be set
    // before that.
    if (kScale != 1) qputenv("QT_SCALE_FACTOR", QByteArray::number(kScale));
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    QApplication app(argc, argv);
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    const int rc = RUN_ALL_TESTS();
    // Listing runs no test environment: the GL driver is pinned here so its exit-time blocks stay nameable.
    VideoTest::pinGlDriverLibraries();
    return rc;
}
