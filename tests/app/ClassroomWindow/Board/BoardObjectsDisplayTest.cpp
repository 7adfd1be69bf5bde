// The board's objects on a real display: every shape kind solid and dashed, arrows of each width, open
// and closed polylines, a Chinese text box, the three stickers and a selected sticker showing its
// handles and tool bar, saved as board-display/objects.png for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QTest>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Bounding/BoardBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Object/Dynamic/Text/BoardTextObject.h"
#include "ClassroomWindow/Board/Shape/BoardArrowShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardPolylineShapeObject.h"
#include "ClassroomWindow/Board/Shape/BoardShapeFactory.h"
#include "ClassroomWindow/Board/Standard/BoardToolBar.h"
#include "ClassroomWindow/Board/Sticker/BoardStickerObject.h"
#include "TestPaths.h"

using BoardTest::BoardFixture;

namespace VideoTest {
// The X connection loads the GL driver; it must stay mapped for the leak check's suppressions.
void pinGlDriverLibraries();
}  // namespace VideoTest

namespace {

// Paints one board with the object kinds laid out side by side, then selects a sticker, saves a
// picture and checks one pixel of it. Shapes are made through the shape factory, whose static
// settings are read at creation, while polylines, text and stickers are built directly on the
// object layer. The window has to be exposed and active before the selection and focus steps.
// Positions are in layer units, 1920 x 1080 for the one page, and the pixel check maps back to
// view pixels.
class BoardObjectsDisplayTest : public BoardFixture {
protected:
    // The style sheet belongs to the application and the factory settings are static, so both
    // would leak into later tests of the same process. This also runs when an ASSERT ends the test
    // early.
    void TearDown() override {
        qApp->setStyleSheet(QString());
        Lyn::BoardShapeFactory::reset();
        VideoTest::pinGlDriverLibraries();
        BoardFixture::TearDown();
    }
};

TEST_F(BoardObjectsDisplayTest, EveryObjectKind) {
    QFile skin(SkyvaneTest::sourceDir() + QStringLiteral("/app/resources/skin.css"));
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    BoardTest::TestBoardView view(720, 1);
    view.setPageDetail(1, 16.0 / 9);
    view.resize(1280, 720);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    // Keyboard focus reaches an item when its window is active, and the bounding box is later
    // expected to be focused.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    Lyn::BoardScene* scene = view.getScene();
    scene->setAction(Lyn::ActionSelect);
    Lyn::BoardObjectLayer* layer = scene->getObjectLayer();
    const QColor colors[] = {QColor("#FF1919"), QColor("#3381FF"), QColor("#48BD32"), QColor("#9B4DFF")};

    // Rows of box shapes: solid of width 4, then dashed of width 8.
    for (int row = 0; row < 2; ++row) {
        for (int kind = Lyn::BoardShapeCircle; kind <= Lyn::BoardShapeDiamond; ++kind) {
            Lyn::BoardShapeFactory::shape = kind;
            Lyn::BoardShapeFactory::width = row == 0 ? 4 : 8;
            Lyn::BoardShapeFactory::style = row == 0 ? 1 : 2;
            // The kind's distance from the circle indexes the colours, so the kinds up to the
            // diamond must have consecutive values and number no more than the four colours.
            Lyn::BoardShapeFactory::color = colors[kind - Lyn::BoardShapeCircle];
            Lyn::BoardShapeObject* shape = Lyn::BoardShapeFactory::createShape(layer);
            shape->setCreatorId(BoardTest::kOwnUid);
            // Columns are 260 apart and shapes 200 wide, leaving gaps of 60. The second shape of
            // the second row runs from (320, 310) to (520, 490).
            const double x = 60 + (kind - Lyn::BoardShapeCircle) * 260;
            const double y = 60 + row * 250;
            shape->setPoints({{x, y}, {x + 200, y + 180}});
        }
    }
    // Lines and arrows of every width, solid and dashed.
    const int widths[] = {2, 4, 8, 14};
    for (int i = 0; i < 4; ++i) {
        Lyn::BoardShapeFactory::shape = Lyn::BoardShapeArrow;
        Lyn::BoardShapeFactory::width = widths[i];
        Lyn::BoardShapeFactory::style = i % 2 ? 2 : 1;
        Lyn::BoardShapeFactory::color = colors[i];
        Lyn::BoardShapeObject* arrow = Lyn::BoardShapeFactory::createShape(layer);
        // Each arrow runs up and to the right; for i = 1 it goes from (230, 820) to (370, 600),
        // below the two rows of shapes, which end at y 490.
        arrow->setPoints({{60.0 + i * 170, 820}, {200.0 + i * 170, 600}});
    }
    Lyn::BoardShapeFactory::shape = Lyn::BoardShapeLine;
    Lyn::BoardShapeFactory::width = 8;
    Lyn::BoardShapeFactory::style = 2;
    Lyn::BoardShapeFactory::color = QColor("#333333");
    Lyn::BoardShapeFactory::createShape(layer)->setPoints({{60, 900}, {700, 1000}});
    auto* closed = new Lyn::BoardPolylineShapeObject(true, layer);
    // The factory is not involved here, so width, style and colour are given explicitly, in that
    // order; style 1 is solid and 2 dashed.
    closed->setBorderProperties(4, 1, QColor("#FF8A00"));
    // The first point is not repeated at the end: closing the outline is left to the flag given to
    // the constructor.
    closed->setPoints({{760, 620}, {900, 600}, {960, 720}, {860, 820}, {740, 760}});
    auto* open = new Lyn::BoardPolylineShapeObject(false, layer);
    open->setBorderProperties(4, 2, QColor("#3381FF"));
    open->setPoints({{760, 880}, {840, 960}, {920, 880}, {1000, 960}, {1080, 880}});

    auto* text = new Lyn::BoardTextObject(false, layer);
    text->setCreatorId(BoardTest::kOwnUid);
    text->setFontSize(40);
    text->setColor(QColor("#333333"));
    text->setText(QStringLiteral("白板文字 Board text"));
    text->setPosition(QPointF(1140, 80));

    const Lyn::BoardStickerObject::StickerType kinds[] = {Lyn::BoardStickerObject::StickerStar,
                                                          Lyn::BoardStickerObject::StickerHeart,
                                                          Lyn::BoardStickerObject::StickerCloud};
    Lyn::BoardStickerObject* selected = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* sticker = new Lyn::BoardStickerObject(kinds[i], colors[i], layer);
        sticker->setCreatorId(BoardTest::kOwnUid);
        sticker->setPos(1160 + i * 240, 300);
        // setSize is given the size multiplied by the layer's scale, whereas setPos takes layer
        // units. At a scale of 2/3, 180 x 150 becomes 120 x 100.
        sticker->setSize(view.getScene()->getObjectLayer()->transformFromScaled(QSizeF(180, 150)));
        selected = sticker;
    }
    ASSERT_NE(selected, nullptr);
    // The loop leaves the last sticker, the cloud, in this pointer. It moves from (1640, 300) to a
    // free area where its handles and tool bar overlap nothing else in the row.
    selected->setPos(1260, 600);
    selected->addToolButton({QStringLiteral("RotateButton"), QStringLiteral("rotate"), []() {}});
    selected->setSelected(true);
    selected->setFocus();
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    // The release goes straight to the sticker without a press or a pointer position; the tool bar
    // is expected to exist once it has been handled.
    scene->sendEvent(selected, &release);
    ASSERT_NE(selected->getToolBar(), nullptr);
    EXPECT_TRUE(selected->getBoundingBox()->isVisible());
    EXPECT_TRUE(selected->getBoundingBox()->isFocused());

    // The selected sticker's bottom-right handle is drawn white with a grey frame.
    const QPoint corner = view.mapFromScene(selected->mapToScene(selected->rect().bottomRight()));
    const QImage shot = grabWhen(&view, [&](const QImage& i) { return i.pixelColor(corner) == QColor(Qt::white); });
    const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/board-display");
    ASSERT_TRUE(QDir().mkpath(dir));
    // Saving comes before the colour check, so the picture is on disk even when that check fails.
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/objects.png")));
    const QColor handle = shot.pixelColor(corner);
    EXPECT_EQ(handle, QColor(Qt::white)) << handle.name().toStdString();
}

}  // namespace
