#pragma once

#include <QGraphicsObject>
#include <QImage>
#include <QMutex>
#include <QSize>

#include "Common/media/MediaFrameSink.h"

namespace Lyn {

// A graphics item that shows a player's pictures: each picture is drawn into the item's render size with
// its aspect ratio kept and centred, the rest black. Pictures arrive on the player's thread and are shown
// on the next paint of the GUI thread; pictures that arrive while one waits replace it.
class MediaGraphicsItemSink : public QGraphicsObject, public MediaFrameSink {
    Q_OBJECT

public:
    explicit MediaGraphicsItemSink(QGraphicsItem* parent = nullptr);
    ~MediaGraphicsItemSink() override;

    void resizeRenderer(const QSize& size);
    QSize rendererSize() const { return m_size; }
    // The picture shown last (tests and screenshots).
    QImage currentFrame() const;
    qint64 currentPosition() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void receiveFrame(const QImage& frame, qint64 positionMs) override;
    void clearFrame() override;

signals:
    // A new picture is there to paint (once per repaint it asks, however many pictures came meanwhile).
    void frameArrived();

private:
    QSize m_size;
    mutable QMutex m_mutex;
    QImage m_frame;
    qint64 m_positionMs = -1;
    bool m_repaintPosted = false;  // a repaint for the newest picture waits on the GUI thread
};

}  // namespace Lyn
