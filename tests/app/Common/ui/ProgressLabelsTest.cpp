/*
 * Tests segmented and animated progress bars and clickable, movie and rounded image labels through
 * what they draw, emit or cache. The bar tests record the rectangles handed to DrawBar or count
 * paint events, while the label tests send events and read back a signal count, a movie state or a
 * pixmap. Pictures are loaded and scaled in the background, so the image tests wait for a colour
 * to appear before they look closer. Those tests also share the process-wide pixmap cache and
 * thread pool, which their fixture empties before and waits for after each test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMovie>
#include <QPixmapCache>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <limits>

#include "Common/ImageScalingTask.h"
#include "Common/ui/AnimatedProgressBar.h"
#include "Common/ui/ClickableLabel.h"
#include "Common/ui/CustomProgressBar.h"
#include "Common/ui/MovieLabel.h"
#include "Common/ui/RoundImgLabel.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UiTestSupport.h"

namespace {

// Records the segments instead of relying on pixels.
class RecordingBar : public Lyn::CustomProgressBar {
public:
    // Assigned in the body because the member belongs to the base class and can't be named in this
    // initializer list.
    explicit RecordingBar(int startOffset = 0) { m_startOffset = startOffset; }
    // Sorts segments by colour alone: whatever isn't drawn in barColor() counts as background, so
    // the two colours have to differ. The base is still called, so the normal drawing code runs
    // too.
    void DrawBar(QPainter& painter, const QRect& rect, const QColor& color) override {
        (color == barColor() ? lit : back).append(rect);
        CustomProgressBar::DrawBar(painter, rect, color);
    }
    // Paints synchronously into a throwaway image, so the bar needn't be shown. Clearing first
    // makes the lists describe this one paint.
    void paintNow() {
        lit.clear();
        back.clear();
        QImage image(size(), QImage::Format_ARGB32);
        render(&image);
    }
    QList<QRect> lit;
    QList<QRect> back;
};

TEST(CustomProgressBarTest, SegmentsFollowValueRangeAndDirection) {
    struct Case {
        int minimum, maximum, value;
        Lyn::CustomProgressBar::Direction direction;
        int lit, back;
        // The first lit segment, or the first background one if none is lit; unset when nothing is
        // drawn.
        QRect first;
    };
    using D = Lyn::CustomProgressBar;
    // The bar is 100 by 20 and its segments are 6 long with a gap of 4, so 10 fit across and 2 fit
    // upright. 35 of 100 lights 3.5 segments, cut to 3. From the right the first one starts at 100
    // - 6 = 94, from the bottom at 20 - 6 = 14. The range from -2147483647 to 2147483647 is longer
    // than an int can hold, so its length needs wider arithmetic. An empty range draws neither lit
    // nor background segments.
    const Case cases[] = {
        {0, 100, 35, D::LeftToRight, 3, 7, QRect(0, 0, 6, 20)},
        {0, 100, 100, D::RightToLeft, 10, 0, QRect(94, 0, 6, 20)},
        // Outside the range: all or none lit, never more segments than fit.
        {0, 100, 150, D::LeftToRight, 10, 0, QRect(0, 0, 6, 20)},
        {0, 100, -10, D::LeftToRight, 0, 10, QRect(0, 0, 6, 20)},
        {0, 100, 10000000, D::LeftToRight, 10, 0, QRect(0, 0, 6, 20)},
        {0, 100, std::numeric_limits<int>::min(), D::RightToLeft, 0, 10, QRect(94, 0, 6, 20)},
        {-2147483647, 2147483647, 2147483647, D::LeftToRight, 10, 0, QRect(0, 0, 6, 20)},
        {100, 100, 50, D::LeftToRight, 0, 0, QRect()},
        {-10, 0, -5, D::LeftToRight, 5, 5, QRect(0, 0, 6, 20)},  // a range ending at 0 divides by its length
        {0, 100, 50, D::BottomToTop, 1, 1, QRect(0, 14, 100, 6)},
        {0, 100, 50, D::TopToBottom, 1, 1, QRect(0, 0, 100, 6)},
    };
    for (const Case& c : cases) {
        RecordingBar bar;
        bar.resize(100, 20);
        bar.SetRange(c.minimum, c.maximum);
        bar.SetDirection(c.direction);
        bar.SetValue(c.value);
        bar.paintNow();
        EXPECT_EQ(bar.lit.size(), c.lit) << c.minimum << ".." << c.maximum << " @" << c.value;
        EXPECT_EQ(bar.back.size(), c.back) << c.minimum << ".." << c.maximum << " @" << c.value;
        // Lit segments come first in the joined list, so its head is the segment at the bar's
        // starting end whether or not anything is lit.
        const QList<QRect> all = bar.lit + bar.back;
        if (!all.isEmpty()) {
            EXPECT_EQ(all.first(), c.first);
        }
    }
}

// A wild value costs no more than a full bar: the lit count is the segment count at most.
TEST(CustomProgressBarTest, LitCountIsClampedToTheSegments) {
    RecordingBar bar;
    bar.resize(100, 20);
    bar.SetValue(10000000);
    // Asked before any painting: the limit is in the count itself, not just in the drawing.
    EXPECT_EQ(bar.litCount(), bar.segmentCount());
    bar.paintNow();
    EXPECT_EQ(bar.lit.size(), 10);
    bar.SetValue(-10000000);
    EXPECT_EQ(bar.litCount(), 0);
}

TEST(CustomProgressBarTest, StartOffsetMovesOnlyLeftToRight) {
    RecordingBar bar(3);
    bar.resize(100, 20);
    bar.SetValue(50);
    bar.paintNow();
    ASSERT_FALSE(bar.lit.isEmpty());
    EXPECT_EQ(bar.lit.first().left(), 3);
    // One step further: 3 + 6 + 4 = 13.
    EXPECT_EQ(bar.lit.at(1).left(), 13);
    bar.SetDirection(Lyn::CustomProgressBar::RightToLeft);
    bar.paintNow();
    // 100 - 6 = 94, the same place as without an offset.
    EXPECT_EQ(bar.lit.first().left(), 94);
    // A segment length of 0 has to end in an empty paint, with neither lit nor background
    // segments.
    bar.SetBarLength(0);
    bar.paintNow();
    EXPECT_TRUE(bar.lit.isEmpty() && bar.back.isEmpty());
}

// Counts the paints a shown widget gets.
template <class Base>
class PaintCounting : public Base {
public:
    using Base::Base;
    int paints = 0;

protected:
    // Qt may merge several update requests into one paint, so the tests compare this count with an
    // earlier value and expect no exact total.
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        Base::paintEvent(event);
    }
};

// Level meters are polled several times a second with mostly the same level: a repeated level repaints
// nothing (a neighbour's repaint in the same window shows the window was painted meanwhile), a new one
// repaints the meter.
TEST(CustomProgressBarTest, OnlyAChangedValueRepaints) {
    QWidget window;
    window.resize(200, 40);
    auto* bar = new PaintCounting<Lyn::CustomProgressBar>(&window);
    bar->setGeometry(0, 0, 100, 20);
    auto* neighbour = new PaintCounting<QWidget>(&window);
    // The two widgets lie side by side without overlapping, so repainting the neighbour doesn't
    // drag the bar along.
    neighbour->setGeometry(100, 0, 100, 20);
    bar->SetValue(40);
    window.show();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return bar->paints > 0 && neighbour->paints > 0; }));
    // Taken after the first paint of both widgets; showing the window would otherwise be mistaken
    // for a repaint caused by the value.
    const int shown = bar->paints;

    bar->SetValue(40);
    const int before = neighbour->paints;
    // Asked for after the repeated SetValue. Once the neighbour has been painted, a repaint
    // requested by the bar would have been carried out as well, so an unchanged count means there
    // was none.
    neighbour->update();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return neighbour->paints > before; }));
    EXPECT_EQ(bar->paints, shown);
    EXPECT_EQ(bar->value(), 40);

    bar->SetValue(70);
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return bar->paints > shown; }));
    EXPECT_EQ(bar->value(), 70);
}

TEST(AnimatedProgressBarTest, ValueSlidesToTheNewValue) {
    Lyn::AnimatedProgressBar bar;
    EXPECT_FALSE(bar.isTextVisible());
    bar.setValue(50);
    EXPECT_EQ(bar.animation()->duration(), 300);
    EXPECT_EQ(bar.animation()->endValue().toInt(), 50);
    // The value has to arrive before the next call, because a slide starts from the value the bar
    // has at that moment; an interrupted one would start somewhere below 50.
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return bar.value() == 50; }));
    bar.setValue(20);
    EXPECT_EQ(bar.animation()->startValue().toInt(), 50);
}

TEST(ClickableLabelTest, OnlyLeftReleasesClick) {
    Lyn::ClickableLabel label;
    label.resize(50, 20);
    QSignalSpy clicked(&label, &Lyn::ClickableLabel::clicked);
    UiTest::release(&label, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    // Well outside the 50 by 20 label and without a press before it, yet it counts: the button
    // decides, not the position.
    UiTest::release(&label, QPoint(500, 500), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(MovieLabelTest, PlaysOnlyWhileVisible) {
    const QString gif = SkyvaneTest::sourceDir() + QStringLiteral("/tests/app/Common/ui/data/two_frames.gif");
    // One movie serves both labels. It's declared before them and so outlives them.
    QMovie movie(gif);
    ASSERT_TRUE(movie.isValid());
    Lyn::MovieLabel automatic;
    automatic.setMovie(&movie);
    automatic.show();
    EXPECT_EQ(movie.state(), QMovie::Running);
    automatic.hide();
    EXPECT_EQ(movie.state(), QMovie::NotRunning);
    Lyn::MovieLabel manual;
    manual.setMovie(&movie);
    // Set before show, since showing is what starts the movie otherwise.
    manual.setAutoStartDisabled();
    manual.show();
    EXPECT_EQ(movie.state(), QMovie::NotRunning);
    manual.startMovie();
    EXPECT_EQ(movie.state(), QMovie::Running);
    // Hiding stops even a movie that was started by hand.
    manual.hide();
    EXPECT_EQ(movie.state(), QMovie::NotRunning);
}

// Supplies single-colour pictures in a temporary directory and a check of what a label shows.
class RoundImgLabelTest : public ::testing::Test {
protected:
    // The cache outlives a test, so it's emptied to make sure a hit comes from what the test
    // itself loaded.
    void SetUp() override { QPixmapCache::clear(); }
    // Work still in the pool may be reading a picture, and the directory is deleted right after
    // this.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    QString writePicture(const QString& name, const QColor& color) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    // Looks at the centre pixel, which rounded corners and a thin border don't reach. QColor built
    // from a pixel value ignores alpha, so this compares colour and not opacity. A label without a
    // pixmap shows nothing.
    static bool shows(const Lyn::RoundImgLabel& label, const QColor& color) {
        const QPixmap pixmap = label.pixmap(Qt::ReturnByValue);
        if (pixmap.isNull()) return false;
        const QImage image = pixmap.toImage();
        return QColor(image.pixel(image.width() / 2, image.height() / 2)) == color;
    }

    QTemporaryDir dir;
};

TEST_F(RoundImgLabelTest, EqualLabelsShareOneCacheEntry) {
    const QString path = writePicture(QStringLiteral("头像.png"), Qt::red);
    Lyn::RoundImgLabel first;
    first.resize(60, 60);
    EXPECT_EQ(first.objectName(), QStringLiteral("RoundImgLabel"));
    first.SetImgPath(path);
    // The key joins the path with twice the label's size, 60 becoming 120, so labels of different
    // sizes get entries of their own.
    EXPECT_EQ(first.currentKey(), path + QStringLiteral("_120_120"));
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return shows(first, Qt::red); }));
    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find(first.currentKey(), &cached));
    Lyn::RoundImgLabel second;
    second.resize(60, 60);
    second.SetImgPath(path);  // painted at once from the cache
    // No waiting here: no events are handled between SetImgPath and this check, so the picture
    // can't be a result delivered later.
    EXPECT_TRUE(shows(second, Qt::red));
    EXPECT_EQ(second.pixmap(Qt::ReturnByValue).size(), QSize(120, 120));
}

TEST_F(RoundImgLabelTest, EmptyPathChangesNothing) {
    Lyn::RoundImgLabel label;
    label.resize(60, 60);
    label.SetImgPath(QString());
    EXPECT_TRUE(label.currentKey().isEmpty());
}

TEST_F(RoundImgLabelTest, CutsAnEllipseOrARoundedRectangle) {
    const QString path = writePicture(QStringLiteral("a.png"), Qt::blue);
    Lyn::RoundImgLabel label;
    label.resize(60, 60);
    // A radius of half the side turns the rounded rectangle into a circle. In the 120 by 120
    // pixmap, (2,2) is about 82 from the centre and outside the radius of 60, while (60,1) is
    // about 59 away and inside.
    label.setRound(30, 30);
    label.SetImgPath(path);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return shows(label, Qt::blue); }));
    QImage image = label.pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(60, 1)), 255);
    label.setRound(4, 4);
    label.drawBorder(Qt::green, 4);
    // Read without waiting: a new radius or border is applied to the picture already loaded.
    image = label.pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_EQ(QColor(image.pixel(60, 0)), QColor(Qt::green));
}

TEST_F(RoundImgLabelTest, LateResultOfAnOlderPathIsCachedButNotShown) {
    const QString older = writePicture(QStringLiteral("old.png"), Qt::red);
    const QString newer = writePicture(QStringLiteral("new.png"), Qt::green);
    Lyn::RoundImgLabel label;
    label.resize(60, 60);
    label.SetImgPath(newer);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return shows(label, Qt::green); }));
    // Stands in for a late result, at the doubled size. Calling the slot directly makes the order
    // certain, which real background loads wouldn't.
    QImage red(120, 120, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Built with the task's own key function, so it has the form a real result for the older path
    // would carry.
    const QString olderKey = Lyn::ImageScalingTask::cacheKey(older, QSize(120, 120));
    label.onScalingTaskFinished(red, olderKey);
    EXPECT_TRUE(shows(label, Qt::green));
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(olderKey, &cached));
}

TEST_F(RoundImgLabelTest, FailedLoadClearsThePicture) {
    const QString path = writePicture(QStringLiteral("ok.png"), Qt::red);
    Lyn::RoundImgLabel label;
    label.resize(60, 60);
    label.drawBorder(Qt::white, 2);  // before any picture: only stored
    EXPECT_TRUE(label.pixmap(Qt::ReturnByValue).isNull());
    label.SetImgPath(path);
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return shows(label, Qt::red); }));
    // The old picture has to go when the new one can't be loaded. The failure is reported later,
    // hence the wait.
    label.SetImgPath(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return label.pixmap(Qt::ReturnByValue).isNull(); }));
}

TEST_F(RoundImgLabelTest, CutRoundImageIsTwiceTheRectangle) {
    QPixmap picture(10, 10);
    picture.fill(Qt::red);
    // The 10 by 10 picture is enlarged to fill twice the 30 by 20 rectangle, 60 by 40. The corner
    // is cut away and the centre, (30,20), keeps the colour.
    const QPixmap cut = Lyn::RoundImgLabel::cutRoundImage(picture, QRect(0, 0, 30, 20));
    EXPECT_EQ(cut.size(), QSize(60, 40));
    const QImage image = cut.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(image.pixel(30, 20)), QColor(Qt::red));
}

}  // namespace
