#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <memory>

#include "ClassroomWindow/Board/IBoardMouseEventHandler.h"
#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"

class QGraphicsRectItem;

namespace Lyn {

// The board's rubber band. Adjust selects what it touches; Remove dims what it touches and, on
// release, removes it through the scene.
class BoardSelectionIndicator : public BoardLayerObject, public IBoardMouseEventHandler {
    Q_OBJECT

public:
    enum Type { Adjust = 1, Remove = 2 };

    BoardSelectionIndicator(Type type, BoardLayer* layer);
    ~BoardSelectionIndicator() override;

    Type getType() const { return m_type; }
    QRectF getBandRect() const;
    QSet<BoardLayerObject*> getMarked() const;

    QRectF rect() const override;
    void draw(QPainter* painter) override;

    void handleMouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    const Type m_type;
    QGraphicsRectItem* m_band = nullptr;
    // Guarded: an item removed from elsewhere during the drag is passed over.
    using Marked = QHash<BoardLayerObject*, QPointer<BoardLayerObject>>;
    std::unique_ptr<Marked> m_marked;
};

}  // namespace Lyn
