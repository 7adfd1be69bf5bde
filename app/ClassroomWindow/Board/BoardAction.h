#pragma once

namespace Lyn {

// The board tool.
enum BoardAction : int {
    ActionNone = 0,
    ActionSelect = 1,
    ActionErase = 2,
    ActionPointer = 3,
    ActionText = 11,
    ActionShape = 12,
    ActionWriting = 13,
};

}  // namespace Lyn
