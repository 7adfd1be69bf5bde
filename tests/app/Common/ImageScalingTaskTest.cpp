/*
 * Runs ImageScalingTask on the global thread pool and checks the image, the cache key and the
 * record of failed files. runTask brings the task's signals back to the calling thread and
 * collects them in an Outcome. The test pictures are painted in bands, so a wrong cut shows up as
 * a wrong colour.
 */
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include "Common/ImageScalingTask.h"
#include "Common/LoadFailedImageSet.h"
#include "TempHome.h"
#include "TestWait.h"

namespace {

// Results as a GUI-thread receiver sees them, through queued connections.
struct Outcome {
    QList<QImage> images;
    QStringList keys;
    int failures = 0;
};

Outcome runTask(const QString& path, const QSize& size) {
    Outcome outcome;
    QObject receiver;
    auto* task = new Lyn::ImageScalingTask(path, size);
    QObject::connect(
        task, &Lyn::ImageScalingTask::taskFinished, &receiver,
        [&outcome](const QImage& image, const QString& key) {
            outcome.images << image;
            outcome.keys << key;
        },
        Qt::QueuedConnection);
    QObject::connect(task, &Lyn::ImageScalingTask::taskFailed, &receiver, [&outcome] { ++outcome.failures; },
                     Qt::QueuedConnection);
    // Started after both connections are made, since the worker may finish at once. The pool
    // deletes a runnable after its run while autoDelete, the default, is on, so the task is not
    // used after this line.
    QThreadPool::globalInstance()->start(task);
    EXPECT_TRUE(SkyvaneTest::waitUntil([&outcome] { return outcome.failures + outcome.images.size() > 0; }));
    // Let any second (wrong) emission arrive before the receiver goes away.
    QThreadPool::globalInstance()->waitForDone();
    // The worker has ended, but signals it queued are delivered only when this thread handles its
    // events.
    QCoreApplication::processEvents();
    return outcome;
}

// A picture in three bands along its long side: red, green (the centred square) and blue.
QString writeBandedImage(const QString& folder, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    const int side = qMin(size.width(), size.height());
    const bool wide = size.width() > size.height();
    // For 300x500 the side is 300 and start is (500 - 300) / 2 = 100: red covers rows 0 to 99,
    // green 100 to 399, and blue keeps 400 to 499. A square picture has start 0 and is all green.
    const int start = ((wide ? size.width() : size.height()) - side) / 2;
    painter.fillRect(wide ? QRect(0, 0, start, side) : QRect(0, 0, side, start), Qt::red);
    painter.fillRect(wide ? QRect(start, 0, side, side) : QRect(0, start, side, side), Qt::green);
    painter.end();
    const QString path = folder + QStringLiteral("/banded_%1x%2.png").arg(size.width()).arg(size.height());
    EXPECT_TRUE(image.save(path));
    return path;
}

}  // namespace

TEST(ImageScalingTaskTest, CutsTheCentredSquareAndScalesByExpanding) {
    QTemporaryDir dir;
    struct Case {
        QSize picture;
        QSize target;
        QSize expected;
    };
    // The cut square is scaled until it covers the target, so its side becomes the longer target
    // side: 40x30 gives 40x40, and 30x50 gives 50x50.
    const Case cases[] = {
        {{300, 500}, {40, 40}, {40, 40}},
        {{500, 300}, {40, 40}, {40, 40}},
        {{300, 500}, {40, 30}, {40, 40}},
        {{120, 120}, {30, 50}, {50, 50}},
    };
    for (const Case& c : cases) {
        const QString path = writeBandedImage(dir.path(), c.picture);
        const Outcome outcome = runTask(path, c.target);
        ASSERT_EQ(outcome.images.size(), 1);
        EXPECT_EQ(outcome.failures, 0);
        // The key carries the requested size and not the size of the result: the 40x30 target
        // yields a 40x40 image under a key ending in "_40_30".
        EXPECT_EQ(outcome.keys[0], Lyn::ImageScalingTask::cacheKey(path, c.target));
        const QImage result = outcome.images[0];
        EXPECT_EQ(result.size(), c.expected) << c.picture.width() << "x" << c.picture.height();
        // Only the green square is in the result: every pixel, edges included, is green.
        for (const QPoint p : {QPoint(0, 0), QPoint(result.width() - 1, 0), QPoint(result.width() / 2, result.height() / 2),
                               QPoint(0, result.height() - 1), QPoint(result.width() - 1, result.height() - 1)}) {
            // The corners touch the borders between the bands, so a shifted cut or a blend with
            // red or blue would show there.
            EXPECT_EQ(QColor(result.pixel(p)), QColor(Qt::green)) << p.x() << "," << p.y();
        }
        EXPECT_FALSE(Lyn::LoadFailedImageSet::isLoadFailedImage(path));
    }
}

TEST(ImageScalingTaskTest, UnloadableFilesFailOnceAndAreRecorded) {
    QTemporaryDir dir;
    const QString garbage = dir.path() + QStringLiteral("/garbage.png");
    ASSERT_TRUE(SkyvaneTest::writeFile(garbage, QByteArray("not a picture at all")));
    for (const QString& path : {dir.path() + QStringLiteral("/missing.png"), garbage}) {
        // The record is kept per path beyond a single task, so the check before the run shows that
        // the later entry comes from this task.
        EXPECT_FALSE(Lyn::LoadFailedImageSet::isLoadFailedImage(path));
        const Outcome outcome = runTask(path, QSize(40, 40));
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_TRUE(outcome.images.isEmpty());
        EXPECT_TRUE(Lyn::LoadFailedImageSet::isLoadFailedImage(path));
    }
}

TEST(ImageScalingTaskTest, CacheKeyJoinsPathAndSize) {
    EXPECT_EQ(Lyn::ImageScalingTask::cacheKey(QStringLiteral("/a/b.png"), QSize(40, 40)),
              QStringLiteral("/a/b.png_40_40"));
    EXPECT_EQ(Lyn::ImageScalingTask::cacheKey(QStringLiteral("/a/b.png"), QSize(40, 30)),
              QStringLiteral("/a/b.png_40_30"));
    EXPECT_NE(Lyn::ImageScalingTask::cacheKey(QStringLiteral("/a/b.png"), QSize(40, 40)),
              Lyn::ImageScalingTask::cacheKey(QStringLiteral("/a/b.png"), QSize(80, 80)));
}
