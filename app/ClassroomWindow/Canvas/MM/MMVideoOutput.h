#pragma once

#include <QGraphicsView>
#include <QImage>

namespace Lyn {

class MediaGraphicsItemSink;

// The picture of the media courseware: the player's frames, scaled into the widget with their aspect
// ratio kept, on black. Frames arrive on the player's thread and are painted on the GUI thread.
class MMVideoOutput : public QGraphicsView {
    Q_OBJECT
public:
    explicit MMVideoOutput(QWidget* parent = nullptr);
    ~MMVideoOutput() override;

    MediaGraphicsItemSink* sink() const { return m_sink; }
    // The frame shown last; null before the first and after a clear.
    QImage currentFrame() const;

signals:
    void frameArrived();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    MediaGraphicsItemSink* m_sink;  // owned by the scene
};

}  // namespace Lyn
