#pragma once

namespace Lyn {

// What a board sync record from the room does.
enum BoardSyncType : int {
    BoardSyncClear = 1,
    BoardSyncDelete = 2,
    BoardSyncUpdate = 3,
};

}  // namespace Lyn
