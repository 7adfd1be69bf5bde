// The writing canvas at a device pixel ratio of 2: its image and pen are in device pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/NewWriting/Unit/BoardWritingCanvas.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"

using namespace BoardTest;

namespace {
class BoardWritingScaleTest : public BoardFixture {};
}  // namespace

TEST_F(BoardWritingScaleTest, CanvasHoldsTwiceThePixels) {
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 2.0);
    auto board = plainBoard(800, 600);
    Lyn::BoardWritingCanvas* canvas = board->getScene()->getWritingLayer()->getCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Lyn::BoardWritingCanvas::getScalingFactor(), 2);
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(QPointF(10, 10));
    canvas->handleMousePressEvent(&press);
    ASSERT_NE(canvas->getImage(), nullptr);
    EXPECT_EQ(canvas->getImage()->size(), QSize(1600, 1200));
    EXPECT_EQ(canvas->rect(), QRectF(0, 0, 800, 600));
    // The board-wide width 4 on an 800-wide view: 40 standard units are 800 / 19200 x 40 pixels, twice.
    canvas->setPenWidth(4);
    EXPECT_DOUBLE_EQ(canvas->getPen().widthF(), 40.0 * 800 / 19200 * 2);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication::setApplicationName("Skyvane");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
