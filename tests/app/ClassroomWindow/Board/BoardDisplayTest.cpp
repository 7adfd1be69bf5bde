// A scrolled board on a real display: items on every layer, the remote pointer, the local pen, two
// remote writers and a rubber band, saved as board-display/board.png for a person to look at. The
// assertions check the stacking and where the indicators landed.
#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>
#include <QTest>
#include <cmath>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Indicator/BoardMouseIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardPenIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardSelectionIndicator.h"
#include "ClassroomWindow/Board/Indicator/BoardWritingIndicator.h"
#include "ClassroomWindow/Board/Layer/BoardBoundingLayer.h"
#include "ClassroomWindow/Board/Layer/BoardIndicatorLayer.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/New/BoardMultimediaLayer.h"
#include "ClassroomWindow/Board/Object/Writing/BoardWritingLayer.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "TestPaths.h"

using BoardTest::BoardFixture;
using BoardTest::CountingItem;
using BoardTest::Role;

namespace VideoTest {
// The X connection loads the GL driver; it must stay mapped for the leak check's suppressions.
void pinGlDriverLibraries();
}  // namespace VideoTest

namespace {

// A freehand-looking stroke in layer units.
class Squiggle : public Lyn::BoardLayerObject {
public:
    Squiggle(Lyn::BoardLayer* layer, const QColor& color) : Lyn::BoardLayerObject(false, layer), m_color(color) {
        m_path.moveTo(0, 60);
        for (int x = 0; x <= 600; x += 10) m_path.lineTo(x, 60 + 45 * std::sin(x / 45.0));
    }
    QRectF rect() const override { return m_path.boundingRect().adjusted(-8, -8, 8, 8); }
    void draw(QPainter* painter) override {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(m_color, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(m_path);
    }

private:
    QPainterPath m_path;
    QColor m_color;
};

class BoardDisplayTest : public BoardFixture {
protected:
    void TearDown() override {
        VideoTest::pinGlDriverLibraries();
        BoardFixture::TearDown();
    }
};

TEST_F(BoardDisplayTest, ScrolledBoardWithEveryLayer) {
    using BoardTest::member;
    setRemoteMembers(
        {{801, member(801, Role::Student, "李同学")}, {802, member(802, Role::Student, "Alexandra Jones")}});
    BoardTest::TestBoardView view(720, 4);
    view.setPageDetail(4, 16.0 / 9);
    view.resize(1280, 720);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Lyn::BoardScene* scene = view.getScene();
    // Page 1 starts at layer y 1080 (scene y 720).
    const double page = 1080;

    auto* picture = new CountingItem(false, scene->getObjectLayer(), QRectF(0, 0, 520, 320));
    picture->fill = QColor(0x33, 0x81, 0xFF, 90);
    picture->setPos(180, page + 200);
    auto* stroke = new Squiggle(scene->getWritingLayer(), QColor("#EC3450"));
    stroke->setPos(260, page + 300);  // over the picture: strokes lie above objects
    auto* media = new CountingItem(false, scene->getMultimediaLayer(), QRectF(0, 0, 420, 240));
    media->fill = QColor(0x1D, 0x1E, 0x20, 200);
    media->setPos(1100, page + 260);

    view.setVerticalScrollBarPosition(720 - 120);
    ASSERT_EQ(view.getVerticalScrollBarPosition(), 600);

    // The local pen, given in viewport coordinates like the canvas's samples.
    const Lyn::PenEvent pen(Lyn::PenEvent::PenHovering, QPointF(880, 470), QPointF(900, 480));
    view.handlePenEvent(&pen);
    EXPECT_EQ(scene->getPenIndicator()->pos(), QPointF(900, 1080));

    auto* first = new Lyn::BoardWritingIndicator(801, scene->getIndicatorLayer());
    first->refresh(Lyn::BoardColorGreen, QPointF(620, 780));
    auto* second = new Lyn::BoardWritingIndicator(802, scene->getIndicatorLayer());
    second->refresh(Lyn::BoardColorPurple, QPointF(1000, 900));
    EXPECT_EQ(second->getName(), QStringLiteral("Alexandra ..."));

    Lyn::BoardMouseIndicator* pointer = scene->getMouseIndicator();
    pointer->setPos(pointer->transformToScaled(QPointF(300, 1150)));
    pointer->show();

    Lyn::BoardSelectionIndicator* band = scene->getBoundingLayer()->createAdjustSelection();
    QGraphicsSceneMouseEvent drag(QEvent::GraphicsSceneMouseMove);
    drag.setButtonDownScenePos(Qt::LeftButton, QPointF(700, 640));
    drag.setScenePos(QPointF(1120, 900));
    band->handleMouseMoveEvent(&drag);
    EXPECT_TRUE(media->isSelected());
    EXPECT_FALSE(picture->isSelected());

    // The stroke covers the picture where both lie.
    const QPoint strokePoint = view.mapFromScene(stroke->mapToScene(QPointF(0, 60)));
    const auto strokeOnTop = [](const QColor& c) { return c.red() > 180 && c.blue() < 150; };
    const QImage shot = grabWhen(&view, [&](const QImage& i) { return strokeOnTop(i.pixelColor(strokePoint)); });
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/board-display");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/board.png")));
    EXPECT_EQ(shot.size(), QSize(1280, 720));
    const QColor onStroke = shot.pixelColor(strokePoint);
    EXPECT_GT(onStroke.red(), 180) << onStroke.name().toStdString();
    EXPECT_LT(onStroke.blue(), 150) << onStroke.name().toStdString();
}

}  // namespace
