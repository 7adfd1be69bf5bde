// The count badge offscreen: sizes and texts by count, its two shapes in pixels, the bounce and the
// keyboard slides.
#include <gtest/gtest.h>

#include <QPropertyAnimation>
#include <QTest>
#include <QWidget>

#include "MainWindow/Schedule/RoundCornerMark.h"
#include "TestWait.h"

using Lyn::RoundCornerMark;

TEST(RoundCornerMarkTest, CountsSizesAndTexts) {
    QWidget parent;
    RoundCornerMark mark(7, 7, &parent);
    parent.show();
    EXPECT_EQ(mark.objectName(), QStringLiteral("RoundCornerMark"));
    // Above 99 the text stays at 99 while the count goes on: 298 less 293 is 5.
    struct Step {
        int delta;
        int number;
        const char* text;
        QSize size;
        bool shown;
    } const steps[] = {
        {3, 3, "3", {18, 13}, true},      {7, 10, "10", {24, 15}, true},    {88, 98, "98", {24, 15}, true},
        {200, 298, "99", {24, 15}, true}, {-94, 204, "99", {24, 15}, true}, {-199, 5, "5", {18, 13}, true},
        {-5, 0, "0", {18, 13}, false},    {-3, 0, "0", {18, 13}, false},    {1, 1, "1", {18, 13}, true},
    };
    for (const Step& s : steps) {
        mark.incrNumber(s.delta);
        EXPECT_EQ(mark.number(), s.number) << s.delta;
        EXPECT_EQ(mark.text(), QString::fromLatin1(s.text)) << s.delta;
        EXPECT_EQ(mark.size(), s.size) << s.delta;
        EXPECT_EQ(mark.isVisible(), s.shown) << s.delta;
    }
    // A reset: the new total, whatever was counted before; none hides the badge.
    mark.setNumber(2);
    EXPECT_EQ(mark.text(), QStringLiteral("2"));
    EXPECT_EQ(mark.number(), 2);
    mark.setNumber(0);
    EXPECT_FALSE(mark.isVisible());
    mark.incrNumber(1);
    EXPECT_EQ(mark.text(), QStringLiteral("1"));
    mark.setNumber(-4);
    EXPECT_EQ(mark.number(), 0);
    EXPECT_FALSE(mark.isVisible());
}

TEST(RoundCornerMarkTest, CountsPastWhatItShows) {
    QWidget parent;
    RoundCornerMark mark(7, 7, &parent);
    parent.show();
    // 150 courses show as 99; one less is still more than the badge shows.
    mark.incrNumber(150);
    mark.incrNumber(-1);
    EXPECT_EQ(mark.text(), QStringLiteral("99"));
    EXPECT_EQ(mark.number(), 149);
    mark.incrNumber(-49);
    EXPECT_EQ(mark.text(), QStringLiteral("99"));
    mark.incrNumber(-2);
    EXPECT_EQ(mark.text(), QStringLiteral("98"));
    EXPECT_EQ(mark.number(), 98);
    EXPECT_TRUE(mark.isVisible());
}

TEST(RoundCornerMarkTest, EllipseAndRoundedRectangle) {
    const QColor red(255, 0, 0);
    for (int radius : {-1, 7}) {
        RoundCornerMark mark(radius, radius);
        mark.setColor(red);
        mark.setFixedSize(40, 30);
        const QImage image = mark.grab().toImage();
        // The corner pixel is outside both shapes; a point inside the rounded rectangle's corner region but
        // outside the ellipse tells the two apart; the centre is filled in both.
        EXPECT_NE(image.pixelColor(0, 0), red) << radius;
        EXPECT_EQ(image.pixelColor(20, 15), red) << radius;
        const QColor nearCorner = image.pixelColor(3, 3);
        if (radius > 0) {
            EXPECT_EQ(nearCorner, red);
        } else {
            EXPECT_NE(nearCorner, red);
        }
    }
}

TEST(RoundCornerMarkTest, OneBounceAtATime) {
    QWidget parent;
    parent.resize(200, 200);
    RoundCornerMark mark(7, 7, &parent);
    mark.move(50, 50);
    parent.show();
    const QColor before = mark.color();
    mark.startColorAni({50, 50}, {50, 30});
    EXPECT_TRUE(mark.isBouncing());
    mark.startColorAni({10, 10}, {10, 0});  // ignored
    const QList<QPropertyAnimation*> bounces = mark.findChildren<QPropertyAnimation*>();
    ASSERT_EQ(bounces.size(), 1);
    // Half-way through its own time the bounce is at its peak; from there it runs on to its end.
    bounces[0]->setCurrentTime(RoundCornerMark::kBounceMs / 2);
    EXPECT_LT(mark.y(), 50);
    EXPECT_EQ(mark.x(), 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mark.isBouncing(); }, SkyvaneTest::kWaitMs));
    EXPECT_EQ(mark.pos(), QPoint(50, 50));
    EXPECT_NE(mark.color(), before);
    EXPECT_EQ(mark.color().alpha(), 255);
}

TEST(RoundCornerMarkTest, KeyReleasesSlideTheBadge) {
    QWidget parent;
    parent.resize(100, 60);
    RoundCornerMark mark(7, 7, &parent);
    mark.incrNumber(1);
    mark.move(50, 10);
    parent.show();
    const auto release = [&](int key, QPoint expected) {
        QTest::keyRelease(&mark, static_cast<Qt::Key>(key));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mark.isSliding(); }, SkyvaneTest::kWaitMs));
        EXPECT_EQ(mark.pos(), expected) << key;
    };
    release(Qt::Key_Left, {30, 10});
    release(Qt::Key_Left, {10, 10});
    release(Qt::Key_Left, {0, 10});
    release(Qt::Key_Up, {0, 0});
    release(Qt::Key_Enter, {0, 0});  // Enter is not Return
    release(Qt::Key_Return, {50, 10});
    // Right and down stay inside the parent (100 - 18, 60 - 13).
    for (int i = 0; i < 3; ++i) release(Qt::Key_Right, {std::min(82, 70 + 20 * i), 10});
    for (int i = 0; i < 3; ++i) release(Qt::Key_Down, {82, std::min(47, 30 + 20 * i)});
    // A press alone moves nothing: a move starts its slide while the key event is handled.
    QTest::keyPress(&mark, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_FALSE(mark.isSliding());
    EXPECT_EQ(mark.pos(), QPoint(82, 47));
}
