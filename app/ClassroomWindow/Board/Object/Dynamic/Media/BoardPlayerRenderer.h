#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>

class QGraphicsItem;
class QGraphicsObject;

namespace Lyn {

class MediaGraphicsItemSink;

// Puts a player's pictures into the board: a graphics-item sink made a child item of the player object,
// its drawing size kept inside a box of a fixed aspect ratio.
class BoardPlayerRenderer : public QObject {
    Q_OBJECT

public:
    explicit BoardPlayerRenderer(QGraphicsObject* item);
    ~BoardPlayerRenderer() override;

    QGraphicsItem* getItem() const;
    MediaGraphicsItemSink* getRenderer() const;
    void setZValue(double z);
    void setStandardSize(const QSize& size) { m_standardSize = size; }
    QSize standardSize() const { return m_standardSize; }
    void resize(const QSizeF& size);

private:
    QSize m_standardSize{-1, -1};
    QPointer<MediaGraphicsItemSink> m_renderer;  // owned by the graphics tree (child of the item)
};

}  // namespace Lyn
