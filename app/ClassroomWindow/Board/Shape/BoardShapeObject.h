#pragma once

#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

// A shape of the board: lines, arrows, boxes and polylines.
class BoardShapeObject : public BoardStandardObject {
    Q_OBJECT

public:
    explicit BoardShapeObject(BoardLayer* layer);
};

}  // namespace Lyn
