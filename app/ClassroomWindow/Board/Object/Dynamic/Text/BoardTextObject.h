#pragma once

#include <QColor>
#include <QString>

#include "ClassroomWindow/Board/IBoardMouseEventHandler.h"
#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

class BoardObjectLayer;
class BoardTextItem;

// A text box of the board. Its one child does the editing and the painting; the object announces
// itself on the first typed character, reports every later change, and removes itself when its
// announced text is emptied.
class BoardTextObject : public BoardStandardObject, public IBoardMouseEventHandler {
    Q_OBJECT

public:
    // isNew: made by the local user's text tool, not yet announced.
    BoardTextObject(bool isNew, BoardObjectLayer* layer);

    // With the flag an empty text reads " ", so a stored text is never empty.
    QString getText(bool placeholder) const;
    // From the room: raises no signal.
    void setText(const QString& text);
    QColor getColor() const;
    void setColor(const QColor& color);
    int getFontSize() const;
    void setFontSize(int size);
    void setEditing(bool editing);
    BoardTextItem* getTextItem() const { return m_textItem; }
    bool isNew() const { return m_isNew; }

    QRectF rect() const override;
    void draw(QPainter*) override {}
    bool isRemovable() const override { return isEditable(); }
    bool isEditing() const override;
    // The position of the text itself, inside the document margin.
    QPointF getPosition() const override;
    void setPosition(const QPointF& position) override;

    void handleMouseMoveEvent(QGraphicsSceneMouseEvent*) override {}
    // Centres the new, empty box on the press and starts editing it.
    void handleMousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void handleMouseReleaseEvent(QGraphicsSceneMouseEvent*) override {}

protected:
    BoardBoundingBox* createBoundingBox() override;
    bool isSelectionMode() const override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private slots:
    void onTextItemCanceled();
    void onTextItemConfirmed();
    void onTextItemEditFinished();
    void onTextItemTextChanged();

private:
    QString m_text;
    BoardTextItem* m_textItem = nullptr;
    bool m_isNew;
    bool m_settingText = false;
    bool m_finishing = false;
};

}  // namespace Lyn
