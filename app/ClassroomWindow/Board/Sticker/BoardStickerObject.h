#pragma once

#include <QColor>
#include <QSizeF>

#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

class QSvgRenderer;

namespace Lyn {

class BoardObjectLayer;

// A coloured vector picture (star, heart, cloud), recoloured once and drawn at its size; resized
// with a four-handle box.
class BoardStickerObject : public BoardStandardObject {
    Q_OBJECT

public:
    enum StickerType { StickerStar = 1, StickerHeart = 2, StickerCloud = 3 };

    explicit BoardStickerObject(BoardObjectLayer* layer);
    BoardStickerObject(StickerType type, const QColor& color, BoardObjectLayer* layer);

    // The first call that gets through fixes the look; later ones change nothing.
    void setStyle(int type, const QColor& color);
    int getType() const { return m_type; }
    QColor getColor() const { return m_color; }
    // In scene coordinates.
    QSizeF getSize() const;
    void setSize(const QSizeF& size);
    bool hasImage() const { return m_renderer != nullptr; }

    QRectF rect() const override { return QRectF(QPointF(0, 0), m_size); }
    void draw(QPainter* painter) override;
    bool isRemovable() const override { return isEditable(); }

protected:
    BoardBoundingBox* createBoundingBox() override;

private slots:
    void onBoundingBoxResized();
    void onBoundingBoxResizing();

private:
    int m_type = 0;
    QSizeF m_size{-1, -1};
    QColor m_color;
    QSvgRenderer* m_renderer = nullptr;
};

}  // namespace Lyn
