// The picture item of the media views: pictures that come faster than the GUI thread paints replace each
// other (one repaint asked, the newest shown), and a paint covers the whole item: the picture where it
// fits with its aspect ratio, black bars around it, an exact-size picture copied pixel for pixel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QSignalSpy>
#include <thread>

#include "Common/media/MediaGraphicsItemSink.h"

using Lyn::MediaGraphicsItemSink;

namespace {

QImage solid(const QSize& size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage painted(MediaGraphicsItemSink& sink) {
    QImage out(sink.rendererSize(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    sink.paint(&painter, nullptr, nullptr);
    return out;
}

TEST(MediaGraphicsItemSinkTest, PicturesArrivingBeforeAPaintAskOneRepaintAndTheNewestIsShown) {
    MediaGraphicsItemSink sink;
    QSignalSpy arrived(&sink, &MediaGraphicsItemSink::frameArrived);
    std::thread player([&sink] {
        for (int i = 1; i <= 5; ++i) sink.receiveFrame(solid(QSize(8, 8), QColor(i * 40, 0, 0)), i * 40);
    });
    player.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived.count(), 1);
    EXPECT_EQ(sink.currentPosition(), 200);
    EXPECT_EQ(sink.currentFrame().pixelColor(0, 0), QColor(200, 0, 0));
    // Once that repaint ran, the next picture asks again.
    sink.receiveFrame(solid(QSize(8, 8), Qt::green), 240);
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived.count(), 2);
}

TEST(MediaGraphicsItemSinkTest, PaintCoversTheItemWithThePictureAndBlackBars) {
    struct Case {
        const char* name;
        QSize area;
        QSize frame;
        QRect picture;  // where the picture lands
    };
    const Case cases[] = {
        {"pillar box", QSize(200, 100), QSize(100, 100), QRect(50, 0, 100, 100)},
        {"letter box", QSize(100, 101), QSize(160, 90), QRect(0, 22, 100, 56)},
        {"exact", QSize(64, 36), QSize(64, 36), QRect(0, 0, 64, 36)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaGraphicsItemSink sink;
        sink.resizeRenderer(c.area);
        // A picture with a pattern, so a filtered copy would show.
        QImage frame = solid(c.frame, Qt::red);
        for (int x = 0; x < frame.width(); x += 2) frame.setPixelColor(x, frame.height() / 2, Qt::blue);
        sink.receiveFrame(frame, 0);
        const QImage out = painted(sink);
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const QColor p = out.pixelColor(x, y);
                if (!c.picture.contains(x, y)) {
                    ASSERT_EQ(p, QColor(Qt::black)) << x << "," << y;
                } else {
                    ASSERT_NE(p, QColor(Qt::white)) << x << "," << y;
                    ASSERT_NE(p, QColor(Qt::black)) << x << "," << y;
                }
            }
        }
        if (c.frame == c.area) EXPECT_EQ(out, frame);
    }
}

}  // namespace
