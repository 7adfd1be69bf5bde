#pragma once

#include <QPointF>
#include <QSizeF>

#include "ClassroomWindow/Board/Object/Dynamic/Media/BoardMediaObject.h"

namespace Lyn {

class BoardPlayerRenderer;

// The moving picture of a playing video, above everything else on the board, with its overlay of
// controls (full controls for the owner, the finished notice for everyone else). It shares its video's
// media id and so its engine.
class BoardPlayerMediaObject : public BoardMediaObject {
    Q_OBJECT

public:
    // Sizes in layer units: normal, maximised (one page width of a 16:9 board), the box's smallest side.
    static constexpr double kNormalWidth = 1632;
    static constexpr double kNormalHeight = 918;
    static constexpr double kMaxWidth = 1920;
    static constexpr double kMaxHeight = 1080;
    static constexpr double kMinimumLength = 324;

    explicit BoardPlayerMediaObject(BoardMultimediaLayer* layer);
    ~BoardPlayerMediaObject() override;

    BoardPlayerRenderer* getRenderer() const { return m_renderer; }
    bool isMax() const { return m_max; }
    quint16 getMediaId() const override { return m_mediaId; }
    void setMediaId(quint16 id) { m_mediaId = id; }
    // In scene coordinates.
    QSizeF getSize() const;
    void setSize(const QSizeF& size, bool scaled);
    void setMax(bool max);
    void switchToDefaultMode();
    void close();

    QRectF rect() const override { return QRectF(QPointF(0, 0), m_size); }
    void draw(QPainter* painter) override;

protected:
    void createEvent(bool editable) override;
    BoardBoundingBox* createBoundingBox() override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

public slots:
    void onBoundingBoxResized();
    void onBoundingBoxResizing();
    void onCloseButtonClicked();
    void onReplayButtonClicked();
    void onEnterMaxButtonClicked();
    void onLeaveMaxButtonClicked();

private:
    void resizeContents();

    bool m_max = false;
    quint16 m_mediaId = 0;
    QSizeF m_size{-1, -1};
    QPointF m_normalPos;
    QSizeF m_normalSize{0, 0};
    BoardPlayerRenderer* m_renderer;  // child
};

}  // namespace Lyn
