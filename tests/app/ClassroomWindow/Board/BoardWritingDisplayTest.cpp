// Writing on real windows: a mouse stroke and a pen stroke on a 1280 x 720 scrolling board, relayed
// to a 1000 x 700 board, both saved as board-display/writing-a.png and writing-b.png for a person to
// look at. The assertions check that the ink lies where it was drawn on both.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cmath>

#include "BoardRelay.h"
#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/Color/BoardColor.h"
#include "ClassroomWindow/Board/Global/BoardGlobalData.h"
#include "ClassroomWindow/Board/Indicator/BoardWritingIndicator.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "TestPaths.h"
#include "TestWait.h"

using namespace BoardTest;

namespace VideoTest {
// Declared here without a header, so the signature must match the definition the test is linked
// with.
void pinGlDriverLibraries();
}  // namespace VideoTest

namespace {

class BoardWritingDisplayTest : public BoardFixture {
protected:
    void TearDown() override {
        // Comes before the fixture's own teardown, so the call has taken effect by the time that
        // runs.
        VideoTest::pinGlDriverLibraries();
        BoardFixture::TearDown();
    }
};

// Looks at the 7 x 7 pixels around the point, which absorbs rounding and soft edges. One channel
// below 200 is enough: pure red counts through its green and blue. Keep points at least 3 pixels
// inside the image, as a pixel outside it reads as an invalid colour with channels of 0, which
// counts as ink.
bool inked(const QImage& image, const QPoint& at) {
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.red() < 200 || c.green() < 200 || c.blue() < 200) return true;
        }
    }
    return false;
}

// Whether a pen of a writer shows on the board (it hides a while after the writing stopped).
bool writersPenShown(QGraphicsView* board) {
    // Takes the items of the whole scene, so a pen outside the visible part counts too.
    const QList<QGraphicsItem*> items = board->scene()->items();
    return std::any_of(items.begin(), items.end(), [](QGraphicsItem* item) {
        return item->isVisible() && dynamic_cast<Lyn::BoardWritingIndicator*>(item) != nullptr;
    });
}

}  // namespace

TEST_F(BoardWritingDisplayTest, StrokesShowWhereTheyWereDrawn) {
    auto a = plainBoard(1280, 720);
    auto b = plainBoard(1000, 700);
    // Placed to the right of the 1280 wide first board, so the windows do not overlap.
    b->move(1300, 0);
    BoardRelay relay;
    relay.link(a.get(), {b.get()});
    BoardRelay::useLocalSize(a.get());
    Lyn::BoardGlobalData::getInstance()->setWritingColor(Lyn::castToColor(Lyn::BoardColorRed));
    Lyn::BoardGlobalData::getInstance()->setWritingWidth(8);
    a->setAction(Lyn::ActionWriting);
    QList<QPointF> wave;
    // Stays between y 120 and 280, and the pen stroke below between 440 and 560, so neither can
    // supply the other's ink.
    for (int x = 100; x <= 1100; x += 20) wave << QPointF(x, 200 + 80 * std::sin(x / 90.0));
    viewStroke(a.get(), wave);
    Lyn::BoardGlobalData::getInstance()->setWritingColor(Lyn::castToColor(Lyn::BoardColorBlue));
    a->handlePenEvent(std::make_unique<Lyn::PenEvent>(Lyn::PenEvent::PenDown, QPointF(), QPointF()).get());
    // 32 segments, each starting where the last one ended. The size is set again for every sample
    // because the linked board has another one.
    for (int x = 200; x < 1000; x += 25) {
        const QPointF p1(x, 500 + 60 * std::cos(x / 70.0));
        const QPointF p2(x + 25, 500 + 60 * std::cos((x + 25) / 70.0));
        BoardRelay::useLocalSize(a.get());
        a->handlePenEvent(std::make_unique<Lyn::PenEvent>(Lyn::PenEvent::PenWriting, p1, p2, 200, 1.5).get());
    }
    a->handlePenEvent(std::make_unique<Lyn::PenEvent>(Lyn::PenEvent::PenUp, QPointF(), QPointF()).get());
    // The writers' pens hide again (for the pictures), and the ink has reached both boards.
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return !writersPenShown(a.get()) && !writersPenShown(b.get()); }));
    // Both x values are sampled points of their strokes: 460 = 100 + 18 x 20 and 600 = 200 + 16 x
    // 25.
    const QPointF onWave(460, 200 + 80 * std::sin(460 / 90.0));
    const QPointF onPen(600, 500 + 60 * std::cos(600 / 70.0));
    // Each axis has its own factor, as the boards differ in proportions: the wave's point, about
    // (460, 126), lands at (359, 123).
    const auto scaledToB = [](const QPointF& p) { return QPointF(p.x() * 1000 / 1280, p.y() * 700 / 720).toPoint(); };
    const QImage shotA =
        grabWhen(a.get(), [&](const QImage& i) { return inked(i, onWave.toPoint()) && inked(i, onPen.toPoint()); });
    const QImage shotB =
        grabWhen(b.get(), [&](const QImage& i) { return inked(i, scaledToB(onWave)) && inked(i, scaledToB(onPen)); });
    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/board-display");
    QDir().mkpath(dir);
    // Saved before the ink is asserted, so a failing run leaves its pictures too.
    ASSERT_TRUE(shotA.save(dir + QStringLiteral("/writing-a.png")));
    ASSERT_TRUE(shotB.save(dir + QStringLiteral("/writing-b.png")));
    EXPECT_TRUE(inked(shotA, onWave.toPoint()));
    EXPECT_TRUE(inked(shotB, scaledToB(onWave)));
    EXPECT_TRUE(inked(shotA, onPen.toPoint()));
    EXPECT_TRUE(inked(shotB, scaledToB(onPen)));
    // Well below both strokes; a picture that is dark all over would fail here.
    EXPECT_FALSE(inked(shotA, QPoint(640, 650)));
}

TEST_F(BoardWritingDisplayTest, LiveStrokeShowsOnTheCanvasBeforeRelease) {
    auto board = plainBoard(1280, 720);
    Lyn::BoardGlobalData::getInstance()->setWritingColor(Lyn::castToColor(Lyn::BoardColorGreen));
    Lyn::BoardGlobalData::getInstance()->setWritingWidth(8);
    board->setAction(Lyn::ActionWriting);
    viewMouse(board.get(), QEvent::MouseButtonPress, QPointF(100, 300));
    // The remainder is 0 or 20 in turn, so the line zigzags between y 300 and 320.
    for (int x = 120; x <= 900; x += 20) viewMouse(board.get(), QEvent::MouseMove, QPointF(x, 300 + (x % 40)));
    // Repainted piece by piece, as the moves asked for.
    const QImage shot = grabWhen(board.get(), [](const QImage& i) { return inked(i, QPoint(500, 300 + 10)); });
    const QString dir = QStringLiteral(SKYVANE_TEST_BINARY_DIR) + QStringLiteral("/board-display");
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/writing-live.png")));
    EXPECT_TRUE(inked(shot, QPoint(500, 300 + 10)));
    EXPECT_FALSE(inked(shot, QPoint(500, 500)));
    // Ends the stroke before the board is destroyed.
    viewMouse(board.get(), QEvent::MouseButtonRelease, QPointF(900, 300));
}
