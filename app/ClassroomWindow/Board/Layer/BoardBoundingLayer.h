#pragma once

#include <QPointer>

#include "ClassroomWindow/Board/Layer/BoardLayer.h"

namespace Lyn {

class BoardSelectionIndicator;

// The layer of bounding boxes, rubber bands and the remote pointer, above everything else.
class BoardBoundingLayer : public BoardLayer {
    Q_OBJECT

public:
    explicit BoardBoundingLayer(BoardScene* scene);

    // A new band replaces the one made last (deleted once the event loop runs).
    BoardSelectionIndicator* createAdjustSelection();
    BoardSelectionIndicator* createRemoveSelection();

private:
    BoardSelectionIndicator* createSelection(int type);

    QPointer<BoardSelectionIndicator> m_selection;
};

}  // namespace Lyn
