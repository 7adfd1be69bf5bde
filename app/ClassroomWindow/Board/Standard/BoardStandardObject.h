#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>

#include "ClassroomWindow/Board/Layer/BoardLayerObject.h"
#include "ClassroomWindow/Board/Standard/BoardToolButton.h"

class QGraphicsSceneHoverEvent;

namespace Lyn {

class BoardBoundingBox;
class BoardToolBar;

// Base of the items a user places as one object (pictures, text, shapes, stickers, media): what the
// room knows of them (object id, creator, stacking order), whether the local user may edit them, their
// bounding box and tool bar, and the two announcements. Focus, hover and mouse input are taken only in
// the select tool so that every other tool reaches the scene.
class BoardStandardObject : public BoardLayerObject {
    Q_OBJECT

public:
    // Stacked above every room-ordered item until the room gives it its order.
    BoardStandardObject(bool squeezable, BoardLayer* layer);
    // The box and the tool bar live in the bounding layer: they go with the item however it is deleted.
    ~BoardStandardObject() override;

    int getZ() const { return m_z; }
    void setZ(int z);
    quint16 getObjectId() const { return m_objectId; }
    void setObjectId(quint16 id) { m_objectId = id; }
    quint32 getCreatorId() const { return m_creatorId; }
    void setCreatorId(quint32 id);
    bool isEditable() const { return m_editable; }
    bool isMine() const;
    void setControlable(bool controlable);
    BoardBoundingBox* getBoundingBox() const;

    virtual bool isEditing() const;
    virtual QPointF getPosition() const;
    virtual void setPosition(const QPointF& position);

    void center();
    void remove();
    void processRemoving() override;
    // A scene point in the item's own coordinates (layer units, relative to its position).
    QPointF transformToActualScaled(const QPointF& scenePoint) const;

    void showToolBar();
    void adjustToolBar();
    void addToolButton(const BoardToolButton& button);
    BoardToolBar* getToolBar() const;
    const QList<BoardToolButton>& getToolButtons() const { return m_toolButtons; }

    void clearHover(QGraphicsSceneHoverEvent* event);

signals:
    // Made by the local user: to be announced to the room.
    void created();
    // Its stored state changed.
    void modified();

public slots:
    void buildBoundingBox();

protected:
    virtual void createEvent(bool editable);
    virtual BoardBoundingBox* createBoundingBox();
    virtual void objectVisibleChanged(bool visible);
    virtual void objectSelectedChanged(bool selected);
    virtual void objectPositionChanged(const QPointF& position);

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

    virtual bool isSelectionMode() const;

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void deleteBoundingBox();

    int m_z = -1;
    quint16 m_objectId = 0;
    quint32 m_creatorId = 0;
    bool m_editable = false;
    QPointer<BoardToolBar> m_toolBar;
    QPointer<BoardBoundingBox> m_boundingBox;
    QList<BoardToolButton> m_toolButtons;
};

}  // namespace Lyn
