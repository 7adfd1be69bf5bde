#pragma once

#include <QPixmap>

#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"

namespace Lyn {

// The remote pointer (laser pointer) that the scene shows, hides and moves.
class BoardMouseIndicator : public BoardLayerObject {
    Q_OBJECT

public:
    explicit BoardMouseIndicator(BoardLayer* layer);

    QRectF rect() const override;
    void draw(QPainter* painter) override;

private:
    void init();

    QPixmap m_pixmap;
};

}  // namespace Lyn
