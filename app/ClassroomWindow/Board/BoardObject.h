#pragma once

#include <QGraphicsObject>
#include <QRectF>
#include <QSizeF>

class QGraphicsScene;
class QPainter;

namespace Lyn {

class BoardScene;
class BoardView;

// Base of every item of a board: layers, strokes, indicators, boxes and objects.
class BoardObject : public QGraphicsObject {
    Q_OBJECT

public:
    explicit BoardObject(QGraphicsItem* parent = nullptr);

    virtual QRectF rect() const = 0;
    virtual void draw(QPainter* painter) = 0;
    // The item has just entered a scene from none, or just left its scene for none.
    virtual void handleAddedToSceneEvent(QGraphicsScene* scene);
    virtual void handleRemovedFromSceneEvent(QGraphicsScene* scene);

    QRectF boundingRect() const override { return rect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    double getSceneWidth() const;
    double getSceneHeight() const;
    // (-1, -1) outside a scene.
    QSizeF getSceneSize() const;
    QRectF getSceneRect() const;
    BoardView* getBoardView() const;
    BoardScene* getBoardScene() const;

signals:
    // Emitted by destroy(), before the deferred deletion runs; connect by function pointer, since
    // the name hides QObject's own signal.
    void destroyed();

public slots:
    // Schedules the deletion, takes the item out of its scene and announces it.
    void destroy();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
};

}  // namespace Lyn
