#pragma once

#include "ClassroomWindow/Board/Standard/BoardStandardObject.h"

namespace Lyn {

// A text box of the board.
class BoardTextObject : public BoardStandardObject {
    Q_OBJECT

public:
    explicit BoardTextObject(BoardLayer* layer);
};

}  // namespace Lyn
