#pragma once

#include <QPointF>

#include "ClassroomWindow/Board/IBoardMouseEventHandler.h"
#include "ClassroomWindow/Board/Layer/BoardLayer.h"

namespace Lyn {

class BoardTextObject;

// The layer of pictures, text, shapes and stickers.
class BoardObjectLayer : public BoardLayer, public IBoardMouseEventHandler {
    Q_OBJECT

public:
    explicit BoardObjectLayer(BoardScene* scene);

    bool removeUnit(quint64 unitId, bool quiet, bool isGroup) override;

    // Ends the hover of every standard item of the layer.
    void clearHover();
    // The lowest text item (in stacking order) under a scene point, or none.
    BoardTextObject* getTextItem(const QPointF& scenePoint);

    void handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMousePressEvent(QGraphicsSceneMouseEvent* event) override;
    // A drag of the selection has ended: every selected standard item has changed.
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
};

}  // namespace Lyn
