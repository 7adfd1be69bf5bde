// Stickers: recoloured once through the picture's "main" group, sized by expanding to the picture's
// proportions, resized live by their four-handle box.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "BoardTestSupport.h"
#include "ClassroomWindow/Board/Bounding/BoardRectangularBoundingBox.h"
#include "ClassroomWindow/Board/Layer/BoardObjectLayer.h"
#include "ClassroomWindow/Board/Sticker/BoardStickerObject.h"

using BoardTest::BoardFixture;

namespace {

class BoardStickerTest : public BoardFixture {};

// The colour the sticker draws at a point of its own rectangle.
QColor drawnAt(Lyn::BoardStickerObject& sticker, const QPointF& point) {
    // The picture starts transparent and is as large as the sticker's rectangle, so a point the
    // sticker leaves bare reads back as transparent. The size has to be valid, so call this after
    // setSize.
    QImage image(sticker.rect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    sticker.draw(&painter);
    painter.end();
    return image.pixelColor(point.toPoint());
}

// The expected sizes keep the natural ratio and cover the asked size, so the larger of the two
// scales wins. The star, 100 x 95 asked for 200 x 100, has scales 2 and about 1.05 and becomes 200
// x 190; the heart, 60 x 50 asked for 60 x 100, has scales 1 and 2 and becomes 120 x 100.
TEST_F(BoardStickerTest, EachKindRecolouredAndSized) {
    const struct {
        Lyn::BoardStickerObject::StickerType type;
        QSizeF natural;
        QSizeF asked;
        QSizeF expected;
        QPointF inked;  // a point the colour covers, as a fraction of the size
    } cases[] = {
        {Lyn::BoardStickerObject::StickerStar, {100, 95}, {200, 100}, {200, 190}, {0.5, 0.5}},
        {Lyn::BoardStickerObject::StickerHeart, {60, 50}, {60, 100}, {120, 100}, {0.5, 0.5}},
        {Lyn::BoardStickerObject::StickerCloud, {187, 127}, {187, 127}, {187, 127}, {5.0 / 187, 84.0 / 127}},
    };
    auto view = BoardTest::activeBoard();
    for (const auto& c : cases) {
        auto* sticker = new Lyn::BoardStickerObject(c.type, QColor(Qt::red), view->getScene()->getObjectLayer());
        ASSERT_TRUE(sticker->hasImage()) << c.type;
        EXPECT_EQ(sticker->getType(), c.type);
        sticker->setSize(c.natural);
        EXPECT_EQ(sticker->getSize(), c.natural);
        sticker->setSize(c.asked);
        EXPECT_EQ(sticker->getSize(), c.expected) << c.type;
        EXPECT_EQ(sticker->rect(), QRectF(QPointF(0, 0), c.expected));
        // The star's point becomes (100, 95) in its 200 x 190 result, the cloud's (5, 84).
        const QPointF at(c.inked.x() * c.expected.width(), c.inked.y() * c.expected.height());
        EXPECT_EQ(drawnAt(*sticker, at), QColor(Qt::red)) << c.type;
        auto* box = qobject_cast<Lyn::BoardRectangularBoundingBox*>(sticker->getBoundingBox());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getControlPoints().size(), 4);
        EXPECT_EQ(box->getRect(), sticker->rect());                          // kept up to date by setSize
        // For the cloud only the colour differs from the first call, so the star and the heart are
        // what show that the type is kept.
        sticker->setStyle(Lyn::BoardStickerObject::StickerCloud, Qt::blue);  // fixed by the first call
        EXPECT_EQ(sticker->getColor(), QColor(Qt::red));
        EXPECT_EQ(sticker->getType(), c.type);
    }
}

TEST_F(BoardStickerTest, UnknownTypeHasNoImage) {
    Lyn::BoardStickerObject sticker(nullptr);
    sticker.setStyle(4, Qt::red);
    EXPECT_FALSE(sticker.hasImage());
    EXPECT_EQ(sticker.getType(), 4);
    // Without a picture there are no proportions to fit, and the size stays at the invalid (-1,
    // -1) of a default QSizeF.
    sticker.setSize(QSizeF(100, 100));
    EXPECT_EQ(sticker.rect().size(), QSizeF(-1, -1));
    // A first call that found no picture still uses up the one styling.
    sticker.setStyle(1, Qt::red);  // the same colour: still refused
    EXPECT_FALSE(sticker.hasImage());
}

TEST_F(BoardStickerTest, FollowsTheHandlesThenFitsAgain) {
    auto view = BoardTest::activeBoard();
    auto* sticker = new Lyn::BoardStickerObject(Lyn::BoardStickerObject::StickerStar, Qt::green,
                                                view->getScene()->getObjectLayer());
    sticker->setCreatorId(BoardTest::kOwnUid);
    sticker->setPos(400, 300);
    sticker->setSize(QSizeF(100, 95));
    sticker->setSelected(true);
    sticker->setFocus();
    Lyn::BoardBoundingBox* box = sticker->getBoundingBox();
    // The bottom right corner lies at (400 + 100, 300 + 95), so the press lands on that handle.
    BoardTest::sendMouse(box, QEvent::GraphicsSceneMousePress, QPointF(500, 395), view.get());
    ASSERT_TRUE(box->isAdjusting());
    // From the corner at (400, 300) the pointer spans 200 x 100, which the star's ratio expands to
    // 200 x 190.
    BoardTest::sendMouse(box, QEvent::GraphicsSceneMouseMove, QPointF(600, 400), view.get());
    auto* rectangular = qobject_cast<Lyn::BoardRectangularBoundingBox*>(box);
    EXPECT_EQ(sticker->rect().size(), rectangular->getRect().size());
    EXPECT_EQ(sticker->rect().size(), QSizeF(200, 190));
    BoardTest::sendMouse(box, QEvent::GraphicsSceneMouseRelease, QPointF(600, 400), view.get());
    sticker->setSize(QSizeF(50, 50));
    // At width 50 the star would be only 47.5 high, so the height decides and the width becomes
    // about 52.6.
    EXPECT_EQ(sticker->getSize(), QSizeF(100.0 / 95 * 50, 50));
}

}  // namespace
